// The viewports' GL copies of the meshes' shapes: welded vertices, the
// boxes they lie in, which faces may be left out, and the draws of the
// runs of triangles the view shows.
#include "qt/kit3d_gl_widget.h"

namespace vexa::qt::kit3d {

namespace {

// Whether two runs of floats are the same bit for bit (so a NaN matches
// itself, and 0 does not match -0).
bool SameBits(const float* a, const float* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    quint32 x = 0, y = 0;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Whether each group is a closed surface: corners at the same place
// (within a hair of the group's size) are one point, and every edge
// between two points is used once in each direction, so the group
// encloses space and faces one way throughout. Seen from outside it, the
// faces turned away from the eye always lie behind faces turned towards
// it, so leaving them out shows the same picture. Which way the faces
// turn comes from the enclosed volume's sign.
void ViewportWidget::Facing(const std::vector<MeshGroup>& groups, CachedShape& c) {
  c.anyClosed = false;
  std::map<std::array<qint64, 3>, quint32> points;
  std::unordered_map<quint64, int> edges;
  std::vector<quint32> id;
  for (size_t gi = 0; gi < groups.size() && gi < c.groups.size(); ++gi) {
    const MeshGroup& g = groups[gi];
    c.groups[gi].facing = 0;
    const int n = g.VertexCount();
    if (n < 12 || n % 3) continue;
    glm::vec3 low(1e30f), high(-1e30f);
    for (int v = 0; v < n; ++v) {
      const glm::vec3 p(g.positions[size_t(v) * 3], g.positions[size_t(v) * 3 + 1], g.positions[size_t(v) * 3 + 2]);
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    const glm::vec3 size = high - low, middle = (low + high) * 0.5f;
    const double step = double(std::max({size.x, size.y, size.z})) * 1e-5;
    if (!(step > 0) || !std::isfinite(step)) continue;
    points.clear();
    id.resize(size_t(n));
    for (int v = 0; v < n; ++v) {
      std::array<qint64, 3> key;
      for (int k = 0; k < 3; ++k)
        key[size_t(k)] = qint64(std::llround(double(g.positions[size_t(v) * 3 + size_t(k)]) / step));
      id[size_t(v)] = points.try_emplace(key, quint32(points.size())).first->second;
    }
    edges.clear();
    double volume = 0;
    bool closed = true;
    for (int t = 0; t < n && closed; t += 3) {
      const quint32 a = id[size_t(t)], b = id[size_t(t) + 1], cc = id[size_t(t) + 2];
      if (a == b || b == cc || a == cc) continue;  // too thin to cover a pixel
      for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, cc}, std::pair{cc, a}})
        closed = closed && ++edges[(quint64(from) << 32) | to] == 1;
      auto at = [&](int v) {
        return glm::dvec3(g.positions[size_t(v) * 3], g.positions[size_t(v) * 3 + 1], g.positions[size_t(v) * 3 + 2]) -
               glm::dvec3(middle);
      };
      volume += glm::dot(at(t), glm::cross(at(t + 1), at(t + 2)));
    }
    for (auto it = edges.begin(); closed && it != edges.end(); ++it)
      closed = edges.count((it->first << 32) | (it->first >> 32)) == 1;
    // A flat closed surface has its two sides at one depth: it keeps both.
    const double most = double(std::max({size.x, size.y, size.z}));
    if (closed && !edges.empty() && std::abs(volume) > most * most * most * 1e-3) {
      c.groups[gi].facing = volume > 0 ? 1 : -1;
      c.anyClosed = true;
    }
  }
  // A group its file calls one-sided shows the side towards which its
  // triangles turn counter-clockwise, whether or not it is closed: a
  // figure's body, whose parts leave out the faces buried in each other,
  // encloses space as a whole without being closed part by part.
  for (size_t gi = 0; gi < groups.size() && gi < c.groups.size(); ++gi)
    if (!c.groups[gi].facing && groups[gi].oneSided && c.groups[gi].count) {
      c.groups[gi].facing = 1;
      c.groups[gi].declared = true;
      c.anyClosed = true;
    }
}

// The boxes the shape's vertices lie in as last sent (Gather's copy).
void ViewportWidget::Bounds(const std::vector<MeshGroup>& groups, CachedShape& c) {
  const size_t n = c.taken.size();
  c.now[0] = glm::vec3(1e30f);
  c.now[1] = glm::vec3(-1e30f);
  c.bones.clear();
  c.boxed = true;
  for (size_t v = 0; v < n; ++v) {
    const glm::vec3 p(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2]);
    c.now[0] = glm::min(c.now[0], p);
    c.now[1] = glm::max(c.now[1], p);
    const auto [tg, tv] = c.taken[v];
    const MeshGroup& g = groups[tg];
    if (!g.Skinned()) continue;
    bool moved = false;
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
      const float w = g.weights[size_t(tv) * 4 + size_t(k)];
      if (!(w != 0)) continue;
      const int bone = int(g.joints[size_t(tv) * 4 + size_t(k)]);
      moved = true;
      sum += w;
      if (w < 0) c.boxed = false;
      if (bone < 0 || bone >= kMaxBones) {
        c.boxed = false;
        continue;
      }
      if (size_t(bone) >= c.bones.size()) c.bones.resize(size_t(bone) + 1, {glm::vec3(1e30f), glm::vec3(-1e30f)});
      c.bones[size_t(bone)][0] = glm::min(c.bones[size_t(bone)][0], p);
      c.bones[size_t(bone)][1] = glm::max(c.bones[size_t(bone)][1], p);
    }
    // Weights that do not add up to one move the vertex off the bones' places.
    c.boxed = c.boxed && moved && std::abs(sum - 1) <= 1e-4f;
  }
}

