// The figures' skeleton and shapes: ellipsoids and tubes carried by one
// bone each, cut into triangles, with the faces other shells cover left out.
#include "figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace figures {

std::vector<Bone> Skeleton() {
  std::vector<Bone> b;
  auto add = [&b](const char* name, int parent, V3 at) {
    b.push_back({name, parent, at});
    return int(b.size()) - 1;
  };
  const int root = add("Root", -1, {0, 0, 0});
  const int pelvis = add("Pelvis", root, {0, 0.53, 0});
  for (int side : {1, -1}) {
    const double s = side;
    const int thigh = add(side > 0 ? "L_Thigh" : "R_Thigh", pelvis, {0.09 * s, 0.50, 0});
    const int calf = add(side > 0 ? "L_Calf" : "R_Calf", thigh, {0.095 * s, 0.28, 0});
    const int foot = add(side > 0 ? "L_Foot" : "R_Foot", calf, {0.10 * s, 0.045, 0.01});
    add(side > 0 ? "L_Toe" : "R_Toe", foot, {0.10 * s, 0.015, -0.09});
  }
  const int spine = add("Spine", pelvis, {0, 0.60, 0});
  const int spine1 = add("Spine1", spine, {0, 0.67, 0});
  const int spine2 = add("Spine2", spine1, {0, 0.73, 0});
  const int spine3 = add("Spine3", spine2, {0, 0.79, 0});
  for (int side : {1, -1}) {
    const double s = side;
    const bool l = side > 0;
    const int clav = add(l ? "L_Clavicle" : "R_Clavicle", spine3, {0.03 * s, 0.82, 0});
    const int upper = add(l ? "L_UpperArm" : "R_UpperArm", clav, {0.18 * s, 0.82, 0});
    const int fore = add(l ? "L_Forearm" : "R_Forearm", upper, {0.21 * s, 0.63, 0});
    const int hand = add(l ? "L_Hand" : "R_Hand", fore, {0.23 * s, 0.46, -0.01});
    const int thumb = add(l ? "L_Thumb1" : "R_Thumb1", hand, {0.225 * s, 0.44, -0.03});
    add(l ? "L_Thumb2" : "R_Thumb2", thumb, {0.225 * s, 0.42, -0.035});
    const int index = add(l ? "L_Index1" : "R_Index1", hand, {0.235 * s, 0.41, -0.02});
    add(l ? "L_Index2" : "R_Index2", index, {0.235 * s, 0.385, -0.02});
    const int middle = add(l ? "L_Middle1" : "R_Middle1", hand, {0.235 * s, 0.405, -0.005});
    add(l ? "L_Middle2" : "R_Middle2", middle, {0.235 * s, 0.38, -0.005});
    add(l ? "L_Pinky1" : "R_Pinky1", hand, {0.235 * s, 0.415, 0.012});
  }
  const int neck = add("Neck", spine3, {0, 0.86, 0});
  const int head = add("Head", neck, {0, 0.905, 0});
  add("Jaw", head, {0, 0.925, -0.03});
  add("L_Eye", head, {0.031, 0.955, -0.075});
  add("R_Eye", head, {-0.031, 0.955, -0.075});
  return b;
}

int BoneOf(const std::vector<Bone>& bones, const std::string& name) {
  for (size_t i = 0; i < bones.size(); ++i)
    if (name == bones[i].name) return int(i);
  std::fprintf(stderr, "no bone %s\n", name.c_str());
  std::exit(1);
}

namespace {

// ------------------------------------------------------------ shapes

}  // namespace

Part Ellipsoid(const std::string& tag, int bone, int group, V3 centre, V3 radii, V3 up) {
  Part p;
  p.tag = tag;
  p.bone = bone;
  p.group = group;
  p.centre = centre;
  const V3 y = Unit(up);
  V3 xx = Unit(Cross(y, {0, 0, -1}));
  if (std::fabs(Dot(y, {0, 0, 1})) > 0.95) xx = {1, 0, 0};
  const V3 zz = Cross(xx, y);
  p.axis[0] = xx * radii.x;
  p.axis[1] = y * radii.y;
  p.axis[2] = zz * radii.z;
  // Small features need fewer faces.
  if (std::max({radii.x, radii.y, radii.z}) < 3) p.rings = 5, p.segments = 8;
  return p;
}

// A limb between two points: an ellipsoid reaching a little past each end.
Part Limb(const std::string& tag, int bone, int group, V3 a, V3 b, double rx, double rz) {
  const V3 d = b - a;
  const double half = std::sqrt(Dot(d, d)) / 2;
  return Ellipsoid(tag, bone, group, (a + b) * 0.5, {rx, half * 1.12, rz}, d);
}

