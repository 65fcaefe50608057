// The viewports' GL textures, made from the kit's pictures on first use.
#include "qt/kit3d_gl_widget.h"

namespace vexa::qt::kit3d {

// A picture drawn no smaller than it is needs no smaller sizes of
// itself (`shrunk` false): it is then sampled from its own pixels alone.
GLuint ViewportWidget::Upload(const QImage& source, bool shrunk) {
  const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.constBits());
  if (shrunk)
    glGenerateMipmap(GL_TEXTURE_2D);
  else
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return tex;
}

GLuint ViewportWidget::TextureOf(int id) {
  auto it = textures_.find(id);
  if (it != textures_.end()) return it->second;
  const QImage* image = Textures::Shared().Image(id);
  if (!image || image->isNull()) return 0;
  return textures_[id] = Upload(*image);
}

// Texture ids are never reused: a deleted texture's GL copy goes.
void ViewportWidget::PurgeTextures() {
  for (auto it = texels_.begin(); it != texels_.end();)
    it = Textures::Shared().Image(it->first.first) ? std::next(it) : texels_.erase(it);
  for (auto it = opaqueTextures_.begin(); it != opaqueTextures_.end();)
    it = Textures::Shared().Image(it->first) ? std::next(it) : opaqueTextures_.erase(it);
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (Textures::Shared().Image(it->first)) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second);
    it = textures_.erase(it);
  }
}

// Whether every texel of a texture is wholly opaque (kept: a texture's
// picture never changes under its id). No texture counts as opaque.
bool ViewportWidget::OpaqueTexture(int id) {
  if (!id) return true;
  const auto it = opaqueTextures_.find(id);
  if (it != opaqueTextures_.end()) return it->second;
  const QImage* image = Textures::Shared().Image(id);
  bool opaque = !image || image->isNull() || !image->hasAlphaChannel();
  if (!opaque) {
    const QImage argb = image->convertToFormat(QImage::Format_ARGB32);
    opaque = true;
    for (int y = 0; y < argb.height() && opaque; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width() && opaque; ++x) opaque = qAlpha(row[x]) == 255;
    }
  }
  return opaqueTextures_[id] = opaque;
}

// The texel a texture shows at one coordinate where the coordinate does
// not change across a face (the base level, filtered as when magnified),
// as a pixel's lookup finds it: drawn once into a pixel of floats and
// read back, then kept (a texture's picture never changes under its id).
std::pair<int, quint64> ViewportWidget::TexelKey(int texture, glm::vec2 uv) {
  quint32 u = 0, v = 0;
  std::memcpy(&u, &uv.x, 4);
  std::memcpy(&v, &uv.y, 4);
  return {texture, (quint64(u) << 32) | v};
}

void ViewportWidget::TexelOf(int texture, glm::vec2 uv) {
  const auto key = TexelKey(texture, uv);
  if (texels_.count(key)) return;
  const GLuint tex = TextureOf(texture);
  if (!tex) return;
  if (!texelProgram_) {
    texelProgram_ = Program(R"(#version 330 core
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)",
                            R"(#version 330 core
uniform sampler2D uTexture;
uniform vec2 uUv;
out vec4 colour;
void main() { colour = texture(uTexture, uUv); }
)");
    if (!texelProgram_) return;
    glGenFramebuffers(1, &texelTarget_[0]);
    glGenRenderbuffers(1, &texelTarget_[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, texelTarget_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, 1, 1);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, texelTarget_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, texelTarget_[1]);
    texelBroken_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
  }
  if (texelBroken_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, texelTarget_[0]);
  glViewport(0, 0, 1, 1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(texelProgram_->id);
  glUniform1i(texelProgram_->Loc(this, "uTexture"), 0);
  glUniform2f(texelProgram_->Loc(this, "uUv"), uv.x, uv.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  glBindSampler(0, 0);
  Attribute(0, {-1, -1, 3, -1, -1, 3}, 2);
  for (GLuint a : {1u, 2u, 3u, 4u}) glDisableVertexAttribArray(a);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glm::vec4 got(0);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, glm::value_ptr(got));
  texels_[key] = got;
}

}  // namespace vexa::qt::kit3d