// The box in the world that the shape as posed now lies in; false when
// it cannot be told. A skinned vertex lies between the places its bones
// move it to (its weights add up to one), so within the box around the
// moved boxes of all the bones.
bool ViewportWidget::PosedBox(const CachedShape& c, const glm::mat4& model, const std::vector<float>* bones,
                              glm::vec3& low, glm::vec3& high) {
  low = glm::vec3(1e30f);
  high = glm::vec3(-1e30f);
  auto add = [&](const glm::mat4& m, const glm::vec3& a, const glm::vec3& b) {
    if (a.x > b.x) return;
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 p(m * glm::vec4(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z, 1));
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  };
  if (c.skinned) {
    if (!bones || !c.boxed) return false;
    for (size_t b = 0; b < c.bones.size(); ++b) {
      if (c.bones[b][0].x > c.bones[b][1].x) continue;
      if ((b + 1) * 16 > bones->size()) return false;
      add(model * glm::make_mat4(bones->data() + b * 16), c.bones[b][0], c.bones[b][1]);
    }
    // Vertices a group draws unskinned stay where the shape puts them.
    if (std::any_of(c.groups.begin(), c.groups.end(), [](const CachedGroup& g) { return !g.skinned && g.count; }))
      add(model, c.now[0], c.now[1]);
  } else {
    add(model, c.now[0], c.now[1]);
  }
  return low.x <= high.x;
}

// True when the eye is far enough from the shape as posed now that the
// near plane cuts none of it (a cut surface shows its inside).
bool ViewportWidget::WhollyAhead(const CachedShape& c, const glm::mat4& model, const std::vector<float>* bones,
                                 glm::vec3 eye) const {
  glm::vec3 low, high;
  if (!PosedBox(c, model, bones, low, high)) return false;
  const Camera& cam = owner_->GetCamera();
  const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
  const float t = std::tan(glm::radians(cam.Fov()) / 2);
  // The farthest point of the near plane's rectangle from the eye, with room.
  const float reach =
      std::abs(cam.Near()) * std::sqrt(1 + t * t * (1 + aspect * aspect)) * 1.5f + 1e-3f * glm::length(high - low);
  return glm::any(glm::lessThan(eye, low - reach)) || glm::any(glm::greaterThan(eye, high + reach));
}

// A run of triangles that lies wholly outside the view draws no pixel, so
// a draw leaves it out and shows the same picture; one that lies wholly
// beyond the lamp's reach is drawn without the lamp, and one whose every
// pixel shows its picture's faded colour without the lookups
// (FindRunKinds). Runs of 8 triangles are the rows of four cells of a
// ground's blocks (Landscape::Build). Seen at a slant, a ground's picture
// shrinks with the distance, so the far rows of a block fade where its
// near ones do not: told row by row, the rows of the blocks across the
// edge of the faded ground are drawn faded too. Shorter runs split a
// row's draw where its cells differ, which costs more than the lookups
// they spare; longer ones, boxed together, would reach across the edge
// of a lamp's light or of the fade over much of a ground seen from near
// it. Skinned groups are one run each that always draws.
void ViewportWidget::Runs(CachedShape& c) {
  constexpr GLsizei kCorners = 3 * 8;
  const size_t n = c.taken.size();
  c.runs.clear();
  for (const CachedGroup& g : c.groups)
    for (GLsizei at = 0; at < g.count;) {
      CachedShape::Run r;
      r.first = g.first + at;
      r.always = g.skinned;
      r.count = r.always ? g.count - at : std::min(kCorners, g.count - at);
      at += r.count;
      if (!r.always) {
        r.low = glm::vec3(1e30f);
        r.high = glm::vec3(-1e30f);
        for (GLsizei i = r.first; i < r.first + r.count; ++i) {
          const size_t v = c.weld[size_t(i)];
          if (v >= n) continue;
          const glm::vec3 p(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2]);
          r.low = glm::min(r.low, p);
          r.high = glm::max(r.high, p);
        }
      }
      c.runs.push_back(r);
    }
}

