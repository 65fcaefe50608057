// What the viewports draw over or into the scene without a mesh:
// pictures, texts and lines.
#include "qt/kit3d_gl_widget.h"

namespace vexa::qt::kit3d {

const char* const kFlatVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uSize;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);
}
)";

const char* const kFlatFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform vec4 uTint;
out vec4 colour;
void main() {
  vec4 tex = uTextured ? texture(uTexture, vUv) : vec4(1.0);
  colour = tex * uTint;
}
)";

// A new frame: the text pictures that the frame before did not use go.
void ViewportWidget::PurgeWords() {
  ++wordsFrame_;
  for (auto it = words_.begin(); it != words_.end();) {
    if (it->second.usedIn + 1 >= wordsFrame_) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.texture);
    it = words_.erase(it);
  }
}

void ViewportWidget::LineItem(const DrawItem& item) {
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  Prog* line = VariantOr(kSolid | kNoSkin | kNoTexture | kUnlit);
  glUseProgram(line->id);
  const glm::mat4 identity(1);
  const glm::mat3 normals(1);
  glUniformMatrix4fv(line->Loc(this, "uModel"), 1, GL_FALSE, glm::value_ptr(identity));
  glUniformMatrix4fv(line->Loc(this, "uViewProj"), 1, GL_FALSE, glm::value_ptr(ViewProjection()));
  glUniformMatrix3fv(line->Loc(this, "uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normals));
  const glm::vec4 c = Unpack(item.colour);
  glUniform1i(line->Loc(this, "uSkinned"), 0);
  glUniform1i(line->Loc(this, "uFar"), 0);
  glUniform1i(line->Loc(this, "uLit"), 0);
  glUniform1i(line->Loc(this, "uTextured"), 0);
  glUniform1f(line->Loc(this, "uAlphaCut"), -1.0f);
  glUniform4f(line->Loc(this, "uDiffuse"), c.r, c.g, c.b, 1);
  const std::vector<float> ends = {item.position.x, item.position.y, item.position.z,
                                   item.lineEnd.x,  item.lineEnd.y,  item.lineEnd.z};
  Attribute(0, ends, 3);
  for (GLuint a : {1u, 2u, 3u, 4u}) glDisableVertexAttribArray(a);
  glDrawArrays(GL_LINES, 0, 2);
}

void ViewportWidget::Flat(GLuint tex, const DrawItem& item, glm::vec4 tint) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(flat_->id);
  glUniform2f(flat_->Loc(this, "uSize"), float(width()), float(height()));
  glUniform1i(flat_->Loc(this, "uTextured"), tex != 0);
  glUniform4f(flat_->Loc(this, "uTint"), tint.r, tint.g, tint.b, tint.a);
  glUniform1i(flat_->Loc(this, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  glBindSampler(0, pictureSampler_);
  const std::vector<float> pos = {item.x1, item.y1, item.x2, item.y1, item.x2, item.y2,
                                  item.x1, item.y1, item.x2, item.y2, item.x1, item.y2};
  const std::vector<float> uv = {item.u1, item.v1, item.u2, item.v1, item.u2, item.v2,
                                 item.u1, item.v1, item.u2, item.v2, item.u1, item.v2};
  Attribute(0, pos, 2);
  Attribute(1, uv, 2);
  for (GLuint a : {2u, 3u, 4u}) glDisableVertexAttribArray(a);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindSampler(0, 0);
  glDisableVertexAttribArray(1);
}

void ViewportWidget::Words(const DrawItem& item) {
  const QFont* font = Text2D::Shared().Font(item.font);
  if (!font || item.text.isEmpty()) return;
  float w = 0, h = 0;
  Text2D::Shared().Measure(item.text, item.font, w, h);
  if (w < 1 || h < 1) return;
  // Only the part of the text inside the view is made into a picture: a
  // text in a huge font (a size typed into a settings file) would
  // otherwise ask for gigabytes, or for more than a picture can hold and
  // show nothing at all.
  const float sx = item.scaleX > 0 ? item.scaleX : 1, sy = item.scaleY > 0 ? item.scaleY : 1;
  const float fullW = std::ceil(w) + 2, fullH = std::ceil(h) + 2;
  const float left = std::max(0.0f, -item.x1 / sx), top = std::max(0.0f, -item.y1 / sy);
  const float right = std::min(fullW, (float(width()) - item.x1) / sx + 1);
  const float bottom = std::min(fullH, (float(height()) - item.y1) / sy + 1);
  if (right - left < 1 || bottom - top < 1) return;
  const int l = int(std::floor(left)), t = int(std::floor(top));
  const int pictureW = int(std::ceil(right)) - l, pictureH = int(std::ceil(bottom)) - t;
  // Smaller sizes of the picture are made only for a text drawn shrunk:
  // making them costs a draw for each, and on software GL each of those
  // first finishes all that the frame has drawn so far (the rasteriser's
  // threads woken and waited for every time), which costs more than the
  // rest of the text; drawn at its own size or larger, the text never
  // shows them.
  const bool shrunk = std::fabs(item.scaleX) < 1 || std::fabs(item.scaleY) < 1;
  const WordsKey key{item.text, item.font, item.colour, l, t, pictureW, pictureH, shrunk};
  auto found = words_.find(key);
  if (found == words_.end()) {
    QImage image(pictureW, pictureH, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.translate(-l, -t);
      p.setFont(*font);
      const glm::vec4 c = Unpack(item.colour);
      p.setPen(QColor::fromRgbF(c.r, c.g, c.b, c.a));
      const QFontMetricsF metrics(*font);
      float y = float(metrics.ascent());
      for (const QString& line : item.text.split(QStringLiteral("\r\n"))) {
        p.drawText(QPointF(0, y), line);
        y += float(metrics.lineSpacing());
      }
    }
    const GLuint tex = Upload(image.convertToFormat(QImage::Format_ARGB32), shrunk);
    found = words_.emplace(key, WordsPicture{tex, image.width(), image.height(), 0}).first;
  }
  found->second.usedIn = wordsFrame_;
  DrawItem quad = item;
  quad.x1 = item.x1 + float(l) * item.scaleX;
  quad.y1 = item.y1 + float(t) * item.scaleY;
  quad.x2 = quad.x1 + float(found->second.width) * item.scaleX;
  quad.y2 = quad.y1 + float(found->second.height) * item.scaleY;
  quad.u1 = quad.v1 = 0;
  quad.u2 = quad.v2 = 1;
  Flat(found->second.texture, quad, glm::vec4(1));
}

}  // namespace vexa::qt::kit3d
