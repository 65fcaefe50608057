// The viewports' frames whose colours need no clear: a backdrop around the
// eye and a ground under it that between them cover every pixel of the
// surface, so that the clear that begins the frame leaves the colours of
// the frame before, all of which the frame then draws over.
#include "qt/kit3d_gl_widget.h"

namespace vexa::qt::kit3d {

namespace {

// A place by its bits: corners at the same place, whatever else they
// carry (a seam's two texture coordinates), are the same corner of the
// surface.
using PlaceBits = std::array<quint32, 3>;

PlaceBits BitsOf(const glm::vec3& p) {
  PlaceBits bits{};
  std::memcpy(bits.data(), &p, sizeof bits);
  return bits;
}

// Whether the segment from `a` to `b` meets the box `low`..`high`.
bool SegmentMeetsBox(glm::dvec2 a, glm::dvec2 b, glm::dvec2 low, glm::dvec2 high) {
  double from = 0, to = 1;
  const glm::dvec2 step = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    if (step[axis] == 0) {
      if (a[axis] < low[axis] || a[axis] > high[axis]) return false;
      continue;
    }
    double t0 = (low[axis] - a[axis]) / step[axis], t1 = (high[axis] - a[axis]) / step[axis];
    if (t0 > t1) std::swap(t0, t1);
    from = std::max(from, t0);
    to = std::min(to, t1);
    if (from > to) return false;
  }
  return true;
}

// Whether the ray from `eye` along `ray` meets the triangle a, b, c ahead
// of the eye.
bool RayMeets(const glm::dvec3& eye, const glm::dvec3& ray, const glm::dvec3& a, const glm::dvec3& b,
              const glm::dvec3& c) {
  const glm::dvec3 e1 = b - a, e2 = c - a, p = glm::cross(ray, e2);
  const double det = glm::dot(e1, p);
  if (std::abs(det) < 1e-12) return false;
  const glm::dvec3 s = eye - a;
  const double u = glm::dot(s, p) / det;
  const glm::dvec3 q = glm::cross(s, e1);
  const double v = glm::dot(ray, q) / det;
  return u > 0 && v > 0 && u + v < 1 && glm::dot(e2, q) / det > 0;
}

}  // namespace

// The edges of the shape's surface that only one of its triangles has,
// worked out again only when the shape has changed. The surface is whole
// when every other edge has two triangles, turned the same way (each
// meets it running the other way): seen from a place where all its
// triangles turn the same side to the eye, it folds nowhere.
const ViewportWidget::CachedShape::Rims& ViewportWidget::Rims(const CachedShape& c) {
  CachedShape::Rims& rims = c.rims;
  if (rims.known && rims.revision == c.revision && rims.layout == c.layout) return rims;
  rims = {};
  rims.known = true;
  rims.revision = c.revision;
  rims.layout = c.layout;
  const size_t shared = c.moved.size() / 6;  // positions, then normals
  std::map<PlaceBits, int> places;
  std::vector<glm::vec3> placeOf;
  std::vector<int> corner(shared);
  for (size_t v = 0; v < shared; ++v) {
    const glm::vec3 p(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2]);
    const auto [it, added] = places.emplace(BitsOf(p), int(placeOf.size()));
    if (added) placeOf.push_back(p);
    corner[v] = it->second;
  }
  std::map<std::pair<int, int>, int> edges;  // by the places they run from and to
  for (size_t i = 0; i + 3 <= c.weld.size(); i += 3) {
    int at[3];
    for (int k = 0; k < 3; ++k) {
      if (c.weld[i + size_t(k)] >= shared) return rims;
      at[k] = corner[c.weld[i + size_t(k)]];
    }
    if (at[0] == at[1] || at[1] == at[2] || at[0] == at[2]) return rims;
    for (int k = 0; k < 3; ++k)
      if (++edges[{at[k], at[(k + 1) % 3]}] > 1) return rims;
  }
  for (const auto& [edge, count] : edges)
    if (!edges.count({edge.second, edge.first}))
      rims.edges.push_back({placeOf[size_t(edge.first)], placeOf[size_t(edge.second)]});
  rims.whole = !c.weld.empty();
  return rims;
}