// True when every corner of the box lies beyond one side of the view
// (with a little room, so that a corner the GPU rounds to the edge
// still counts as inside).
bool ViewportWidget::OutsideView(const glm::vec3& low, const glm::vec3& high, const glm::mat4& mvp) {
  if (low.x > high.x) return true;  // no corners at all
  glm::vec4 at[8];
  for (int k = 0; k < 8; ++k)
    at[k] = mvp * glm::vec4(k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z, 1);
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      bool all = true;
      for (int k = 0; k < 8 && all; ++k) {
        const float w = at[k].w, room = 1e-3f * std::abs(w) + 1e-3f;
        all = side * at[k][axis] > w + room;
      }
      if (all) return true;
    }
  return false;
}

// Draws the indices [first, first + count) but the runs outside the view
// and, given the kinds of the runs (RunKind), only the runs of the kind
// asked for.
void ViewportWidget::DrawInView(const CachedShape& c, GLsizei first, GLsizei count, const glm::mat4& mvp, bool cull,
                                const std::vector<char>* kinds, char want) {
  auto draw = [this](GLsizei from, GLsizei n) {
    // GL takes the offset into the bound index buffer as a pointer.
    if (n > 0)
      glDrawElements(
          GL_TRIANGLES, n, GL_UNSIGNED_INT,
          reinterpret_cast<const void*>(uintptr_t(from) * sizeof(quint32)));  // NOLINT(performance-no-int-to-ptr)
  };
  if (!kinds && (!cull || c.runs.empty())) return draw(first, count);
  const GLsizei end = first + count;
  GLsizei from = first, to = first;  // the shown indices gathered so far
  for (size_t i = 0; i < c.runs.size(); ++i) {
    const CachedShape::Run& r = c.runs[i];
    const GLsizei a = std::max(r.first, first), b = std::min(r.first + r.count, end);
    if (a >= b || (kinds && (*kinds)[i] != want) || (cull && !r.always && OutsideView(r.low, r.high, mvp))) continue;
    if (a != to) {
      draw(from, to - from);
      from = a;
    }
    to = b;
  }
  draw(from, to - from);
}

// DrawInView for the indices [first, first + count) but the ranges the
// draw's garments cover (CoveredNow).
void ViewportWidget::DrawUncovered(const CachedShape& c, GLsizei first, GLsizei count, const glm::mat4& mvp, bool cull,
                                   const std::vector<char>* kinds, char want) {
  const GLsizei end = first + count;
  GLsizei at = first;
  for (const auto& [from, n] : covered_) {
    if (from + n <= at || from >= end) continue;
    if (from > at) DrawInView(c, at, from - at, mvp, cull, kinds, want);
    at = std::max(at, from + n);
  }
  if (at < end) DrawInView(c, at, end - at, mvp, cull, kinds, want);
}

void ViewportWidget::DropShape(CachedShape& shape) {
  if (shape.buffers[0]) glDeleteBuffers(6, shape.buffers);
  std::fill(std::begin(shape.buffers), std::end(shape.buffers), 0u);
  shape.groups.clear();
}

