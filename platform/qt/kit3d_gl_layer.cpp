// The viewports' kept still background: the key of what it shows, and its
// framebuffer kept, copied in and drawn over.
#include "qt/kit3d_gl_widget.h"

namespace vexa::qt::kit3d {

// What every frame's drawing reads besides its items: the surface's size,
// the programs in use, the camera and the light.
void ViewportWidget::PutFrameHead(StillKey& key) const {
  const float dpr = float(devicePixelRatioF());
  key.Put(GLsizei(float(width()) * dpr)), key.Put(GLsizei(float(height()) * dpr)), key.Put(g_generalOnly);
  const Camera& cam = owner_->GetCamera();
  key.PutVec(cam.Position()), key.PutVec(cam.LookAt()), key.Put(cam.Fov()), key.Put(cam.Near()), key.Put(cam.Far());
  const Lights& lights = Lights::Shared();
  key.Put(lights.Lighting()), key.PutRgba(lights.GlobalAmbient());
  const PointLight* light = lights.Active();
  key.Put(light != nullptr);
  if (light) key.PutVec(light->position), key.PutRgba(light->colour), key.Put(light->range);
}

// What a piece's draw reads of its mesh: its shape, textures, material and
// modes, and for copies the places it is drawn at (held, so that a list
// made again at the same address is never taken for the old one).
void ViewportWidget::PutPiece(const DrawItem& item, StillKey& key) {
  const Mesh& mesh = *item.mesh;
  key.Put(&mesh), key.Put(mesh.Revision()), key.Put(mesh.LayoutRevision());
  for (const MeshGroup& g : mesh.Shape())
    key.Put(g.VertexCount()), key.Put(g.positions.data()), key.Put(g.texture),
        key.Put(Textures::Shared().Image(g.texture) != nullptr);
  const Material& m = Materials::Shared().Get(mesh.MaterialId());
  key.PutRgba(m.ambient), key.PutRgba(m.diffuse), key.PutRgba(m.specular), key.PutRgba(m.emissive), key.Put(m.power),
      key.Put(m.opacity);
  key.Put(mesh.AlphaTest()), key.Put(mesh.AlphaRef()), key.Put(mesh.Blending()), key.Put(mesh.DepthWrite());
  if (item.kind == DrawItem::Model) {
    key.Put(ModelOf(item));
  } else {
    key.Put(item.instances.get());
    key.held.push_back(item.instances);
  }
}

// The number of leading items of the ordered frame that belong to the
// still background (up to its last piece; 0 when it has none).
size_t ViewportWidget::StillLead(const std::vector<const DrawItem*>& ordered) {
  size_t lead = 0;
  for (size_t i = 0; i < ordered.size(); ++i) {
    const DrawItem& item = *ordered[i];
    if (item.kind == DrawItem::Clear) continue;
    const bool piece = (item.kind == DrawItem::Model || item.kind == DrawItem::Copies) && item.mesh &&
                       !dynamic_cast<const Actor*>(item.mesh) && !item.mesh->AttachedActor();
    if (!piece) break;
    lead = i + 1;
  }
  return lead;
}

// What a picture's draw reads: its texture (and whether it is loaded),
// place, part of the texture and colour.
void ViewportWidget::PutPicture(const DrawItem& item, StillKey& key) {
  key.Put(item.texture), key.Put(Textures::Shared().Image(item.texture) != nullptr), key.Put(item.x1), key.Put(item.y1),
      key.Put(item.x2), key.Put(item.y2), key.Put(item.u1), key.Put(item.v1), key.Put(item.u2), key.Put(item.v2),
      key.Put(item.colour);
}

// A frame that begins with pictures rather than pieces (the desktop
// view's screen and panel under its animated sprites, a head's
// backdrop): the number of its leading pictures, up to its last one that
// the frame painted before drew the same, at the same place in its queue.
// On software GL every pixel of a full-view picture is shaded again on
// every paint, where copying it in is a plain copy: a sprite that
// animates over a still screen then costs its own pixels only.
size_t ViewportWidget::FlatLead(const std::vector<const DrawItem*>& ordered) {
  std::vector<StillKey> now;
  size_t lead = 0;
  bool same = true;
  for (size_t i = 0; i < ordered.size(); ++i) {
    const DrawItem& item = *ordered[i];
    if (item.kind != DrawItem::Clear && item.kind != DrawItem::Picture) break;
    StillKey key;
    key.Put(item.kind);
    if (item.kind == DrawItem::Picture) PutPicture(item, key);
    same = same && i < lastFlat_.size() && lastFlat_[i] == key;
    if (same && item.kind == DrawItem::Picture) lead = i + 1;
    now.push_back(std::move(key));
  }
  lastFlat_ = std::move(now);
  return lead;
}

// The key of the first `count` items as a leading run of pictures; false
// when they are not all clears and pictures.
bool ViewportWidget::FlatKeyOf(const std::vector<const DrawItem*>& ordered, size_t count, StillKey& key) {
  key.Clear();
  if (count == 0 || count > ordered.size()) return false;
  key.Put(true);  // never the key of a run of pieces
  PutFrameHead(key);
  key.Put(PictureAndFontChanges());
  for (size_t i = 0; i < count; ++i) {
    const DrawItem& item = *ordered[i];
    if (item.kind != DrawItem::Clear && item.kind != DrawItem::Picture) return false;
    key.Put(item.kind);
    if (item.kind == DrawItem::Picture) PutPicture(item, key);
  }
  return true;
}

// As PlanLayer, for a frame whose lead is pictures: the kept layer is
// copied in when this frame begins with the pictures it holds (`still`
// becomes their number); otherwise a lead the frame before drew the same
// is drawn and kept.
ViewportWidget::LayerUse ViewportWidget::PlanFlatLayer(const std::vector<const DrawItem*>& ordered, size_t& still) {
  const size_t lead = FlatLead(ordered);
  still = 0;
  if (!g_backgroundLayer || layerBroken_) return LayerUse::kWhole;
  if (layer_.fbo && layer_.flat && FlatKeyOf(ordered, layer_.lead, keyNow_) && keyNow_ == layer_.key) {
    still = layer_.lead;
    return LayerUse::kCopy;
  }
  if (!lead || !FlatKeyOf(ordered, lead, keyNow_)) return LayerUse::kWhole;
  std::swap(lastKey_, keyNow_);
  still = lead;
  return LayerUse::kKeep;
}

void ViewportWidget::StillKeyOf(const std::vector<const DrawItem*>& ordered, size_t still, StillKey& key) {
  key.Clear();
  key.Put(false);  // never the key of a run of pictures
  PutFrameHead(key);
  for (size_t i = 0; i < still; ++i) {
    const DrawItem& item = *ordered[i];
    key.Put(item.kind);
    if (item.kind == DrawItem::Clear) continue;
    PutPiece(item, key);
    if (item.kind == DrawItem::Model) key.Put(AtFarPlane(item));
  }
}

// The look of a whole frame, as StillKeyOf keys a still background, with
// the pictures, words and lines too; false for a frame whose look can
// change with nothing queued differently (a skinned or playing actor, a
// mesh carried on a bone).
bool ViewportWidget::LookOf(const std::vector<DrawItem>& items, StillKey& key) {
  key.Clear();
  // Told first, before any key is built: a frame with a moving figure
  // (the companion scene's every frame) costs no key.
  for (const DrawItem& item : items) {
    if (item.kind != DrawItem::Model && item.kind != DrawItem::Copies) continue;
    if (!item.mesh || item.mesh->AttachedActor()) return false;
    if (const auto* actor = dynamic_cast<const Actor*>(item.mesh);
        actor && (actor->HasSkeleton() || actor->Following() || actor->Speed() != 0))
      return false;
  }
  PutFrameHead(key);
  key.Put(PictureAndFontChanges());
  for (const DrawItem& item : items) {
    key.Put(item.kind);
    switch (item.kind) {
      case DrawItem::Clear: break;
      case DrawItem::Picture:
      case DrawItem::Words:
        key.Put(item.texture), key.Put(item.x1), key.Put(item.y1), key.Put(item.x2), key.Put(item.y2), key.Put(item.u1),
            key.Put(item.v1), key.Put(item.u2), key.Put(item.v2), key.Put(item.colour), key.Put(item.font),
            key.Put(item.scaleX), key.Put(item.scaleY);
        key.Put(item.text.size());
        key.bytes.insert(key.bytes.end(), reinterpret_cast<const unsigned char*>(item.text.utf16()),
                         reinterpret_cast<const unsigned char*>(item.text.utf16() + item.text.size()));
        break;
      case DrawItem::Line: key.PutVec(item.position), key.PutVec(item.lineEnd), key.Put(item.colour); break;
      case DrawItem::Model:
      case DrawItem::Copies: PutPiece(item, key); break;
    }
  }
  return true;
}

// Whether this frame draws its still background, draws and keeps it, or
// copies it from the layer.
ViewportWidget::LayerUse ViewportWidget::PlanLayer(const std::vector<const DrawItem*>& ordered, size_t still) {
  if (!g_backgroundLayer || layerBroken_) return LayerUse::kWhole;
  if (!still) {
    lastKey_.Clear();
    return LayerUse::kWhole;
  }
  StillKeyOf(ordered, still, keyNow_);
  if (layer_.fbo && layer_.key == keyNow_) return LayerUse::kCopy;
  const bool again = keyNow_ == lastKey_;
  std::swap(lastKey_, keyNow_);
  return again ? LayerUse::kKeep : LayerUse::kWhole;
}

// The internal format of an attachment of the bound framebuffer, 0 when
// it cannot be told.
GLint ViewportWidget::AttachmentFormat(GLenum attachment) {
  GLint type = GL_NONE, name = 0, format = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type == GL_NONE) return 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  if (type == GL_RENDERBUFFER) {
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(name));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
  } else if (type == GL_TEXTURE) {
    glBindTexture(GL_TEXTURE_2D, GLuint(name));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  return format;
}

