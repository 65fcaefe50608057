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
  for (auto it = faded_.begin(); it != faded_.end();)
    it = Textures::Shared().Image(it->first) ? std::next(it) : faded_.erase(it);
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
  glm::vec4 got(0);
  if (tex && ReadTexel(tex, uv, got)) texels_[key] = got;
}

// What a lookup of the texture at the coordinate finds, magnified, drawn
// into one pixel of floats and read back; false when that cannot be done.
bool ViewportWidget::ReadTexel(GLuint tex, glm::vec2 uv, glm::vec4& got) {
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
    if (!texelProgram_) return false;
    glGenFramebuffers(1, &texelTarget_[0]);
    glGenRenderbuffers(1, &texelTarget_[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, texelTarget_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, 1, 1);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, texelTarget_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, texelTarget_[1]);
    texelBroken_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
  }
  if (texelBroken_) return false;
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
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, glm::value_ptr(got));
  return true;
}

// A picture repeated over a wide ground seen at a slant is shrunk to its
// smaller sizes over most of the ground, and those fade towards the
// picture's mean colour: the size from which on every texel lies within
// kFadeTolerance of the smallest size's one texel is kept with that texel,
// as a lookup with the smallest size as the base finds it. The sizes are
// the driver's own, read back once.
void ViewportWidget::FindFaded(int texture) {
  if (faded_.count(texture)) return;
  Faded& faded = faded_[texture];
  const GLuint tex = TextureOf(texture);
  if (!tex) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  GLint top = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &top);
  std::vector<std::vector<uchar>> sizes;
  for (GLint level = 0; level <= top; ++level) {
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0) break;
    if (level == 0) faded.size = glm::vec2(float(w), float(h));
    sizes.emplace_back(size_t(w) * size_t(h) * 4);  // rows of four bytes a texel keep the packing's alignment
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, sizes.back().data());
    if (w == 1 && h == 1) break;
  }
  if (sizes.empty() || sizes.back().size() != 4) return;  // no one-texel size
  const std::vector<uchar>& last = sizes.back();
  auto within = [&last](const std::vector<uchar>& texels) {
    for (size_t i = 0; i < texels.size(); ++i)
      if (std::abs(int(texels[i]) - int(last[i % 4])) > kFadeTolerance) return false;
    return true;
  };
  int level = int(sizes.size()) - 1;
  while (level > 0 && within(sizes[size_t(level) - 1])) --level;
  const GLint smallest = GLint(sizes.size()) - 1;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, smallest);
  const bool read = ReadTexel(tex, glm::vec2(0.5f), faded.colour);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  if (read) faded.level = level;
}

}  // namespace vexa::qt::kit3d
