// The order the viewports draw a frame's items in, and the skin that the
// garments worn over it cover.
#include "qt/kit3d_gl_widget.h"

namespace vexa::qt::kit3d {

// A cut-out piece whose material is see-through below the cut loses
// every fragment (no texel is more opaque than 1): such a piece, a
// garment put away by turning it invisible, costs a draw for nothing,
// and draws nothing that the order of the frame could change.
bool ViewportWidget::CutAway(const Mesh& mesh) {
  if (!mesh.AlphaTest() || g_generalOnly) return false;
  const Material& m = Materials::Shared().Get(mesh.MaterialId());
  return m.diffuse.a * m.opacity <= float(mesh.AlphaRef()) / 255.0f;
}

// Whether a mesh hides whatever lies behind every pixel it draws: it
// writes its depths, and each of its fragments is drawn, wholly opaque
// where it blends (its material's alpha and every texel's one, above
// any cut).
bool ViewportWidget::HidesAll(const Mesh& mesh) {
  if (!mesh.DepthWrite()) return false;
  if (!mesh.AlphaTest() && !mesh.Blending()) return true;
  const Material& m = Materials::Shared().Get(mesh.MaterialId());
  const float alpha = m.diffuse.a * m.opacity;
  if (!(alpha >= 1) || (mesh.AlphaTest() && !(1 > float(mesh.AlphaRef()) / 255.0f))) return false;
  for (const MeshGroup& g : mesh.Shape())
    if (g.VertexCount() && !OpaqueTexture(g.texture)) return false;
  return true;
}

// What a see-through piece drawn over skin before the garment that
// covers it shows of that skin stays in the picture (the garment, drawn
// later behind the piece's depths, hides nothing there): such skin must
// be drawn. So the frame's items are counted, in the order drawn, with
// the pieces that blend something of what lies behind them.
void ViewportWidget::FindWorn(const std::vector<DrawItem>& items, const std::vector<const DrawItem*>& ordered) {
  worn_.clear();
  partOf_.assign(items.size(), 0);
  drawnAt_.assign(items.size(), -1);
  blendsBefore_.assign(ordered.size() + 1, 0);
  if (!g_coveredSkip) return;
  int part = 0;
  for (size_t at = 0; at < ordered.size(); ++at) {
    const DrawItem& item = *ordered[at];
    const size_t i = size_t(&item - items.data());
    if (item.kind == DrawItem::Clear) ++part;
    partOf_[i] = part;
    drawnAt_[i] = int(at);
    const bool model = (item.kind == DrawItem::Model || item.kind == DrawItem::Copies) && item.mesh;
    const bool blends = model && item.mesh->Blending() && !CutAway(*item.mesh) && !HidesAll(*item.mesh);
    blendsBefore_[at + 1] = blendsBefore_[at] + (blends ? 1 : 0);
    const auto* actor = item.kind == DrawItem::Model && !item.placed ? dynamic_cast<const Actor*>(item.mesh) : nullptr;
    if (!actor || !HidesAll(*actor)) continue;
    int triangles = 0;
    for (const MeshGroup& g : actor->Groups()) triangles += g.VertexCount() / 3;
    if (triangles > 0) worn_.try_emplace({part, SkeletonOf(actor), actor->Name(), triangles}, Worn{actor, int(at)});
  }
}

// The index ranges of a model item's covered runs that a garment worn
// in the same part of the frame on the same skeleton covers, by first:
// where the morph targets named weigh nothing, so that both have the
// shapes the file measured.
void ViewportWidget::CoveredNow(const DrawItem& item, const CachedShape& c,
                                std::vector<std::pair<GLsizei, GLsizei>>& out) {
  out.clear();
  if (!g_coveredSkip || c.covered.empty() || item.placed || worn_.empty()) return;
  const auto* actor = dynamic_cast<const Actor*>(item.mesh);
  const std::vector<DrawItem>& items = owner_->Shown();
  if (!actor || items.empty() || &item < items.data() || &item >= items.data() + items.size()) return;
  const size_t index = size_t(&item - items.data());
  const int part = partOf_[index], at = drawnAt_[index];
  if (at < 0) return;
  const Actor* skeleton = SkeletonOf(actor);
  // The garment drawn first, or with nothing see-through drawn between.
  auto inTime = [&](int garment) {
    return garment < at || blendsBefore_[size_t(garment)] == blendsBefore_[size_t(at) + 1];
  };
  auto atRest = [](const Actor& a, const QStringList& targets) {
    return std::all_of(targets.begin(), targets.end(), [&a](const QString& t) { return a.MorphWeight(t) == 0; });
  };
  for (const CachedShape::Covered& r : c.covered) {
    if (!atRest(*actor, r.still)) continue;
    for (const MeshGroup::Garment& by : r.by) {
      const auto worn = worn_.find({part, skeleton, by.name, by.triangles});
      if (by.name != actor->Name() && worn != worn_.end() && inTime(worn->second.at) &&
          atRest(*worn->second.actor, by.still)) {
        out.push_back({r.first, r.count});
        break;
      }
    }
  }
}

// The rectangle of the surface's pixels that a model item may draw, from
// the box it is posed in now, with a pixel of room on each side besides;
// false when it cannot be told (a corner behind the eye, a pose whose
// box is unknown). An empty rectangle for an item with nothing to draw.
bool ViewportWidget::PixelsOf(const DrawItem& item, const glm::mat4& viewProj, PixelBox& box) {
  box = {};
  if (item.kind != DrawItem::Model || !item.mesh) return false;
  const auto it = shapes_.find(item.mesh);
  if (it == shapes_.end() || !it->second.buffers[0]) return true;
  const auto* actor = dynamic_cast<const Actor*>(item.mesh);
  glm::vec3 a, b;
  if (!PosedBox(it->second, ModelOf(item), actor ? &actor->SkinMatrices() : nullptr, a, b)) return false;
  glm::vec2 low(1e30f), high(-1e30f);  // in normalised device coordinates
  for (int k = 0; k < 8; ++k) {
    const glm::vec4 p = viewProj * glm::vec4(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z, 1);
    if (!(p.w > 1e-6f)) return false;
    low = glm::min(low, glm::vec2(p) / p.w);
    high = glm::max(high, glm::vec2(p) / p.w);
  }
  const float dpr = float(devicePixelRatioF());
  const GLint w = GLint(float(width()) * dpr), h = GLint(float(height()) * dpr);
  box = {PixelAt(low.x, w, -2), PixelAt(low.y, h, -2), PixelAt(high.x, w, 3), PixelAt(high.y, h, 3)};
  return true;
}

// A pixel is drawn when its middle lies inside: where a coordinate of
// the normalised device space falls among `size` pixels, moved by
// `room` pixels and kept on the surface.
GLint ViewportWidget::PixelAt(float ndc, GLint size, float room) {
  return GLint(std::clamp((ndc * 0.5f + 0.5f) * float(size) + room, 0.0f, float(size)));
}

bool ViewportWidget::Apart(const PixelBox& a, const PixelBox& b) {
  return a.Empty() || b.Empty() || a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
}

// The frame's items in the order they are drawn. Meshes that hide what
// lies behind them (no blending, depth written) show the same picture in
// any order, but for pixels at exactly the same depth; drawn nearest
// first, the pixels they hide are never shaded. So each run of them
// between other items goes by the distance of the farthest corner of its
// box (clothes before the body they cover, the ground around the camera
// after what stands on it).
namespace {

bool Hides(const DrawItem& i) {
  return i.kind == DrawItem::Model && i.mesh && !i.mesh->Blending() && i.mesh->DepthWrite();
}

}  // namespace

// The distance of a mesh's farthest corner, or -1 for a mesh that
// spreads beneath or around the eye (a ground): such a mesh fills much
// of the picture with few triangles, and drawn first its shading is
// handed to the rasteriser early (see paintGL) while the rest is
// prepared. Only the little of it that nearer meshes cover is shaded
// in vain.
float ViewportWidget::Farthest(const DrawItem& i, glm::vec3 eye) const {
  const auto it = shapes_.find(i.mesh);
  if (it == shapes_.end()) return 0.0f;
  const glm::mat4 model = ModelOf(i);
  float most = 0;
  glm::vec3 low(1e30f), high(-1e30f);
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner((k & 1 ? it->second.high : it->second.low).x, (k & 2 ? it->second.high : it->second.low).y,
                           (k & 4 ? it->second.high : it->second.low).z);
    const glm::vec3 world = glm::vec3(model * glm::vec4(corner, 1));
    low = glm::min(low, world);
    high = glm::max(high, world);
    const glm::vec3 d = world - eye;
    most = std::max(most, glm::dot(d, d));
  }
  if (eye.x >= low.x && eye.x <= high.x && eye.z >= low.z && eye.z <= high.z) return -1.0f;
  return most;
}