// Corners are one vertex only when every attribute is the same bit for
// bit, so drawing by index shows exactly what the corners would.
void ViewportWidget::Weld(const std::vector<MeshGroup>& groups, CachedShape& c, std::vector<quint32>& indices) {
  struct Key {
    std::array<quint32, 16> bits{};
    bool operator==(const Key& o) const { return bits == o.bits; }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      size_t h = 1469598103934665603ull;
      for (quint32 b : k.bits) h = (h ^ b) * 1099511628211ull;
      return h;
    }
  };
  c.weld.clear();
  c.taken.clear();
  indices.clear();
  std::unordered_map<Key, quint32, Hash> seen;
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const MeshGroup& g = groups[gi];
    seen.clear();
    CachedGroup& cg = c.groups[gi];
    cg.first = GLsizei(indices.size());
    const bool skinned = g.Skinned();
    const int n = g.VertexCount();
    const bool full = g.normals.size() == size_t(n) * 3 && g.uvs.size() == size_t(n) * 2;
    for (int v = 0; v < n; ++v) {
      Key k;
      auto put = [&k](size_t at, const float* from, int count) {
        std::memcpy(&k.bits[at], from, sizeof(float) * size_t(count));
      };
      put(0, &g.positions[size_t(v) * 3], 3);
      if (full) {
        put(3, &g.normals[size_t(v) * 3], 3);
        put(6, &g.uvs[size_t(v) * 2], 2);
      }
      if (skinned) {
        put(8, &g.joints[size_t(v) * 4], 4);
        put(12, &g.weights[size_t(v) * 4], 4);
      }
      // A group with missing attributes keeps every corner its own.
      const auto [it, added] = full ? seen.try_emplace(k, quint32(c.taken.size())) : std::pair{seen.end(), true};
      const quint32 shared = full ? it->second : quint32(c.taken.size());
      if (added) c.taken.push_back({quint32(gi), quint32(v)});
      c.weld.push_back(shared);
      indices.push_back(shared);
    }
    cg.count = GLsizei(indices.size()) - cg.first;
  }
}

// The positions and normals of the shared vertices, false when corners
// that were made one no longer agree (a morph moved them apart).
bool ViewportWidget::Gather(const std::vector<MeshGroup>& groups, CachedShape& c) {
  const size_t n = c.taken.size();
  c.moved.resize(n * 6);
  size_t corner = 0;
  for (const MeshGroup& g : groups) {
    const int count = g.VertexCount();
    const bool normals = g.normals.size() == g.positions.size();
    for (int v = 0; v < count; ++v, ++corner) {
      const auto [tg, tv] = c.taken[c.weld[corner]];
      const MeshGroup& from = groups[tg];
      if (int(tv) != v || &from != &g) {
        if (!SameBits(&g.positions[size_t(v) * 3], &from.positions[size_t(tv) * 3], 3) ||
            (normals && !SameBits(&g.normals[size_t(v) * 3], &from.normals[size_t(tv) * 3], 3)))
          return false;
        continue;
      }
      const size_t to = c.weld[corner];
      std::memcpy(&c.moved[to * 3], &g.positions[size_t(v) * 3], sizeof(float) * 3);
      if (normals)
        std::memcpy(&c.moved[(n + to) * 3], &g.normals[size_t(v) * 3], sizeof(float) * 3);
      else
        std::fill_n(&c.moved[(n + to) * 3], 3, 0.0f);
    }
  }
  return true;
}

const ViewportWidget::CachedShape& ViewportWidget::ShapeOf(const Mesh& mesh) {
  const std::vector<MeshGroup>& groups = mesh.Shape();
  const quint64 revision = mesh.Revision();
  CachedShape& c = shapes_[&mesh];
  c.seen = true;
  bool same = c.buffers[0] && c.layout == mesh.LayoutRevision() && c.groups.size() == groups.size();
  for (size_t i = 0; same && i < groups.size(); ++i) same = c.groups[i].vertices == groups[i].VertexCount();
  bool moved = !same || c.revision != revision;
  for (size_t i = 0; same && !moved && i < groups.size(); ++i) moved = c.groups[i].source != groups[i].positions.data();
  if (!moved) return c;
  c.revision = revision;
  for (size_t i = 0; i < groups.size() && i < c.groups.size(); ++i) c.groups[i].source = groups[i].positions.data();
  const size_t n = c.taken.size();
  // Only the vertices moved (a morph): the rest of the copy stays.
  if (same && Gather(groups, c)) {
    if (std::any_of(c.runs.begin(), c.runs.end(), [](const CachedShape::Run& r) { return !r.always; })) Runs(c);
    // The boxes follow the moved vertices: which faces may be left out
    // and where a kept background's depths are copied depend on them.
    Bounds(groups, c);
    glBindBuffer(GL_ARRAY_BUFFER, c.buffers[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * 3 * sizeof(float)), c.moved.data());
    glBindBuffer(GL_ARRAY_BUFFER, c.buffers[1]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * 3 * sizeof(float)), c.moved.data() + n * 3);
    return c;
  }
  RebuildShape(mesh, c);
  return c;
}