// The layer at the surface's size, in the formats of its colour and
// depth: a copy between the two is then exact.
bool ViewportWidget::MakeLayer(GLsizei w, GLsizei h) {
  if (layer_.fbo && layer_.w == w && layer_.h == h) return true;
  DropLayer();
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  const GLint colour = AttachmentFormat(GL_COLOR_ATTACHMENT0), depth = AttachmentFormat(GL_DEPTH_ATTACHMENT);
  if (!colour || !depth || w <= 0 || h <= 0) return false;
  glGenFramebuffers(1, &layer_.fbo);
  glGenRenderbuffers(2, layer_.buffers);
  const GLint formats[2] = {colour, depth};
  for (int b = 0; b < 2; ++b) {
    glBindRenderbuffer(GL_RENDERBUFFER, layer_.buffers[b]);
    glRenderbufferStorage(GL_RENDERBUFFER, GLenum(formats[b]), w, h);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  layer_.stencil = depth == GL_DEPTH24_STENCIL8 || depth == GL_DEPTH32F_STENCIL8 || depth == GL_DEPTH_STENCIL;
  glBindFramebuffer(GL_FRAMEBUFFER, layer_.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, layer_.buffers[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, layer_.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                            GL_RENDERBUFFER, layer_.buffers[1]);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  if (!complete) {
    DropLayer();
    return false;
  }
  layer_.w = w;
  layer_.h = h;
  return true;
}

void ViewportWidget::DropLayer() {
  overLayerKnown_ = false;
  drawnKnown_ = false;
  if (layer_.fbo) {
    glDeleteFramebuffers(1, &layer_.fbo);
    glDeleteRenderbuffers(2, layer_.buffers);
  }
  layer_ = {};
}

// Where on the surface the items from `from` on may test depths: the
// background's depths are needed there alone. The whole surface when it
// cannot be told.
ViewportWidget::PixelBox ViewportWidget::DepthReach(const std::vector<const DrawItem*>& ordered, size_t from) {
  const PixelBox all{0, 0, layer_.w, layer_.h};
  const glm::mat4 viewProj = ViewProjection();
  glm::vec2 low(1e30f), high(-1e30f);  // in normalised device coordinates
  // False when a corner lies behind the eye.
  auto take = [&](const glm::mat4& mvp, const glm::vec3& a, const glm::vec3& b) {
    for (int k = 0; k < 8; ++k) {
      const glm::vec4 p = mvp * glm::vec4(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z, 1);
      if (!(p.w > 1e-6f)) return false;
      low = glm::min(low, glm::vec2(p) / p.w);
      high = glm::max(high, glm::vec2(p) / p.w);
    }
    return true;
  };
  for (size_t i = from; i < ordered.size(); ++i) {
    const DrawItem& item = *ordered[i];
    if (item.kind == DrawItem::Picture || item.kind == DrawItem::Words) continue;  // drawn without depths
    if (item.kind == DrawItem::Line) {
      const glm::vec3 a(item.position.x, item.position.y, item.position.z),
          b(item.lineEnd.x, item.lineEnd.y, item.lineEnd.z);
      if (!take(viewProj, glm::min(a, b), glm::max(a, b))) return all;
      continue;
    }
    if (item.kind != DrawItem::Model || AtFarPlane(item)) return all;
    if (!item.mesh) continue;
    const auto it = shapes_.find(item.mesh);
    if (it == shapes_.end() || !it->second.buffers[0]) continue;  // nothing to draw
    const auto* actor = dynamic_cast<const Actor*>(item.mesh);
    glm::vec3 a, b;
    if (!PosedBox(it->second, ModelOf(item), actor ? &actor->SkinMatrices() : nullptr, a, b) || !take(viewProj, a, b))
      return all;
  }
  if (low.x > high.x) return {};
  // A pixel of room on each side besides.
  return {PixelAt(low.x, layer_.w, -2), PixelAt(low.y, layer_.h, -2), PixelAt(high.x, layer_.w, 3),
          PixelAt(high.y, layer_.h, 3)};
}

// The kept background into the surface: its colours everywhere, or only
// where `colours` says (the surface's pixels from the top left) when the
// surface holds them elsewhere; its depths where the rest of the frame
// may test them. Copied as they are (no filtering, no conversion), each
// one whole: the depths with their stencil.
void ViewportWidget::CopyIn(const PixelBox& depths, const QRegion* colours) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, layer_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
  if (!depths.Empty())
    glBlitFramebuffer(depths.x0, depths.y0, depths.x1, depths.y1, depths.x0, depths.y0, depths.x1, depths.y1,
                      GL_DEPTH_BUFFER_BIT | (layer_.stencil ? GL_STENCIL_BUFFER_BIT : 0), GL_NEAREST);
  if (colours) {
    for (const QRect& r : *colours) {
      const GLint y0 = layer_.h - r.y() - r.height(), y1 = layer_.h - r.y();
      glBlitFramebuffer(r.x(), y0, r.x() + r.width(), y1, r.x(), y0, r.x() + r.width(), y1, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    }
  } else {
    glBlitFramebuffer(0, 0, layer_.w, layer_.h, 0, 0, layer_.w, layer_.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

// Where on the surface (its pixels from the top left) the items from
// `from` on may draw: a box around the models and lines, the one whose
// depths they may test, and one around each picture and text. False when
// that cannot be told.
bool ViewportWidget::DrawnReach(const std::vector<const DrawItem*>& ordered, size_t from, QRegion& reach) {
  reach = QRegion();
  const PixelBox models = DepthReach(ordered, from);
  if (!models.Empty()) reach += QRect(models.x0, layer_.h - models.y1, models.x1 - models.x0, models.y1 - models.y0);
  for (size_t i = from; i < ordered.size(); ++i) {
    const DrawItem& item = *ordered[i];
    if (item.kind == DrawItem::Clear) return false;
    FlatReach(item, reach);
  }
  reach &= QRect(0, 0, layer_.w, layer_.h);
  return true;
}

// Adds where on the surface (its pixels from the top left) a picture or a
// text may draw: its rectangle with a pixel of room.
void ViewportWidget::FlatReach(const DrawItem& item, QRegion& reach) const {
  const QRect surface(0, 0, layer_.w, layer_.h);
  const float dpr = float(devicePixelRatioF());
  // A rectangle in the widget's own units, with a pixel of room.
  auto add = [&](float x1, float y1, float x2, float y2) {
    const float l = std::min(x1, x2) * dpr, r = std::max(x1, x2) * dpr, t = std::min(y1, y2) * dpr,
                b = std::max(y1, y2) * dpr;
    if (!(l < float(surface.width()) && t < float(surface.height()) && r > 0 && b > 0)) return;
    const int x0 = int(std::floor(std::max(l, 0.0f))) - 1, y0 = int(std::floor(std::max(t, 0.0f))) - 1;
    reach += QRect(QPoint(x0, y0), QPoint(int(std::ceil(std::min(r, float(surface.width())))) + 1,
                                          int(std::ceil(std::min(b, float(surface.height())))) + 1))
                 .intersected(surface);
  };
  if (item.kind == DrawItem::Picture) {
    add(item.x1, item.y1, item.x2, item.y2);
  } else if (item.kind == DrawItem::Words) {
    if (item.text.isEmpty() || !Text2D::Shared().Font(item.font)) return;
    float w = 0, h = 0;
    Text2D::Shared().Measure(item.text, item.font, w, h);
    if (w < 1 || h < 1) return;
    // As Words draws it: the text's picture, two pixels wider and taller
    // than the text, at the item's own scale (which may mirror it).
    add(item.x1, item.y1, item.x1 + (std::ceil(w) + 3) * item.scaleX, item.y1 + (std::ceil(h) + 3) * item.scaleY);
  }
}

namespace {

// Whether two pictures or texts draw the same pixels, the textures and
// fonts being the same.
bool SameFlatItem(const DrawItem& x, const DrawItem& y) {
  return x.kind == y.kind && x.texture == y.texture && x.x1 == y.x1 && x.y1 == y.y1 && x.x2 == y.x2 && x.y2 == y.y2 &&
         x.u1 == y.u1 && x.v1 == y.v1 && x.u2 == y.u2 && x.v2 == y.v2 && x.colour == y.colour && x.text == y.text &&
         x.font == y.font && x.scaleX == y.scaleX && x.scaleY == y.scaleY;
}

bool FlatKind(const DrawItem& item) {
  return item.kind == DrawItem::Clear || item.kind == DrawItem::Picture || item.kind == DrawItem::Words;
}

}  // namespace

// A frame of pictures and texts alone over a kept lead, whose items
// after the lead are those of the frame drawn last but for a few (a
// sprite's next picture, a text's blinking cursor): the surface already
// holds the pixels of the rest wherever no changed item draws, so only
// where the changed items draw, now or in the frame before, is drawn
// again. False (and `changed` untouched) when that cannot be told.
bool ViewportWidget::FlatChanges(const std::vector<const DrawItem*>& ordered, size_t still, QRegion& changed) {
  const std::vector<DrawItem>& items = owner_->Shown();
  if (!drawnKnown_ || drawnChanges_ != PictureAndFontChanges() || items.size() != drawn_.size() ||
      ordered.size() != items.size())
    return false;
  QRegion region;
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (ordered[i] != &item || !FlatKind(item)) return false;
    if (i < still || SameFlatItem(item, drawn_[i])) continue;
    if (item.kind == DrawItem::Clear || drawn_[i].kind == DrawItem::Clear) return false;
    FlatReach(item, region);
    FlatReach(drawn_[i], region);
  }
  changed = region & QRect(0, 0, layer_.w, layer_.h);
  return true;
}

// What the surface holds once this frame is drawn, for the next frame's
// FlatChanges: its items, when they are pictures and texts alone.
void ViewportWidget::RememberDrawn() {
  const std::vector<DrawItem>& items = owner_->Shown();
  drawnKnown_ = std::all_of(items.begin(), items.end(), FlatKind);
  drawnChanges_ = PictureAndFontChanges();
  if (drawnKnown_)
    drawn_ = items;
  else
    drawn_.clear();
}

// Keeps the background just drawn under this frame's key. A driver that
// cannot copy between the two leaves every later frame drawn whole.
void ViewportWidget::KeepLayer() {
  const float dpr = float(devicePixelRatioF());
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  if (!MakeLayer(GLsizei(float(width()) * dpr), GLsizei(float(height()) * dpr))) {
    layerBroken_ = true;
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, layer_.fbo);
  glBlitFramebuffer(0, 0, layer_.w, layer_.h, 0, 0, layer_.w, layer_.h,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (layer_.stencil ? GL_STENCIL_BUFFER_BIT : 0),
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  if (glGetError() != GL_NO_ERROR) {
    DropLayer();
    layerBroken_ = true;
    return;
  }
  layer_.key = lastKey_;
  layer_.flat = flatKeep_;
  layer_.lead = keepLead_;
  ++owner_->layersKept_;
}

}  // namespace vexa::qt::kit3d