// A point in a part's own axes (which need not be square to each other),
// by Cramer's rule: the unit sphere's point for a point of an ellipsoid.
V3 InAxes(const Part& part, V3 p) {
  const V3 d = p - part.centre, *a = part.axis;
  const double det = Dot(a[0], Cross(a[1], a[2]));
  return {Dot(d, Cross(a[1], a[2])) / det, Dot(a[0], Cross(d, a[2])) / det, Dot(a[0], Cross(a[1], d)) / det};
}

namespace {

using Grid = std::vector<std::vector<Vertex>>;

// The part's vertices, ring by ring: the ellipsoid's rings from pole to
// pole, or the tube's rings along its profile, each closed by a copy of
// its first vertex.
Grid RingsOf(const Part& part) {
  Grid grid;
  if (part.tube.empty()) {
    for (int i = 0; i <= part.rings; ++i) {
      const double lat = kPi * double(i) / part.rings - kPi / 2;
      std::vector<Vertex> row;
      for (int j = 0; j <= part.segments; ++j) {
        const double lon = 2 * kPi * double(j) / part.segments;
        const double cx = std::cos(lat) * std::sin(lon), cy = std::sin(lat), cz = -std::cos(lat) * std::cos(lon);
        Vertex v;
        v.p = part.centre + part.axis[0] * cx + part.axis[1] * cy + part.axis[2] * cz;
        // The normal of an ellipsoid: the unit-sphere normal through the
        // inverse axes.
        auto inv = [](V3 a) { return a * (1 / Dot(a, a)); };
        v.n = Unit(inv(part.axis[0]) * cx + inv(part.axis[1]) * cy + inv(part.axis[2]) * cz);
        row.push_back(v);
      }
      grid.push_back(row);
    }
  } else {
    for (const auto& [h, r] : part.tube) {
      std::vector<Vertex> row;
      for (int j = 0; j <= part.segments; ++j) {
        const double lon = 2 * kPi * double(j) / part.segments;
        Vertex v;
        const V3 out = part.axis[0] * (std::sin(lon) * r) + part.axis[2] * (-std::cos(lon) * r);
        v.p = part.centre + Unit(part.axis[1]) * h + out;
        v.n = Unit(out);
        row.push_back(v);
      }
      grid.push_back(row);
    }
  }
  return grid;
}

// What every vertex of the part carries besides its place: bone, tag,
// centre, texture coordinate and, where the part says so, its shading.
void Label(const Part& part, Grid& grid) {
  for (auto& row : grid)
    for (Vertex& v : row) {
      v.bone = part.bone;
      v.tag = part.tag;
      v.centre = part.centre;
      if (part.shade) v.n = part.shade(v.p, v.n);
      if (part.planarUv) {
        const double rx = std::sqrt(Dot(part.axis[0], part.axis[0])), ry = std::sqrt(Dot(part.axis[1], part.axis[1]));
        v.u = 0.5 + Dot(v.p - part.centre, Unit(part.axis[0])) / (2 * rx);
        v.v = 0.5 - Dot(v.p - part.centre, Unit(part.axis[1])) / (2 * ry);
      } else {
        v.u = part.u;
        v.v = part.v;
      }
    }
}

// Per cell (i, j) of a grid: whether a shell keeps it.
using Cells = std::vector<std::vector<bool>>;

// Clears the cells (i, j) that a shell, the part's axes grown to `grown`
// and cut by `keep`, does not keep over the part: those whose four corners,
// carried out to the shell, it does not all keep (a shell without a cut
// keeps all).
void KeptOver(const Part& part, const Grid& grid, const std::array<V3, 3>& grown, const std::function<bool(V3)>& keep,
              Cells& covered) {
  if (!keep) return;
  const size_t width = grid.empty() ? 0 : grid[0].size();
  auto shellAt = [&](size_t i, size_t j) {
    const V3 t = InAxes(part, grid[i][j].p);
    return part.centre + grown[0] * t.x + grown[1] * t.y + grown[2] * t.z;
  };
  for (size_t i = 0; i + 1 < grid.size(); ++i)
    for (size_t j = 0; j + 1 < width; ++j)
      if (!(keep(shellAt(i, j)) && keep(shellAt(i + 1, j)) && keep(shellAt(i + 1, j + 1)) && keep(shellAt(i, j + 1))))
        covered[i][j] = false;
}

// The cells that every one of the part's own covers keeps (none when it
// has no covers).
Cells OwnCovered(const Part& part, const Grid& grid) {
  Cells covered;
  if (part.covers.empty() || !part.tube.empty()) return covered;
  const size_t width = grid.empty() ? 0 : grid[0].size();
  covered.assign(grid.size(), std::vector<bool>(width, true));
  for (const Part::Cover& cover : part.covers) {
    std::array<V3, 3> grown;
    for (int k = 0; k < 3; ++k)
      grown[size_t(k)] = part.axis[k] * (1 + cover.grow / std::sqrt(Dot(part.axis[k], part.axis[k])));
    KeptOver(part, grid, grown, cover.keep, covered);
  }
  return covered;
}

// A cell is hidden when it and the cells around it are covered, so that
// no edge of a shell lets the eye past it into the opening.
bool HiddenIn(const Cells& covered, size_t rows, size_t width, size_t i, size_t j) {
  if (covered.empty()) return false;
  const size_t cells = width - 1;
  for (size_t ii = i > 0 ? i - 1 : 0; ii <= i + 1 && ii + 1 < rows; ++ii)
    for (size_t dj : {cells - 1, size_t(0), size_t(1)})
      if (!covered[ii][(j + dj) % cells]) return false;
  return true;
}

}  // namespace