// A new GL copy of a shape whose layout changed (or that has none yet).
void ViewportWidget::RebuildShape(const Mesh& mesh, CachedShape& c) {
  const std::vector<MeshGroup>& groups = mesh.Shape();
  DropShape(c);
  c.layout = mesh.LayoutRevision();
  c.skinned = false;
  c.groups.assign(groups.size(), {});
  for (size_t i = 0; i < groups.size(); ++i) {
    c.groups[i].vertices = groups[i].VertexCount();
    c.groups[i].skinned = groups[i].Skinned();
    c.skinned = c.skinned || c.groups[i].skinned;
    c.groups[i].source = groups[i].positions.data();
  }
  std::vector<quint32> indices;
  Weld(groups, c, indices);
  // Corners become indices one for one, in their order (Weld).
  c.covered.clear();
  for (size_t gi = 0; gi < groups.size(); ++gi)
    for (const MeshGroup::CoveredRun& r : groups[gi].covered) {
      const qint64 from = qint64(r.first) * 3, to = std::min(qint64(c.groups[gi].count), from + qint64(r.count) * 3);
      if (r.first >= 0 && from < to)
        c.covered.push_back({GLsizei(c.groups[gi].first + from), GLsizei(to - from), r.by, r.still});
    }
  std::sort(c.covered.begin(), c.covered.end(),
            [](const CachedShape::Covered& a, const CachedShape::Covered& b) { return a.first < b.first; });
  Gather(groups, c);
  Runs(c);
  Facing(groups, c);
  Bounds(groups, c);
  const size_t shared = c.taken.size();
  c.low = glm::vec3(shared ? 1e30f : 0.0f);
  c.high = glm::vec3(shared ? -1e30f : 0.0f);
  for (size_t v = 0; v < shared; ++v) {
    const glm::vec3 at(c.moved[v * 3], c.moved[v * 3 + 1], c.moved[v * 3 + 2]);
    c.low = glm::min(c.low, at);
    c.high = glm::max(c.high, at);
  }
  std::vector<float> uvs(shared * 2, 0.0f), joints(shared * 4, 0.0f), weights(shared * 4, 0.0f);
  c.oneBone = true;
  for (size_t v = 0; v < shared; ++v) {
    const auto [tg, tv] = c.taken[v];
    const MeshGroup& g = groups[tg];
    if (g.uvs.size() == g.positions.size() / 3 * 2) std::memcpy(&uvs[v * 2], &g.uvs[size_t(tv) * 2], sizeof(float) * 2);
    if (g.Skinned()) {
      std::memcpy(&joints[v * 4], &g.joints[size_t(tv) * 4], sizeof(float) * 4);
      std::memcpy(&weights[v * 4], &g.weights[size_t(tv) * 4], sizeof(float) * 4);
      c.oneBone = c.oneBone && weights[v * 4 + 1] == 0 && weights[v * 4 + 2] == 0 && weights[v * 4 + 3] == 0;
    }
  }
  for (CachedGroup& g : c.groups) {
    g.oneUv = g.count > 0;
    const float* first = g.count > 0 ? &uvs[size_t(indices[size_t(g.first)]) * 2] : nullptr;
    for (GLsizei i = g.first + 1; i < g.first + g.count && g.oneUv; ++i)
      g.oneUv = SameBits(&uvs[size_t(indices[size_t(i)]) * 2], first, 2);
    if (g.oneUv) g.uv = {first[0], first[1]};
  }
  glGenBuffers(6, c.buffers);
  auto fill = [this](GLenum target, GLuint buffer, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
  };
  fill(GL_ARRAY_BUFFER, c.buffers[0], c.moved.data(), shared * 3 * sizeof(float));
  fill(GL_ARRAY_BUFFER, c.buffers[1], c.moved.data() + shared * 3, shared * 3 * sizeof(float));
  fill(GL_ARRAY_BUFFER, c.buffers[2], uvs.data(), uvs.size() * sizeof(float));
  fill(GL_ARRAY_BUFFER, c.buffers[3], joints.data(), joints.size() * sizeof(float));
  fill(GL_ARRAY_BUFFER, c.buffers[4], weights.data(), weights.size() * sizeof(float));
  fill(GL_ELEMENT_ARRAY_BUFFER, c.buffers[5], indices.data(), indices.size() * sizeof(quint32));
}

// A mesh not drawn in a frame may be gone: its copy goes (a mesh drawn
// again is copied again).
void ViewportWidget::PurgeShapes() {
  for (auto it = shapes_.begin(); it != shapes_.end();) {
    if (it->second.seen) {
      it->second.seen = false;
      ++it;
      continue;
    }
    DropShape(it->second);
    it = shapes_.erase(it);
  }
}

void ViewportWidget::Bind(GLuint buffer, int index, int size) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(GLuint(index));
  glVertexAttribPointer(GLuint(index), size, GL_FLOAT, GL_FALSE, 0, nullptr);
}

}  // namespace vexa::qt::kit3d