// Whether the backdrop `item` of shape `c` covers every pixel of the
// surface from row `fromRow` up (from the bottom). Its surface is whole
// (Rims), every triangle of it turns the same side to the eye, so that on
// the picture it folds nowhere and ends only along its rims; no rim comes
// within two pixels of that part of the picture, and the ray through one
// pixel of it meets the backdrop: so every pixel of it is covered. Shared
// corners stand at the same places, so the rasteriser leaves no pixel
// between two triangles.
bool ViewportWidget::BackdropCovers(const DrawItem& item, const CachedShape& c, const glm::mat4& viewProj,
                                    const glm::vec3& eyeAt, GLint fromRow) const {
  const float dpr = float(devicePixelRatioF());
  const glm::dvec2 pixels(double(float(width()) * dpr), double(float(height()) * dpr));
  if (double(fromRow) >= pixels.y) return true;  // the ground covers them all
  const CachedShape::Rims& rims = Rims(c);
  if (!rims.whole) return false;
  const glm::dmat4 model(ModelOf(item)), mvp = glm::dmat4(viewProj) * model;
  const glm::dvec3 eye(eyeAt);
  // Each shared corner in the world once (Rims made sure every corner has one).
  std::vector<glm::dvec3>& placed = backdropPlaces_;
  placed.resize(c.moved.size() / 6);
  for (size_t v = 0; v < placed.size(); ++v)
    placed[v] = glm::dvec3(model * glm::dvec4(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2], 1));
  auto place = [&](size_t corner) { return placed[c.weld[corner]]; };
  int side = 0;
  for (size_t i = 0; i + 3 <= c.weld.size(); i += 3) {
    const glm::dvec3 a = place(i), b = place(i + 1), d = place(i + 2);
    const glm::dvec3 n = glm::cross(b - a, d - a), toEye = eye - a;
    const double facing = glm::dot(n, toEye);
    if (!(std::abs(facing) > 1e-9 * glm::length(n) * glm::length(toEye))) return false;
    if (side == 0) side = facing > 0 ? 1 : -1;
    if ((facing > 0 ? 1 : -1) != side) return false;
  }
  constexpr double kRoom = 2;  // pixels
  const glm::dvec2 low(-kRoom, double(fromRow) - kRoom), high(pixels.x + kRoom, pixels.y + kRoom);
  for (const auto& [from, to] : rims.edges) {
    glm::dvec4 p = mvp * glm::dvec4(glm::dvec3(from), 1), q = mvp * glm::dvec4(glm::dvec3(to), 1);
    // Only what lies ahead of the eye is drawn; what comes near its plane
    // lies far out on the picture.
    const double least = 1e-9 * std::max(std::abs(p.w), std::abs(q.w));
    if (p.w < least && q.w < least) continue;
    if (p.w < least) p = q + (p - q) * ((q.w - least) / (q.w - p.w));
    if (q.w < least) q = p + (q - p) * ((p.w - least) / (p.w - q.w));
    auto onPicture = [&](const glm::dvec4& r) { return (glm::dvec2(r) / r.w * 0.5 + 0.5) * pixels; };
    if (SegmentMeetsBox(onPicture(p), onPicture(q), low, high)) return false;
  }
  // The ray through the middle of the part to cover.
  const double middle = (double(fromRow) + pixels.y) / pixels.y - 1;  // in the view's -1..1
  const glm::dvec4 far = glm::inverse(glm::dmat4(viewProj)) * glm::dvec4(0, middle, 1, 1);
  if (!(far.w != 0)) return false;
  const glm::dvec3 ray = glm::dvec3(far) / far.w - eye;
  for (size_t i = 0; i + 3 <= c.weld.size(); i += 3)
    if (RayMeets(eye, ray, place(i), place(i + 1), place(i + 2))) return true;
  return false;
}

// A frame of one part (a clear, then the rest) whose backdrop, opaque,
// covers every pixel above the rows a ground drawn in it covers whole
// (RowsUnderGround): every pixel is drawn by the ground, the backdrop or
// what stands in front of them, so the colours left by the frame before
// show nowhere.
bool ViewportWidget::CoversEveryPixel(const std::vector<const DrawItem*>& ordered) {
  if (g_generalOnly || ordered.empty() || ordered[0]->kind != DrawItem::Clear) return false;
  const DrawItem *backdrop = nullptr, *ground = nullptr;
  for (size_t i = 1; i < ordered.size(); ++i) {
    const DrawItem& item = *ordered[i];
    if (item.kind == DrawItem::Clear) return false;
    if (item.kind != DrawItem::Model || !item.mesh) continue;
    const Mesh& mesh = *item.mesh;
    if (AtFarPlane(item)) {
      if (backdrop) return false;
      backdrop = &item;
    } else if (!ground && dynamic_cast<const Landscape*>(&mesh) && !mesh.Blending() && mesh.DepthWrite() &&
               !mesh.AlphaTest()) {
      ground = &item;
    }
  }
  if (!backdrop || backdrop->mesh->Blending() || backdrop->mesh->AlphaTest()) return false;
  const auto sky = shapes_.find(backdrop->mesh);
  if (sky == shapes_.end() || !sky->second.buffers[0] || sky->second.groups.size() != backdrop->mesh->Shape().size())
    return false;
  ModelDraw d;
  d.viewProj = ViewProjection(&d.eye);
  GLint rows = 0;
  if (ground) {
    const auto it = shapes_.find(ground->mesh);
    if (it != shapes_.end() && it->second.buffers[0]) {
      d.mesh = ground->mesh;
      d.cached = &it->second;
      d.model = ModelOf(*ground);
      rows = RowsUnderGround(d);
      toldGround_ = ground->mesh;
      toldRows_ = rows;
    }
  }
  return BackdropCovers(*backdrop, sky->second, d.viewProj, d.eye, rows);
}

}  // namespace vexa::qt::kit3d