// An opaque mesh that writes no depth, drawn first after a clear (a
// sky), is covered by all that follows it. Drawn after the run of
// hiding meshes that follows it instead, at the far plane, it shades
// only the pixels they left bare, and shows the same picture. After a
// ground at the run's head it shades nearly as few, early; what the
// meshes after it draw covers it as before.
bool ViewportWidget::Backdrop(const std::vector<DrawItem>& items, size_t i) {
  const DrawItem& b = items[i];
  return b.kind == DrawItem::Model && b.mesh && !b.mesh->Blending() && !b.mesh->DepthWrite() &&
         (i == 0 || items[i - 1].kind == DrawItem::Clear) && i + 1 < items.size() && Hides(items[i + 1]);
}

// Whether the pixel rectangle of item j is known (found once).
bool ViewportWidget::OrderPixels(OrderScan& scan, size_t j) {
  if (scan.told[j] < 0) scan.told[j] = PixelsOf((*scan.items)[j], scan.viewProj, scan.boxes[j]) ? 1 : 0;
  return scan.told[j] == 1;
}

// A mesh that hides what lies behind it may also be drawn before the
// see-through meshes queued ahead of it that draw no pixel where it
// may draw (each on its own part of the picture, as one figure's
// underwear and the other figure's clothes): no pixel of theirs sees
// the other's, so it joins the run of hiding meshes before them. A
// figure's body queued before both figures' see-through pieces and
// clothing is then drawn after the clothes of its own that no see-
// through piece overlaps, and the skin they cover is never shaded. A
// piece cut away whole draws no pixel at all, and one drawn wholly
// opaque (BlendsOpaque) lets no pixel behind it be seen through it.
// Pictures, words, lines and copies keep every mesh on its own side of
// them.
void ViewportWidget::PullAhead(OrderScan& scan, size_t from, std::vector<std::pair<float, const DrawItem*>>& into) {
  const std::vector<DrawItem>& items = *scan.items;
  scan.crossed.clear();
  for (size_t j = from; j < items.size(); ++j) {
    const DrawItem& item = items[j];
    if (scan.pulled[j]) continue;
    if (item.kind != DrawItem::Model || !item.mesh) return;
    if (Hides(item)) {
      if (OrderPixels(scan, j) && std::all_of(scan.crossed.begin(), scan.crossed.end(),
                                              [&](const PixelBox& c) { return Apart(c, scan.boxes[j]); })) {
        scan.pulled[j] = 1;
        into.push_back({Farthest(item, scan.eye), &item});
      }
      continue;
    }
    if (CutAway(*item.mesh) || BlendsOpaque(*item.mesh)) continue;
    if (!OrderPixels(scan, j)) return;  // it may be anywhere: nothing passes it
    scan.crossed.push_back(scan.boxes[j]);
  }
}