// Appends the part's vertices and the corners of its kept triangles: those
// that `keep` lets through and `hidden` (when given) does not claim. With
// `worn`, each kept triangle's covering garments go to `coveredBy` (one bit
// per garment number): those whose shell of the part covers it as the
// part's own covers cover what is left out.
void Triangulate(const Part& part, std::vector<Vertex>& out, std::vector<quint32>& corners,
                 const std::function<bool(V3, V3, V3)>& hidden, const std::vector<Shell>* worn,
                 std::vector<quint64>* coveredBy) {
  Grid grid = RingsOf(part);
  Label(part, grid);
  const quint32 first = quint32(out.size());
  const size_t width = grid.empty() ? 0 : grid[0].size();
  const Cells covered = OwnCovered(part, grid);
  // The cells each worn shell keeps.
  std::vector<Cells> wornCells;
  if (worn && part.tube.empty())
    for (const Shell& s : *worn) {
      wornCells.emplace_back(grid.size(), std::vector<bool>(width, true));
      KeptOver(part, grid, s.axes, s.keep, wornCells.back());
    }
  for (const auto& row : grid) out.insert(out.end(), row.begin(), row.end());
  auto index = [&](size_t i, size_t j) { return first + quint32(i * width + j); };
  for (size_t i = 0; i + 1 < grid.size(); ++i)
    for (size_t j = 0; j + 1 < width; ++j) {
      if (HiddenIn(covered, grid.size(), width, i, j)) continue;
      const std::array<size_t, 4> ii = {i, i + 1, i + 1, i}, jj = {j, j, j + 1, j + 1};
      for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        const Vertex& a = grid[ii[size_t(tri[0])]][jj[size_t(tri[0])]];
        const Vertex& b = grid[ii[size_t(tri[1])]][jj[size_t(tri[1])]];
        const Vertex& c = grid[ii[size_t(tri[2])]][jj[size_t(tri[2])]];
        if (part.keep && !(part.keep(a.p) && part.keep(b.p) && part.keep(c.p))) continue;
        const V3 e = Cross(b.p - a.p, c.p - a.p);
        if (Dot(e, e) < 1e-14) continue;  // a pole's empty corner
        if (hidden && hidden(a.p, b.p, c.p)) continue;
        for (int k : tri) corners.push_back(index(ii[size_t(k)], jj[size_t(k)]));
        if (coveredBy) {
          quint64 by = 0;
          for (size_t k = 0; k < wornCells.size(); ++k)
            if (HiddenIn(wornCells[k], grid.size(), width, i, j)) by |= quint64(1) << (*worn)[k].garment;
          coveredBy->push_back(by);
        }
      }
    }
}

namespace {

// How far the flat faces of an ellipsoid of that many rings and segments
// come in from its round surface at the nearest: the faces enclose the
// ellipsoid shrunk by this factor.
double InnerRadius(int rings, int segments) {
  static std::map<std::pair<int, int>, double> known;
  const auto it = known.find({rings, segments});
  if (it != known.end()) return it->second;
  Part unit;
  unit.axis[0] = {1, 0, 0};
  unit.axis[1] = {0, 1, 0};
  unit.axis[2] = {0, 0, 1};
  unit.rings = rings;
  unit.segments = segments;
  std::vector<Vertex> verts;
  std::vector<quint32> corners;
  Triangulate(unit, verts, corners);
  double inner = 1;
  for (size_t i = 0; i + 2 < corners.size(); i += 3) {
    const V3 a = verts[corners[i]].p, b = verts[corners[i + 1]].p, c = verts[corners[i + 2]].p;
    inner = std::min(inner, std::fabs(Dot(Unit(Cross(b - a, c - a)), a)));
  }
  return known[{rings, segments}] = inner;
}

}  // namespace

// Whether a point lies inside the faces of a closed ellipsoid part, by a
// margin (the share of the faces' nearest distance from the centre).
bool InsideFaces(const Part& part, V3 p, double margin) {
  const V3 t = InAxes(part, p);
  const double r2 = Dot(t, t);
  const double inner = InnerRadius(part.rings, part.segments) * margin;
  return r2 < inner * inner;
}

}  // namespace figures