std::vector<const DrawItem*> ViewportWidget::Ordered(const std::vector<DrawItem>& items) {
  const Vec3 e = owner_->GetCamera().Position();
  OrderScan scan;
  scan.items = &items;
  scan.eye = glm::vec3(e.x, e.y, e.z);
  scan.viewProj = ViewProjection();
  scan.pulled.assign(items.size(), 0);
  scan.told.assign(items.size(), -1);
  scan.boxes.resize(items.size());
  far_.clear();
  std::vector<const DrawItem*> order;
  order.reserve(items.size());
  std::vector<std::pair<float, const DrawItem*>> run;
  for (size_t i = 0; i < items.size();) {
    if (scan.pulled[i]) {
      ++i;
      continue;
    }
    const DrawItem* behind = nullptr;
    if (Backdrop(items, i)) behind = &items[i++];
    if (!Hides(items[i])) {
      order.push_back(&items[i++]);
      continue;
    }
    run.clear();
    for (; i < items.size() && (scan.pulled[i] || Hides(items[i])); ++i)
      if (!scan.pulled[i]) run.push_back({Farthest(items[i], scan.eye), &items[i]});
    if (!g_generalOnly) PullAhead(scan, i, run);
    std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, item] : run) {
      order.push_back(item);
      if (behind && distance < 0) {
        order.push_back(behind);
        far_.push_back(behind);
        behind = nullptr;
      }
    }
    if (behind) {
      order.push_back(behind);
      far_.push_back(behind);
    }
  }
  return order;
}

// A frame whose still background is drawn whole and not kept (the camera
// moved) need not draw that background first. Drawn after the meshes
// that hide what lies behind them and follow it (the figures' opaque
// pieces), the ground shades no pixel they cover: the renderer tests the
// depth before shading. It is drawn with a test that leaves a pixel at
// the same depth to them, as drawn before them they took it; the sky
// behind it stays after it. What blends over the background still comes
// after both.
void ViewportWidget::BackgroundLast(std::vector<const DrawItem*>& ordered, size_t still) {
  late_.clear();
  if (g_generalOnly || still > ordered.size()) return;
  size_t first = 0;  // after the frame's clear
  while (first < still && ordered[first]->kind == DrawItem::Clear) ++first;
  if (first == still) return;
  for (size_t i = first; i < still; ++i)
    if (ordered[i]->kind != DrawItem::Model || !ordered[i]->mesh || !(Hides(*ordered[i]) || AtFarPlane(*ordered[i])))
      return;
  size_t end = still;
  while (end < ordered.size() && Hides(*ordered[end])) ++end;
  if (end == still) return;
  const auto at = [&ordered](size_t i) { return ordered.begin() + std::ptrdiff_t(i); };
  late_.assign(at(first), at(still));
  std::rotate(at(first), at(still), at(end));
}

}  // namespace vexa::qt::kit3d
