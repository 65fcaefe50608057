// Makes the companion scene's two figures and their media: a female
// companion and a male user figure on one skeleton of 41 bones (the head is
// bone 37), each as a main actor with the skeleton and every clip, a body
// with its morph targets and texture groups, and clothing and hair pieces as
// slightly larger shells of the body's parts, all skinned to the same bones;
// the face, body, iris, hair and clothing pictures; the girl and boy
// profiles; a backdrop with its sky; and the default ground's height and
// grass pictures.
//
// Bodies are built from ellipsoids and tubes, each carried by one bone.
// Faces no one sees are left out: those inside another part in every pose
// the figure takes, and skin under clothing the figure always wears. A body
// also lists, run by run, the skin that each garment covers while worn.
// Models are binary glTF 2.0 written byte for byte the same on every run
// (no times, no machine data; the JSON's keys come out sorted).
//
// Usage: vexa_gen_figures <output folder (the shipped tree)>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBoyLift = 7;

struct V3 {
  double x = 0, y = 0, z = 0;
  V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double k) const { return {x * k, y * k, z * k}; }
};
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Unit(V3 v) {
  const double l = std::sqrt(Dot(v, v));
  return l > 1e-12 ? v * (1 / l) : V3{0, 1, 0};
}

// ------------------------------------------------------------ skeleton
//
// Bones in the order the skin lists them (depth first), with their places
// in the rest pose for a figure 1.0 tall. The figure faces -z, towards the
// viewer, so its left hand is at +x.
struct Bone {
  const char* name;
  int parent;
  V3 at;  // world position in the rest pose, for a figure 1.0 tall
};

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

// ------------------------------------------------------------ shapes

// One ellipsoid or tube carried by one bone, with its texture group and the
// cell of the group's picture it shows.
struct Part {
  std::string tag;  // what the morph targets move
  int bone = 0;
  int group = 0;
  double u = 0.5, v = 0.5;  // texture coordinate of every vertex (a colour cell), or
  bool planarUv = false;    // a picture laid over the front
  // Ellipsoid: centre and three half axes; tube: rings from `centre` along
  // axis[1] with radii from the profile.
  V3 centre;
  V3 axis[3];
  std::vector<std::pair<double, double>> tube;  // (height along axis[1], radius factor)
  std::function<bool(V3)> keep;                 // triangles kept (all corners must pass)
  // The normal a vertex is shaded with, from its place and its own normal
  // (none: its own).
  std::function<V3(V3, V3)> shade;
  // Clothing shells of this part, one for each way the figure can be
  // dressed there (each grown by `grow`, cut by its own `keep`): faces that
  // every one of them covers, with a margin, are never seen.
  struct Cover {
    double grow;
    std::function<bool(V3)> keep;
  };
  std::vector<Cover> covers;
  // A wide opening shows the inside of its faces (a skirt seen from
  // below): its group's file material draws both sides. Every other part
  // is closed, or its openings lie against the body it covers, so only the
  // outer sides of its faces show.
  bool open = false;
  // Enough faces for a round look at the scene's size, few enough that a
  // software renderer draws both figures with all their clothes in time.
  int rings = 7, segments = 10;
};

struct Vertex {
  V3 p, n;
  double u, v;
  int bone;
  std::string tag;
  V3 centre;
};

Part Ellipsoid(const std::string& tag, int bone, int group, V3 centre, V3 radii, V3 up = {0, 1, 0}) {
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

// A garment's shell of one part: the part's axes grown, cut by the shell's
// own `keep` (none: all of it), worn by the garment numbered `garment`.
struct Shell {
  int garment = 0;
  std::array<V3, 3> axes;
  std::function<bool(V3)> keep;
};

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

// Appends the part's vertices and the corners of its kept triangles: those
// that `keep` lets through and `hidden` (when given) does not claim. With
// `worn`, each kept triangle's covering garments go to `coveredBy` (one bit
// per garment number): those whose shell of the part covers it as the
// part's own covers cover what is left out.
void Triangulate(const Part& part, std::vector<Vertex>& out, std::vector<quint32>& corners,
                 const std::function<bool(V3, V3, V3)>& hidden = nullptr, const std::vector<Shell>* worn = nullptr,
                 std::vector<quint64>* coveredBy = nullptr) {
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

// A morph target moves vertices by what they are (their tag) and where
// they lie relative to their part's centre.
using Morph = std::function<V3(const Vertex&)>;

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

// Whether a point lies inside the faces of a closed ellipsoid part, by a
// margin (the share of the faces' nearest distance from the centre).
bool InsideFaces(const Part& part, V3 p, double margin = 0.98) {
  const V3 t = InAxes(part, p);
  const double r2 = Dot(t, t);
  const double inner = InnerRadius(part.rings, part.segments) * margin;
  return r2 < inner * inner;
}

// ------------------------------------------------------------ glTF

class Glb {
 public:
  int Add(const std::vector<float>& data, const char* type, int count, bool minmax = false) {
    return AddBytes(reinterpret_cast<const char*>(data.data()), data.size() * 4, 5126, type, count,
                    minmax ? &data : nullptr);
  }
  int AddShorts(const std::vector<quint16>& data, const char* type, int count) {
    return AddBytes(reinterpret_cast<const char*>(data.data()), data.size() * 2, 5123, type, count, nullptr);
  }
  int AddCorners(const std::vector<quint32>& data) {
    return AddBytes(reinterpret_cast<const char*>(data.data()), data.size() * 4, 5125, "SCALAR", int(data.size()),
                    nullptr);
  }
  QJsonArray views, accessors;
  QByteArray bin;

  QByteArray Finish(QJsonObject gltf) {
    while (bin.size() % 4) bin.append('\0');
    gltf["buffers"] = QJsonArray{QJsonObject{{"byteLength", bin.size()}}};
    gltf["bufferViews"] = views;
    gltf["accessors"] = accessors;
    QByteArray json = QJsonDocument(gltf).toJson(QJsonDocument::Compact);
    while (json.size() % 4) json.append(' ');
    QByteArray out;
    auto u32 = [&out](quint32 v) {
      for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
    };
    u32(0x46546C67);
    u32(2);
    u32(quint32(12 + 8 + json.size() + 8 + bin.size()));
    u32(quint32(json.size()));
    u32(0x4E4F534A);
    out += json;
    u32(quint32(bin.size()));
    u32(0x004E4942);
    out += bin;
    return out;
  }

 private:
  int AddBytes(const char* data, size_t bytes, int component, const char* type, int count,
               const std::vector<float>* minmax) {
    while (bin.size() % 4) bin.append('\0');
    views.append(QJsonObject{{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", qint64(bytes)}});
    bin.append(data, qsizetype(bytes));
    QJsonObject a{{"bufferView", views.size() - 1}, {"componentType", component}, {"count", count}, {"type", type}};
    if (minmax) {
      double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
      for (size_t i = 0; i < minmax->size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], double((*minmax)[i]));
        hi[i % 3] = std::max(hi[i % 3], double((*minmax)[i]));
      }
      a["min"] = QJsonArray{float(lo[0]), float(lo[1]), float(lo[2])};
      a["max"] = QJsonArray{float(hi[0]), float(hi[1]), float(hi[2])};
    }
    accessors.append(a);
    return int(accessors.size() - 1);
  }
};

// Quaternions (x, y, z, w).
using Quaternion = std::array<double, 4>;
Quaternion QMul(Quaternion a, Quaternion b) {
  return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
          a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}
Quaternion QConj(Quaternion q) { return {-q[0], -q[1], -q[2], q[3]}; }
V3 QRotate(Quaternion q, V3 v) {
  const V3 u{q[0], q[1], q[2]};
  const V3 t = Cross(u, v) * 2;
  return v + t * q[3] + Cross(u, t);
}

// A quaternion from angles in degrees about x, then y, then z of the
// bone's own axes.
Quaternion Quat(double ax, double ay, double az) {
  auto q = [](V3 axis, double deg) {
    const double h = deg * kPi / 360;
    return Quaternion{axis.x * std::sin(h), axis.y * std::sin(h), axis.z * std::sin(h), std::cos(h)};
  };
  return QMul(QMul(q({0, 1, 0}, ay), q({1, 0, 0}, ax)), q({0, 0, 1}, az));
}

// The head's own axes: x up the neck (so that turning about x turns the
// face from side to side), y towards +x (so that turning about y lifts the
// chin), z towards the face.
const Quaternion kHeadRest = {std::sqrt(0.5), std::sqrt(0.5), 0, 0};

// Rest rotation of each bone in the world: the head's own axes, else none.
Quaternion RestRotation(const std::vector<Bone>& bones, int b) {
  return b == BoneOf(bones, "Head") ? kHeadRest : Quaternion{0, 0, 0, 1};
}

struct Channel {
  int bone;
  std::vector<std::array<double, 3>> angles;  // degrees per key
  std::vector<V3> moves;                      // root offsets per key (root only)
};
struct Clip {
  std::string name;
  int keyframes;  // thirty to a second of file time
  std::vector<Channel> channels;
};

struct Piece {
  std::string file;
  std::vector<Part> parts;
  std::vector<std::string> morphs;  // target names, in order
  bool main = false;                // carries the clips
  bool seeThrough = false;          // drawn blended: faces inside others show
};

// Each bone's own rotation and offset from its parent, as the file holds
// them for the rest pose of a figure `height` tall raised by `lift`.
struct Local {
  std::vector<Quaternion> turn;
  std::vector<V3> offset;
};
Local RestLocal(const std::vector<Bone>& bones, double height, double lift) {
  auto at = [&](int b) { return b >= 0 ? bones[size_t(b)].at * height + V3{0, lift, 0} : V3{}; };
  Local rest{std::vector<Quaternion>(bones.size()), std::vector<V3>(bones.size())};
  for (size_t b = 0; b < bones.size(); ++b) {
    const int p = bones[b].parent;
    const Quaternion parentRot = p >= 0 ? RestRotation(bones, p) : Quaternion{0, 0, 0, 1};
    rest.offset[b] = QRotate(QConj(parentRot), at(int(b)) - at(p));
    rest.turn[b] = QMul(QConj(parentRot), RestRotation(bones, int(b)));
  }
  return rest;
}

// The places of a figure's bones in the poses it takes: every key of every
// clip, and halfway between the first, middle and last keys of any two clips
// (as it blends from one clip into another). Each pose gives every bone its
// rotation and place in the world.
struct Pose {
  std::vector<Quaternion> turn;
  std::vector<V3> at;
};
std::vector<Pose> Poses(const std::vector<Bone>& bones, const std::vector<Clip>& clips, double height, double lift) {
  const size_t n = bones.size();
  auto restAt = [&](size_t b) { return bones[b].at * height + V3{0, lift, 0}; };
  const Local rest = RestLocal(bones, height, lift);
  auto key = [&](const Clip& c, size_t k) {
    Local l = rest;
    for (const Channel& ch : c.channels) {
      const size_t b = size_t(ch.bone);
      const auto& a = ch.angles[std::min(k, ch.angles.size() - 1)];
      l.turn[b] = QMul(rest.turn[b], Quat(a[0], a[1], a[2]));
      if (!ch.moves.empty())
        l.offset[b] = restAt(b) - restAt(size_t(bones[b].parent)) + ch.moves[std::min(k, ch.moves.size() - 1)] * height;
    }
    return l;
  };
  auto world = [&](const Local& l) {
    Pose w{std::vector<Quaternion>(n), std::vector<V3>(n)};
    for (size_t b = 0; b < n; ++b) {  // parents come before their children
      const int p = bones[b].parent;
      w.turn[b] = p >= 0 ? QMul(w.turn[size_t(p)], l.turn[b]) : l.turn[b];
      w.at[b] = p >= 0 ? w.at[size_t(p)] + QRotate(w.turn[size_t(p)], l.offset[b]) : l.offset[b];
    }
    return w;
  };
  std::vector<Pose> poses;
  std::vector<Local> ends;
  for (const Clip& c : clips) {
    const size_t keys = c.channels.empty() ? 1 : c.channels[0].angles.size();
    for (size_t k = 0; k < keys; ++k) poses.push_back(world(key(c, k)));
    for (size_t k : {size_t(0), keys / 2, keys - 1}) ends.push_back(key(c, k));
  }
  for (size_t i = 0; i < ends.size(); ++i)
    for (size_t j = i + 1; j < ends.size(); ++j) {
      Local half = ends[i];
      for (size_t b = 0; b < n; ++b) {
        Quaternion q = ends[j].turn[b];
        double dot = 0;
        for (int c = 0; c < 4; ++c) dot += q[size_t(c)] * half.turn[b][size_t(c)];
        double len = 0;
        for (int c = 0; c < 4; ++c) {
          q[size_t(c)] = half.turn[b][size_t(c)] + (dot < 0 ? -q[size_t(c)] : q[size_t(c)]);
          len += q[size_t(c)] * q[size_t(c)];
        }
        for (double& c : q) c /= std::sqrt(len);
        half.turn[b] = q;
        half.offset[b] = (half.offset[b] + ends[j].offset[b]) * 0.5;
      }
      poses.push_back(world(half));
    }
  return poses;
}

// The morph targets of its piece that move a part, in the piece's order.
std::vector<std::string> MovedBy(const Part& p, const Piece& of, const std::map<std::string, Morph>& morphs) {
  std::vector<Vertex> verts;
  std::vector<quint32> corners;
  Triangulate(p, verts, corners);
  std::vector<std::string> moving;
  for (const std::string& m : of.morphs) {
    const auto it = morphs.find(m);
    if (it == morphs.end()) continue;
    for (const Vertex& v : verts) {
      const V3 d = it->second(v) - v.p;
      if (Dot(d, d) > 1e-18) {
        moving.push_back(m);
        break;
      }
    }
  }
  return moving;
}

// Whether no morph target of its piece moves a part.
bool Still(const Part& p, const Piece& of, const std::map<std::string, Morph>& morphs) {
  return MovedBy(p, of, morphs).empty();
}

// A garment that covers a run, with the morph targets of its own that must
// be at rest (weight 0) for its shells to lie where they were measured.
struct Wearer {
  std::string file;
  std::vector<std::string> still;
  bool operator==(const Wearer& o) const { return file == o.file && still == o.still; }
};

// How far a shell lies out from what it covers, at the least, on every
// axis: so far that the depths of the two are told apart at the distances
// the scene is seen from, so that leaving out what it covers shows what the
// depth test shows.
constexpr double kShellApart = 0.3;

// For each part of a piece (a body, or a garment made of shells of the
// body's parts), the shells over it that the figure's other garments have:
// a garment's part made from the same part of the body (same tag, bone,
// centre and faces), grown on every axis by kShellApart more. They are
// measured as the files hold them: a morph target of the garment that
// moves such a shell must be at rest for it to cover, as must those of the
// piece that move the part. Wearers are numbered by their place among
// those that have any shell (`wearers`).
std::vector<std::vector<Shell>> ShellsOf(const Piece& piece, const std::vector<const Piece*>& garments,
                                         const std::map<std::string, Morph>& morphs, std::vector<Wearer>& wearers) {
  std::vector<std::vector<Shell>> shells(piece.parts.size());
  wearers.clear();
  auto length = [](V3 a) { return std::sqrt(Dot(a, a)); };
  for (const Piece* g : garments)
    for (const Part& s : g->parts) {
      if (!s.tube.empty()) continue;
      for (size_t i = 0; i < piece.parts.size(); ++i) {
        const Part& p = piece.parts[i];
        if (!p.tube.empty() || s.tag != p.tag || s.bone != p.bone || s.rings != p.rings || s.segments != p.segments)
          continue;
        const V3 d = s.centre - p.centre;
        if (Dot(d, d) != 0) continue;
        bool grown = true;
        for (int k = 0; k < 3; ++k) grown = grown && length(s.axis[k]) >= length(p.axis[k]) + kShellApart;
        if (!grown) continue;
        const Wearer w{g->file, MovedBy(s, *g, morphs)};
        auto at = std::find(wearers.begin(), wearers.end(), w);
        if (at == wearers.end()) {
          if (wearers.size() >= 64) return shells;  // one bit per wearer
          at = wearers.insert(wearers.end(), w);
        }
        shells[i].push_back({int(at - wearers.begin()), {s.axis[0], s.axis[1], s.axis[2]}, s.keep});
      }
    }
  return shells;
}

// Whether a part is a closed ellipsoid: its cut keeps every face.
bool Closed(const Part& p) {
  std::vector<Vertex> verts;
  std::vector<quint32> kept, all;
  Triangulate(p, verts, kept);
  Part whole = p;
  whole.keep = nullptr;
  Triangulate(whole, verts, all);
  return p.tube.empty() && kept.size() == all.size();
}

// A point of a part carried by bone `mine`, in a pose, seen from the rest
// place of another bone.
using SeenFrom = std::function<V3(const Pose&, int, V3)>;

// Whether a triangle lies inside one of the `rigid` parts (which keep
// their place to it), or inside one of the `moving` parts in every pose,
// by a wider margin.
std::function<bool(V3, V3, V3)> BuriedIn(const std::vector<const Part*>& rigid, const std::vector<const Part*>& moving,
                                         const std::shared_ptr<const std::vector<Pose>>& poses,
                                         const SeenFrom& seenFrom) {
  return [rigid, moving, poses, seenFrom](V3 a, V3 b, V3 c) {
    for (const Part* p : rigid)
      if (InsideFaces(*p, a) && InsideFaces(*p, b) && InsideFaces(*p, c)) return true;
    for (const Part* p : moving) {
      // Wider, for the way between the poses looked at: a joint turning
      // swings a corner along an arc, a little outside the straight line.
      constexpr double kMargin = 0.94;
      auto inside = [&](const Pose* pose) {
        for (V3 corner : {a, b, c})
          if (!InsideFaces(*p, pose ? seenFrom(*pose, p->bone, corner) : corner, kMargin)) return false;
        return true;
      };
      if (!inside(nullptr)) continue;
      bool always = true;
      for (const Pose& pose : *poses)
        if (!inside(&pose)) {
          always = false;
          break;
        }
      if (always) return true;
    }
    return false;
  };
}

// For each bone, the bone whose place it keeps: itself when it turns (in a
// clip, or the head with its look at the camera), else its parent's.
std::vector<int> Carriers(const std::vector<Bone>& bones, const std::vector<Clip>& clips) {
  std::vector<bool> turned(bones.size(), false);
  turned[size_t(BoneOf(bones, "Head"))] = true;  // the look at the camera
  for (const Clip& c : clips)
    for (const Channel& ch : c.channels) turned[size_t(ch.bone)] = true;
  std::vector<int> carrier(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    int b = int(i);
    while (!turned[size_t(b)] && bones[size_t(b)].parent >= 0) b = bones[size_t(b)].parent;
    carrier[i] = b;
  }
  return carrier;
}

// For each part of a piece, what claims its faces that lie inside another
// part: a closed ellipsoid of the same piece that no morph target changes.
// When the two bones keep their places to each other in every clip (joined
// only through bones that no clip turns) such faces are never seen; else
// they must stay inside, by a wider margin, in every pose the figure takes.
// Parts of the head, which turns to look at the camera, are only matched
// with parts that turn with it. Faces of parts that morph targets move stay,
// as do all faces of a piece drawn see-through. The parts of `base` (the
// figure's body, drawn whatever the figure wears) hide faces too, but not
// those whose own faces clothing covers.
std::vector<std::function<bool(V3, V3, V3)>> BuriedFaces(const Piece& piece, const Piece* base,
                                                         const std::vector<Bone>& bones,
                                                         const std::map<std::string, Morph>& morphs,
                                                         const std::vector<Clip>& clips, double height, double lift) {
  const size_t n = piece.parts.size();
  std::vector<std::function<bool(V3, V3, V3)>> hidden(n);
  if (piece.seeThrough) return hidden;
  const int head = BoneOf(bones, "Head");
  const std::vector<int> carrier = Carriers(bones, clips);
  std::vector<bool> mineStill(n);
  std::vector<const Part*> hiding;  // the parts that may hide faces, and the piece's own
  for (size_t i = 0; i < n; ++i) {
    mineStill[i] = Still(piece.parts[i], piece, morphs);
    if (mineStill[i] && Closed(piece.parts[i])) hiding.push_back(&piece.parts[i]);
  }
  if (base && base != &piece)
    for (const Part& p : base->parts)
      if (p.covers.empty() && Still(p, *base, morphs) && Closed(p)) hiding.push_back(&p);
  auto poses = std::make_shared<const std::vector<Pose>>(Poses(bones, clips, height, lift));
  for (size_t i = 0; i < n; ++i) {
    if (!mineStill[i]) continue;
    const int mine = piece.parts[i].bone;
    std::vector<const Part*> rigid, moving;
    for (const Part* k : hiding) {
      if (k == &piece.parts[i]) continue;
      const int other = k->bone;
      if (carrier[size_t(other)] == carrier[size_t(mine)])
        rigid.push_back(k);
      else if (carrier[size_t(other)] != head && carrier[size_t(mine)] != head)
        moving.push_back(k);
    }
    if (rigid.empty() && moving.empty()) continue;
    const Quaternion mineRest = RestRotation(bones, mine);
    const V3 mineAt = bones[size_t(mine)].at * height + V3{0, lift, 0};
    auto seenFrom = [=, &bones](const Pose& pose, int other, V3 p) {
      const V3 posed = pose.at[size_t(mine)] + QRotate(pose.turn[size_t(mine)], QRotate(QConj(mineRest), p - mineAt));
      return bones[size_t(other)].at * height + V3{0, lift, 0} +
             QRotate(RestRotation(bones, other),
                     QRotate(QConj(pose.turn[size_t(other)]), posed - pose.at[size_t(other)]));
    };
    hidden[i] = BuriedIn(rigid, moving, poses, seenFrom);
  }
  return hidden;
}

// The skeleton's nodes, each bone's rest turn and offset from its parent,
// and the skin's inverse bind matrices (the accessor returned).
int SkinNodes(const std::vector<Bone>& bones, double height, double lift, Glb& glb, QJsonArray& nodes) {
  auto at = [&](int b) { return bones[size_t(b)].at * height + V3{0, lift, 0}; };
  const Local rest = RestLocal(bones, height, lift);
  std::vector<float> ibm;
  for (size_t b = 0; b < bones.size(); ++b) {
    const V3 offset = rest.offset[b];
    const Quaternion& turn = rest.turn[b];
    QJsonObject n{{"name", bones[b].name},
                  {"translation", QJsonArray{float(offset.x), float(offset.y), float(offset.z)}},
                  {"rotation", QJsonArray{float(turn[0]), float(turn[1]), float(turn[2]), float(turn[3])}}};
    QJsonArray children;
    for (size_t c = 0; c < bones.size(); ++c)
      if (bones[c].parent == int(b)) children.append(int(c));
    if (!children.isEmpty()) n["children"] = children;
    nodes.append(n);
    // The inverse of the bone's rest placement in the world.
    const Quaternion r = QConj(RestRotation(bones, int(b)));
    const V3 t = QRotate(r, at(int(b))) * -1.0;
    const V3 cx = QRotate(r, {1, 0, 0}), cy = QRotate(r, {0, 1, 0}), cz = QRotate(r, {0, 0, 1});
    for (V3 c : {cx, cy, cz}) ibm.insert(ibm.end(), {float(c.x), float(c.y), float(c.z), 0});
    ibm.insert(ibm.end(), {float(t.x), float(t.y), float(t.z), 1});
  }
  return glb.Add(ibm, "MAT4", int(bones.size()));
}

// A piece's parts by group, each group one mesh: the vertices and kept
// triangles, whether it has a wide opening, and per triangle the wearers
// covering it (one bit each) and, when any does, the morph targets of the
// piece that move its part (an index into `stills`, whose first is none).
struct PieceGroups {
  std::map<int, std::vector<Vertex>> verts;
  std::map<int, std::vector<quint32>> corners;
  std::map<int, bool> open;
  std::map<int, std::vector<quint64>> coveredBy;
  std::map<int, std::vector<size_t>> stillOf;
  std::vector<std::vector<std::string>> stills{1};
  std::vector<Wearer> wearers;
  std::map<int, QJsonArray> runs;  // the covered runs, as the mesh's extras list them
};

PieceGroups GroupParts(const Piece& piece, const std::vector<std::function<bool(V3, V3, V3)>>& hidden,
                       const std::vector<const Piece*>& garments, const std::map<std::string, Morph>& morphs) {
  PieceGroups out;
  const std::vector<std::vector<Shell>> shells = ShellsOf(piece, garments, morphs, out.wearers);
  for (size_t i = 0; i < piece.parts.size(); ++i) {
    const int g = piece.parts[i].group;
    Triangulate(piece.parts[i], out.verts[g], out.corners[g], hidden[i], &shells[i], &out.coveredBy[g]);
    out.open[g] = out.open[g] || piece.parts[i].open;
    size_t still = 0;
    if (!shells[i].empty()) {
      const std::vector<std::string> moving = MovedBy(piece.parts[i], piece, morphs);
      still = size_t(std::find(out.stills.begin(), out.stills.end(), moving) - out.stills.begin());
      if (still == out.stills.size()) out.stills.push_back(moving);
    }
    out.stillOf[g].resize(out.coveredBy[g].size(), still);
  }
  return out;
}

QJsonArray NameList(const std::vector<std::string>& names) {
  QJsonArray a;
  for (const std::string& n : names) a.append(QString::fromStdString(n));
  return a;
}

// The triangles of each group in runs of the same covering wearers and
// morph targets at rest, those no garment covers first, each run in the
// order made.
void SortIntoRuns(PieceGroups& pg, const std::map<std::string, size_t>& triangles) {
  for (auto& [group, by] : pg.coveredBy) {
    std::vector<quint32>& c = pg.corners[group];
    const std::vector<size_t>& still = pg.stillOf[group];
    auto key = [&by = by, &still](size_t t) { return std::pair(by[t] ? still[t] : 0, by[t]); };
    std::vector<size_t> order(by.size());
    for (size_t t = 0; t < order.size(); ++t) order[t] = t;
    std::stable_sort(order.begin(), order.end(), [&key](size_t a, size_t b) { return key(a) < key(b); });
    std::vector<quint32> sorted;
    sorted.reserve(c.size());
    for (size_t t : order) sorted.insert(sorted.end(), {c[t * 3], c[t * 3 + 1], c[t * 3 + 2]});
    c = std::move(sorted);
    for (size_t at = 0; at < order.size();) {
      const auto [stillIndex, mask] = key(order[at]);
      size_t end = at;
      while (end < order.size() && key(order[end]) == key(order[at])) ++end;
      if (mask) {
        QJsonArray names;
        for (size_t k = 0; k < pg.wearers.size(); ++k)
          if (mask >> k & 1) {
            const Wearer& w = pg.wearers[k];
            QJsonObject o{{"name", QString::fromStdString(w.file)}, {"triangles", qint64(triangles.at(w.file))}};
            if (!w.still.empty()) o["still"] = NameList(w.still);
            names.append(o);
          }
        QJsonObject run{{"first", qint64(at)}, {"count", qint64(end - at)}, {"by", names}};
        if (!pg.stills[stillIndex].empty()) run["still"] = NameList(pg.stills[stillIndex]);
        pg.runs[group].append(run);
      }
      at = end;
    }
  }
}

// How a morph target moves a vertex.
std::array<float, 3> Delta(const std::map<std::string, Morph>& morphs, const std::string& m, const Vertex& v) {
  const auto it = morphs.find(m);
  const V3 moved = it == morphs.end() ? v.p : it->second(v);
  return std::array<float, 3>{float(moved.x - v.p.x), float(moved.y - v.p.y), float(moved.z - v.p.z)};
}

// Only the vertices a kept triangle uses, in their order, and each once:
// the poles' and seams' copies of a vertex, whose values differ by
// rounding at most, become one. The corners are renumbered.
std::vector<Vertex> UsedOnce(const Piece& piece, const std::map<std::string, Morph>& morphs,
                             const std::vector<Vertex>& all, std::vector<quint32>& corners) {
  std::vector<bool> used(all.size(), false);
  for (quint32 c : corners) used[c] = true;
  std::vector<quint32> renumber(all.size(), ~0u);
  std::map<std::vector<double>, quint32> known;
  std::vector<Vertex> verts;
  for (size_t i = 0; i < all.size(); ++i) {
    if (!used[i]) continue;
    const Vertex& v = all[i];
    std::vector<double> values;
    for (double x : {v.p.x, v.p.y, v.p.z, v.n.x, v.n.y, v.n.z, v.u, v.v, double(v.bone)})
      values.push_back(std::nearbyint(x * 1e5));
    for (const std::string& m : piece.morphs)
      for (float d : Delta(morphs, m, v)) values.push_back(std::nearbyint(double(d) * 1e5));
    const auto [at, added] = known.emplace(values, quint32(verts.size()));
    if (added) verts.push_back(v);
    renumber[i] = at->second;
  }
  for (quint32& c : corners) c = renumber[c];
  return verts;
}

// The group's mesh, with its morph targets and covered runs, and the node
// that draws it.
void AddGroupMesh(const Piece& piece, const std::map<std::string, Morph>& morphs, int group, PieceGroups& pg, Glb& glb,
                  QJsonArray& nodes, QJsonArray& meshes, QJsonArray& sceneNodes) {
  const std::vector<Vertex> verts = UsedOnce(piece, morphs, pg.verts[group], pg.corners[group]);
  std::vector<float> pos, nor, uv, wts;
  std::vector<quint16> jts;
  for (const Vertex& v : verts) {
    pos.insert(pos.end(), {float(v.p.x), float(v.p.y), float(v.p.z)});
    nor.insert(nor.end(), {float(v.n.x), float(v.n.y), float(v.n.z)});
    uv.insert(uv.end(), {float(v.u), float(v.v)});
    jts.insert(jts.end(), {quint16(v.bone), 0, 0, 0});
    wts.insert(wts.end(), {1, 0, 0, 0});
  }
  const int count = int(verts.size());
  QJsonObject attributes{{"POSITION", glb.Add(pos, "VEC3", count, true)},
                         {"NORMAL", glb.Add(nor, "VEC3", count)},
                         {"TEXCOORD_0", glb.Add(uv, "VEC2", count)},
                         {"JOINTS_0", glb.AddShorts(jts, "VEC4", count)},
                         {"WEIGHTS_0", glb.Add(wts, "VEC4", count)}};
  QJsonArray targets, names, weights;
  for (const std::string& m : piece.morphs) {
    std::vector<float> moves;
    for (const Vertex& v : verts)
      for (float d : Delta(morphs, m, v)) moves.push_back(d);
    targets.append(QJsonObject{{"POSITION", glb.Add(moves, "VEC3", count, true)}});
    names.append(QString::fromStdString(m));
    weights.append(0);
  }
  const QString name = QString::fromStdString(piece.file) + QString::number(group);
  QJsonObject primitive{{"attributes", attributes},
                        {"mode", 4},
                        {"indices", glb.AddCorners(pg.corners[group])},
                        {"material", pg.open[group] ? 1 : 0}};
  QJsonObject mesh{{"name", name}};
  QJsonObject extras;
  if (!targets.isEmpty()) {
    primitive["targets"] = targets;
    mesh["weights"] = weights;
    extras["targetNames"] = names;
  }
  if (!pg.runs[group].isEmpty()) extras["coveredBy"] = pg.runs[group];
  if (!extras.isEmpty()) mesh["extras"] = extras;
  mesh["primitives"] = QJsonArray{primitive};
  sceneNodes.append(nodes.size());
  nodes.append(QJsonObject{{"name", name}, {"mesh", meshes.size()}, {"skin", 0}});
  meshes.append(mesh);
}

// The clips as glTF animations of the bones' rotations (and the root's
// moves), keyed thirty times to a second of file time.
QJsonArray Animations(const std::vector<Bone>& bones, const std::vector<Clip>& clips, double height, double lift,
                      Glb& glb) {
  auto at = [&](int b) { return bones[size_t(b)].at * height + V3{0, lift, 0}; };
  const std::vector<Quaternion> localRot = RestLocal(bones, height, lift).turn;
  QJsonArray animations;
  for (const Clip& clip : clips) {
    QJsonArray channels, samplers;
    std::vector<float> times;
    const size_t keys = clip.channels.empty() ? 2 : clip.channels[0].angles.size();
    for (size_t k = 0; k < keys; ++k) times.push_back(float(double(k) * clip.keyframes / double(keys - 1) / 30.0));
    std::vector<float> span{times.front(), times.back()};
    const int input = glb.Add(times, "SCALAR", int(times.size()));
    QJsonObject a = glb.accessors[input].toObject();
    a["min"] = QJsonArray{span[0]};
    a["max"] = QJsonArray{span[1]};
    glb.accessors[input] = a;
    for (const Channel& ch : clip.channels) {
      std::vector<float> rot;
      for (const auto& angle : ch.angles) {
        const Quaternion q = QMul(localRot[size_t(ch.bone)], Quat(angle[0], angle[1], angle[2]));
        rot.insert(rot.end(), {float(q[0]), float(q[1]), float(q[2]), float(q[3])});
      }
      samplers.append(QJsonObject{{"input", input}, {"output", glb.Add(rot, "VEC4", int(ch.angles.size()))}});
      channels.append(QJsonObject{{"sampler", samplers.size() - 1},
                                  {"target", QJsonObject{{"node", ch.bone}, {"path", "rotation"}}}});
      if (ch.moves.empty()) continue;
      std::vector<float> tr;
      const V3 base = at(ch.bone) - (bones[size_t(ch.bone)].parent >= 0 ? at(bones[size_t(ch.bone)].parent) : V3{});
      for (const V3& m : ch.moves)
        tr.insert(tr.end(), {float(base.x + m.x * height), float(base.y + m.y * height), float(base.z + m.z * height)});
      samplers.append(QJsonObject{{"input", input}, {"output", glb.Add(tr, "VEC3", int(ch.moves.size()))}});
      channels.append(QJsonObject{{"sampler", samplers.size() - 1},
                                  {"target", QJsonObject{{"node", ch.bone}, {"path", "translation"}}}});
    }
    animations.append(
        QJsonObject{{"name", QString::fromStdString(clip.name)}, {"channels", channels}, {"samplers", samplers}});
  }
  return animations;
}

// `lift` raises the whole figure above its own origin (negative: below).
// `base` is the figure's body, which is drawn whatever it wears.
// A piece also says which of its triangles each garment among `garments`
// covers (the body's skin, or a garment worn under another): triangles
// that the same garments cover follow each other in its groups, and each
// such run is listed in the group's mesh extras under "coveredBy" (first
// triangle, count, the morph targets of the piece that must be at rest,
// and the garments, each by name, the number of triangles its file has, as
// `triangles` gives it, so that a garment's file made otherwise covers
// nothing, and the morph targets of its own that must be at rest): a
// renderer may leave a run out while one of them is worn and hides what
// lies behind it. `written` receives the number of triangles written.
QByteArray WritePiece(const Piece& piece, const Piece* base, const std::vector<Bone>& bones, double height, double lift,
                      const std::map<std::string, Morph>& morphs, const std::vector<Clip>& clips,
                      const std::vector<const Piece*>& garments, const std::map<std::string, size_t>& triangles,
                      size_t& written) {
  Glb glb;
  QJsonArray nodes;
  const int skinIbm = SkinNodes(bones, height, lift, glb, nodes);
  PieceGroups pg = GroupParts(piece, BuriedFaces(piece, base, bones, morphs, clips, height, lift), garments, morphs);
  SortIntoRuns(pg, triangles);
  QJsonArray meshes, sceneNodes{0};
  written = 0;
  for (const auto& [group, all] : pg.verts) {
    written += pg.corners[group].size() / 3;
    AddGroupMesh(piece, morphs, group, pg, glb, nodes, meshes, sceneNodes);
  }
  QJsonArray joints;
  for (size_t b = 0; b < bones.size(); ++b) joints.append(int(b));
  QJsonObject gltf{{"asset", QJsonObject{{"version", "2.0"}, {"generator", "vexa_gen_figures"}}},
                   {"scene", 0},
                   {"scenes", QJsonArray{QJsonObject{{"nodes", sceneNodes}}}},
                   {"nodes", nodes},
                   {"meshes", meshes},
                   {"materials", QJsonArray{QJsonObject{{"doubleSided", false}}, QJsonObject{{"doubleSided", true}}}},
                   {"skins", QJsonArray{QJsonObject{{"joints", joints}, {"inverseBindMatrices", skinIbm}}}}};
  if (piece.main) gltf["animations"] = Animations(bones, clips, height, lift, glb);
  return glb.Finish(gltf);
}

// ------------------------------------------------------------ clips

struct Motion {
  const char* bone;
  std::function<std::array<double, 3>(double)> angles;  // by keyframe
};
using Angles = std::array<double, 3>;

// A clip: keys every two keyframes; the breath runs through all of them
// (one breath in sixteen keyframes), the rest is the clip's own. Motions
// of one bone add up.
Clip MakeClip(const std::vector<Bone>& bones, const std::string& name, int keyframes, std::vector<Motion> motions,
              const std::function<V3(double)>& rootMove = nullptr) {
  auto b = [&bones](const char* n) { return BoneOf(bones, n); };
  Clip c{name, keyframes, {}};
  const int keys = keyframes / 2 + 1;
  auto breath = [](double k) { return std::sin(2 * kPi * k / 16); };
  motions.push_back({"Spine2", [breath](double k) { return Angles{-1.2 * breath(k), 0, 0}; }});
  motions.push_back({"L_Clavicle", [breath](double k) { return Angles{0, 0, 1.5 * breath(k)}; }});
  motions.push_back({"R_Clavicle", [breath](double k) { return Angles{0, 0, -1.5 * breath(k)}; }});
  std::map<int, Channel> byBone;
  for (const Motion& m : motions) {
    Channel& ch = byBone[b(m.bone)];
    ch.bone = b(m.bone);
    ch.angles.resize(size_t(keys), {0, 0, 0});
    for (int k = 0; k < keys; ++k) {
      const auto a = m.angles(2.0 * k);
      for (int i = 0; i < 3; ++i) ch.angles[size_t(k)][size_t(i)] += a[size_t(i)];
    }
  }
  if (rootMove) {
    Channel& ch = byBone[b("Pelvis")];
    ch.bone = b("Pelvis");
    ch.angles.resize(size_t(keys), {0, 0, 0});
    for (int k = 0; k < keys; ++k) ch.moves.push_back(rootMove(2.0 * k));
  }
  for (auto& [bone, ch] : byBone) c.channels.push_back(ch);
  return c;
}

double Wave(double k, double period, double phase = 0) { return std::sin(2 * kPi * (k / period + phase)); }

std::vector<Motion> ArmsDown(double sway) {
  return std::vector<Motion>{
      {"L_UpperArm",
       [sway](double) {
         return Angles{0, 0, 8 + sway};
       }},
      {"R_UpperArm",
       [sway](double) {
         return Angles{0, 0, -8 - sway};
       }},
      {"L_Forearm",
       [](double) {
         return Angles{12, 0, 0};
       }},
      {"R_Forearm",
       [](double) {
         return Angles{12, 0, 0};
       }},
  };
}

// The two idles and the three talk clips.
void StandingClips(const std::vector<Bone>& bones, std::vector<Clip>& clips) {
  {
    auto m = ArmsDown(0);
    m.push_back({"Pelvis", [](double k) { return Angles{0, 0, 2 * Wave(k, 64)}; }});
    m.push_back({"Spine", [](double k) { return Angles{0, 0, -2 * Wave(k, 64)}; }});
    m.push_back({"Neck", [](double k) { return Angles{2 * Wave(k, 32), 0, 0}; }});
    clips.push_back(MakeClip(bones, "TalkAnim1-Idle1", 64, m));
  }
  {
    auto m = ArmsDown(3);
    m.push_back({"Spine1", [](double k) { return Angles{0, 4 * Wave(k, 64), 0}; }});
    m.push_back({"L_Thigh", [](double) { return Angles{-3, 0, 2}; }});
    m.push_back({"L_Calf", [](double) { return Angles{-6, 0, 0}; }});
    m.push_back({"Neck", [](double k) { return Angles{0, 0, 3 * Wave(k, 64, 0.25)}; }});
    clips.push_back(MakeClip(bones, "TalkAnim1-Idle2", 64, m));
  }
  // Talk: the forearms lift and the hands turn with the words.
  for (int t = 1; t <= 3; ++t) {
    auto m = ArmsDown(0);
    const double lift = 20 + 12 * t, period = 12 + 4 * t;
    m.push_back({t == 2 ? "L_Forearm" : "R_Forearm", [=](double k) {
                   return Angles{lift * std::sin(kPi * k / 48) * (0.7 + 0.3 * Wave(k, period)), 0, 0};
                 }});
    if (t != 1)
      m.push_back({t == 2 ? "R_Forearm" : "L_Forearm", [=](double k) {
                     return Angles{lift * 0.6 * std::sin(kPi * k / 48) * (0.7 + 0.3 * Wave(k, period, 0.5)), 0, 0};
                   }});
    m.push_back({t == 2 ? "L_Hand" : "R_Hand", [=](double k) { return Angles{0, 30 * Wave(k, period), 0}; }});
    m.push_back({"Neck", [=](double k) { return Angles{4 * Wave(k, period / 2), 3 * Wave(k, period, 0.3), 0}; }});
    m.push_back({"Spine2", [=](double k) { return Angles{0, 4 * Wave(k, period * 2), 0}; }});
    clips.push_back(MakeClip(bones, "TalkAnim1-" + std::to_string(t), 48, m));
  }
}

// Sitting on the ground, knees up.
void SittingClips(const std::vector<Bone>& bones, std::vector<Clip>& clips) {
  auto seated = [&](double legs, double lean) {
    return std::vector<Motion>{
        {"L_Thigh",
         [=](double) {
           return Angles{80 * legs, 0, 4 * legs};
         }},
        {"R_Thigh",
         [=](double) {
           return Angles{80 * legs, 0, -4 * legs};
         }},
        {"L_Calf",
         [=](double) {
           return Angles{-100 * legs, 0, 0};
         }},
        {"R_Calf",
         [=](double) {
           return Angles{-100 * legs, 0, 0};
         }},
        {"L_UpperArm",
         [=](double) {
           return Angles{-20 * legs, 0, 12};
         }},
        {"R_UpperArm",
         [=](double) {
           return Angles{-20 * legs, 0, -12};
         }},
        {"Spine",
         [=](double) {
           return Angles{lean, 0, 0};
         }},
    };
  };
  auto sitDrop = [](double amount) { return [amount](double) { return V3{0, -0.33 * amount, 0.05 * amount}; }; };
  clips.push_back(MakeClip(bones, "SitDown1", 48, seated(1, 0), [](double k) {
    return V3{0, -0.33 * std::min(1.0, k / 40), 0.05 * std::min(1.0, k / 40)};
  }));
  clips.push_back(MakeClip(bones, "SitDown1-Idle", 64, seated(1, 4), sitDrop(1)));
  clips.push_back(MakeClip(bones, "SitDown1B-Idle", 64, seated(1, -3), sitDrop(1)));
  clips.push_back(MakeClip(bones, "SitDown2-Idle", 64, seated(0.9, 8), sitDrop(0.95)));
}

// Every clip, the starting talk clip first, so that an actor starts in it.
std::vector<Clip> Clips(const std::vector<Bone>& bones) {
  std::vector<Clip> clips;
  StandingClips(bones, clips);
  SittingClips(bones, clips);
  std::vector<Clip> ordered;
  for (const char* n : {"TalkAnim1-1", "TalkAnim1-2", "TalkAnim1-3", "TalkAnim1-Idle1", "TalkAnim1-Idle2", "SitDown1",
                        "SitDown1-Idle", "SitDown1B-Idle", "SitDown2-Idle"})
    for (const Clip& c : clips)
      if (c.name == n) ordered.push_back(c);
  return ordered;
}

// ------------------------------------------------------------ pictures

bool Save(const QImage& image, const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  return image.save(path, nullptr, 92);
}

// A colour atlas: 8 x 8 cells of 16 pixels, cell (i, j) at texture
// coordinate ((i + 0.5) / 8, (j + 0.5) / 8).
QImage Atlas(const std::map<std::pair<int, int>, QColor>& cells, QColor fill) {
  QImage img(128, 128, QImage::Format_RGB32);
  img.fill(fill);
  QPainter p(&img);
  for (const auto& [at, colour] : cells) p.fillRect(at.first * 16, at.second * 16, 16, 16, colour);
  return img;
}
double CellU(int i) { return (i + 0.5) / 8; }

// A part with fewer faces: fingers, nails, ears and beads are a few pixels
// across even close up, where their outline shows no more faces than this.
Part Coarse(Part p, int rings, int segments) {
  p.rings = rings;
  p.segments = segments;
  return p;
}

// ------------------------------------------------------------ figures

// Cells of the face and body pictures.
enum Cell { Skin, Lips, Brow, EyeWhite, Iris, MouthInside, Teeth, Nail, Shade };

std::pair<int, int> CellAt(Cell c) {
  static const std::map<Cell, std::pair<int, int>> cells = {{Skin, {0, 0}},     {Lips, {1, 0}}, {Brow, {2, 0}},
                                                            {EyeWhite, {3, 0}}, {Iris, {4, 0}}, {MouthInside, {5, 0}},
                                                            {Teeth, {6, 0}},    {Nail, {7, 0}}, {Shade, {0, 1}}};
  return cells.at(c);
}

Part WithCell(Part p, Cell c) {
  p.u = CellU(CellAt(c).first);
  p.v = CellU(CellAt(c).second);
  return p;
}

// A figure `h` tall, raised by `lift`: its bones and their places.
struct Figure {
  const std::vector<Bone>& bones;
  double h, lift;
  int B(const char* n) const { return BoneOf(bones, n); }
  V3 At(const char* n) const { return bones[size_t(B(n))].at * h + V3{0, lift, 0}; }
};

// Legs, feet and toes, with knee joints.
void Legs(const Figure& f, bool female, std::vector<Part>& parts) {
  const double h = f.h, w = female ? 0.94 : 1.06;
  for (const char* s : {"L_", "R_"}) {
    auto n = [s](const char* x) { return std::string(s) + x; };
    const std::string thigh = n("Thigh"), calf = n("Calf"), foot = n("Foot"), toe = n("Toe");
    auto limb = [&](const char* tag, const std::string& bone, const std::string& to, double rx, double rz) {
      parts.push_back(WithCell(
          Limb(tag, f.B(bone.c_str()), 0, f.At(bone.c_str()), f.At(to.c_str()), rx * w * h, rz * w * h), Skin));
    };
    limb("thigh", thigh, calf, female ? 0.058 : 0.056, 0.06);
    limb("calf", calf, foot, 0.038, 0.042);
    parts.push_back(WithCell(Ellipsoid("foot", f.B(foot.c_str()), 0, f.At(foot.c_str()) + V3{0, -0.02 * h, -0.035 * h},
                                       {0.03 * h, 0.022 * h, 0.065 * h}),
                             Skin));
    parts.push_back(
        WithCell(Coarse(Ellipsoid("toenail", f.B(toe.c_str()), 5, f.At(toe.c_str()) + V3{0, 0.002 * h, -0.012 * h},
                                  {0.02 * h, 0.008 * h, 0.012 * h}),
                        4, 6),
                 Nail));
    parts.push_back(
        WithCell(Ellipsoid("knee", f.B(calf.c_str()), 0, f.At(calf.c_str()), V3{0.043, 0.045, 0.045} * h * w), Skin));
  }
}

// Hips, waist, chest and shoulders.
void Torso(const Figure& f, bool female, std::vector<Part>& parts) {
  const double h = f.h, w = female ? 0.94 : 1.06;
  auto skin = [&](const char* tag, const char* bone, V3 centre, V3 radii) {
    parts.push_back(WithCell(Ellipsoid(tag, f.B(bone), 0, centre, radii), Skin));
  };
  skin("hips", "Pelvis", f.At("Pelvis") + V3{0, -0.01 * h, 0}, V3{female ? 0.165 : 0.145, 0.085, 0.095} * h * w);
  for (int s : {1, -1})
    skin("butt", "Pelvis", f.At("Pelvis") + V3{0.055 * s * h, -0.03 * h, 0.04 * h}, V3{0.075, 0.075, 0.065} * h * w);
  skin("belly", "Spine", f.At("Spine") + V3{0, 0.01 * h, 0}, V3{female ? 0.12 : 0.135, 0.08, 0.085} * h * w);
  skin("waist", "Spine1", f.At("Spine1") + V3{0, 0.01 * h, 0}, V3{female ? 0.11 : 0.14, 0.08, 0.08} * h * w);
  skin("chest", "Spine2", f.At("Spine2") + V3{0, 0.02 * h, 0}, V3{female ? 0.13 : 0.16, 0.085, 0.085} * h * w);
  skin("shoulders", "Spine3", f.At("Spine3") + V3{0, 0.01 * h, 0.005 * h},
       V3{female ? 0.15 : 0.18, 0.05, 0.075} * h * w);
  if (female)
    for (int s : {1, -1})
      skin("breast", "Spine3", f.At("Spine2") + V3{0.055 * s * h, 0.035 * h, -0.06 * h}, V3{0.058, 0.055, 0.05} * h);
}

// Arms, hands, fingers and their nails.
void Arms(const Figure& f, bool female, std::vector<Part>& parts) {
  const double h = f.h, w = female ? 0.94 : 1.06;
  for (const char* s : {"L_", "R_"}) {
    auto n = [s](const char* x) { return std::string(s) + x; };
    const std::string upper = n("UpperArm"), fore = n("Forearm"), hand = n("Hand");
    auto limb = [&](const char* tag, const std::string& bone, const std::string& to, double rx, double rz) {
      parts.push_back(WithCell(
          Limb(tag, f.B(bone.c_str()), 0, f.At(bone.c_str()), f.At(to.c_str()), rx * w * h, rz * w * h), Skin));
    };
    limb("upperarm", upper, fore, 0.036, 0.038);
    limb("forearm", fore, hand, 0.029, 0.031);
    parts.push_back(WithCell(
        Ellipsoid("shoulder", f.B(upper.c_str()), 0, f.At(upper.c_str()), V3{0.045, 0.045, 0.045} * h * w), Skin));
    parts.push_back(WithCell(Coarse(Ellipsoid("hand", f.B(hand.c_str()), 0, f.At(hand.c_str()) + V3{0, -0.03 * h, 0},
                                              V3{0.012, 0.04, 0.028} * h),
                                    5, 8),
                             Skin));
    for (const char* finger : {"Index1", "Middle1", "Pinky1", "Thumb1"}) {
      const std::string bone = n(finger);
      const V3 base = f.At(bone.c_str());
      parts.push_back(WithCell(
          Coarse(Ellipsoid("finger", f.B(bone.c_str()), 0, base + V3{0, -0.025 * h, 0}, V3{0.007, 0.03, 0.007} * h), 4,
                 6),
          Skin));
      parts.push_back(WithCell(Coarse(Ellipsoid("fingernail", f.B(bone.c_str()), 4, base + V3{0, -0.05 * h, -0.004 * h},
                                                V3{0.0065, 0.009, 0.004} * h),
                                      3, 4),
                               Nail));
    }
  }
}

// How far a point lies outside an ellipsoid part's surface, on the line
// from its centre (below 0 inside).
double OutsideBy(const Part& part, V3 p) {
  const V3 d = p - part.centre, t = InAxes(part, p);
  const double r = std::sqrt(Dot(d, d)), at = std::sqrt(Dot(t, t));
  return at > 1e-12 ? r * (1 - 1 / at) : -1e9;
}

// An ellipsoid part's normal at a point of its surface, or of the
// ellipsoid through that point that shares its centre and shape.
V3 NormalAt(const Part& part, V3 p) {
  const V3 t = InAxes(part, p);
  auto inv = [](V3 a) { return a * (1 / Dot(a, a)); };
  return Unit(inv(part.axis[0]) * t.x + inv(part.axis[1]) * t.y + inv(part.axis[2]) * t.z);
}

// Two ellipsoids grown into each other are shaded as one surface: within
// `width` of the other one, a part's normals turn towards the other's,
// halfway where the two meet. Each shaded by its own normals alone, the
// light stepped where they meet and drew that line on the skin (the jaw's
// outline round her mouth and chin, like stubble).
void ShadeAsOne(Part& a, Part& b, double width) {
  auto towards = [width](const Part& other) {
    return [other, width](V3 p, V3 n) {
      const double u = std::clamp(0.5 - 0.5 * OutsideBy(other, p) / width, 0.0, 1.0);
      const double w = u * u * (3 - 2 * u);
      return Unit(n * (1 - w) + NormalAt(other, p) * w);
    };
  };
  const Part bareA = a, bareB = b;
  a.shade = towards(bareB);
  b.shade = towards(bareA);
}

// The centre of a figure's head.
V3 HeadCentre(const Figure& f) { return f.At("Head") + V3{0, 0.055 * f.h, -0.005 * f.h}; }

// Neck and head: the head's skin and features take the face picture.
void Head(const Figure& f, bool female, std::vector<Part>& parts) {
  const double h = f.h, w = female ? 0.94 : 1.06;
  const int head = f.B("Head");
  parts.push_back(WithCell(Limb("neck", f.B("Neck"), 1, f.At("Neck") + V3{0, -0.02 * h, 0},
                                f.At("Head") + V3{0, 0.02 * h, 0}, 0.032 * h * w, 0.035 * h * w),
                           Skin));
  const V3 headC = HeadCentre(f);
  parts.push_back(WithCell(Ellipsoid("head", head, 1, headC, V3{female ? 0.062 : 0.066, 0.078, 0.072} * h), Skin));
  parts.push_back(WithCell(
      Ellipsoid("jaw", head, 1, headC + V3{0, -0.04 * h, -0.018 * h}, V3{female ? 0.045 : 0.052, 0.04, 0.05} * h),
      Skin));
  ShadeAsOne(parts[parts.size() - 2], parts.back(), 0.035 * h);
  parts.push_back(
      WithCell(Ellipsoid("nose", head, 1, headC + V3{0, -0.008 * h, -0.07 * h}, V3{0.009, 0.016, 0.012} * h), Skin));
  for (int s : {1, -1}) {
    parts.push_back(WithCell(
        Coarse(Ellipsoid("ear", head, 1, headC + V3{0.062 * s * h, 0.0, 0.005 * h}, V3{0.008, 0.02, 0.013} * h), 5, 8),
        Skin));
    parts.push_back(WithCell(Ellipsoid(s < 0 ? "rightbrow" : "leftbrow", head, 1,
                                       headC + V3{0.027 * s * h, 0.033 * h, -0.064 * h}, V3{0.017, 0.0035, 0.006} * h),
                             Brow));
    const V3 eye = headC + V3{0.026 * s * h, 0.016 * h, -0.056 * h};
    parts.push_back(WithCell(Ellipsoid("eye", head, 2, eye, V3{0.012, 0.01, 0.01} * h), EyeWhite));
    parts.push_back(
        WithCell(Ellipsoid("iris", head, 2, eye + V3{0, 0, -0.0085 * h}, V3{0.0055, 0.0055, 0.003} * h), Iris));
    // Lids: folded up under the brow while open; a blink spreads them.
    parts.push_back(WithCell(
        Ellipsoid("lid", head, 1, eye + V3{0, 0.0105 * h, -0.002 * h}, V3{0.0135, 0.0012, 0.0115} * h), Shade));
  }
  const V3 mouth = headC + V3{0, -0.036 * h, -0.064 * h};
  parts.push_back(
      WithCell(Ellipsoid("upperlip", head, 3, mouth + V3{0, 0.004 * h, 0}, V3{0.021, 0.004, 0.007} * h), Lips));
  parts.push_back(
      WithCell(Ellipsoid("lowerlip", head, 3, mouth + V3{0, -0.004 * h, 0}, V3{0.019, 0.0045, 0.007} * h), Lips));
  // The mouth's inside lies between the lips, just in front of the skin,
  // flat while the lips are closed.
  parts.push_back(WithCell(Ellipsoid("mouthinside", head, 3, mouth + V3{0, 0, -0.002 * h}, V3{0.017, 0.002, 0.004} * h),
                           MouthInside));
}

// The body of a figure `h` tall; `female` shapes the chest and hips.
std::vector<Part> Body(const std::vector<Bone>& bones, double h, bool female, double lift) {
  const Figure f{bones, h, lift};
  std::vector<Part> parts;
  Legs(f, female, parts);
  Torso(f, female, parts);
  Arms(f, female, parts);
  Head(f, female, parts);
  return parts;
}

constexpr double kGirlHeight = 165, kBoyHeight = 178;

// The mouth's shapes: open, rounded and smiling, for a figure `h` tall.
Morph MouthMorph(double open, double round, double smile, double h) {
  return [=](const Vertex& v) {
    V3 p = v.p;
    const V3 d = v.p - v.centre;
    if (v.tag == "lowerlip")
      p = v.centre + V3{d.x * (1 - 0.35 * round), d.y, d.z} + V3{0, -0.016 * h * open - 0.006 * h * round, 0};
    if (v.tag == "upperlip")
      p = v.centre + V3{d.x * (1 - 0.35 * round), d.y, d.z} + V3{0, 0.002 * h * open, -0.002 * h * round};
    if (v.tag == "mouthinside") p = v.centre + V3{d.x * (1 - 0.4 * round), d.y * (1 + 5.5 * open + 3 * round), d.z};
    if (v.tag == "jaw" && d.y < 0) p = p + V3{0, -0.012 * h * open, 0};
    if (smile > 0 && (v.tag == "upperlip" || v.tag == "lowerlip")) {
      const double side = std::fabs(d.x) / (0.021 * h);
      p = p + V3{d.x * 0.15 * smile, 0.006 * h * smile * side * side, 0.002 * h * smile * side};
    }
    return p;
  };
}

V3 ScaleAbout(const Vertex& v, V3 k) {
  const V3 d = v.p - v.centre;
  return v.centre + V3{d.x * k.x, d.y * k.y, d.z * k.z};
}

// The face's morph targets: mouth, brow, look, blink and the face shapes.
void FaceMorphs(std::map<std::string, Morph>& morphs) {
  constexpr double gh = kGirlHeight, bh = kBoyHeight;
  morphs["CharAAhh"] = MouthMorph(1, 0, 0, gh);
  morphs["CharAOoh"] = MouthMorph(0.25, 1, 0, gh);
  morphs["CharASmile"] = MouthMorph(0.1, 0, 1, gh);
  morphs["CharBAhh"] = MouthMorph(1, 0, 0, bh);
  morphs["CharBOoh"] = MouthMorph(0.25, 1, 0, bh);
  morphs["CharARightBrow"] = [=](const Vertex& v) { return v.tag == "rightbrow" ? v.p + V3{0, 0.006 * gh, 0} : v.p; };
  // The figure's right is the viewer's left (-x).
  morphs["CharALookRight"] = [=](const Vertex& v) {
    return v.tag == "iris" ? v.p + V3{-0.0045 * gh, 0, 0.001 * gh} : v.p;
  };
  morphs["CharALookLeft"] = [=](const Vertex& v) {
    return v.tag == "iris" ? v.p + V3{0.0045 * gh, 0, 0.001 * gh} : v.p;
  };
  morphs["CharABlink"] = [](const Vertex& v) {
    return v.tag == "lid" ? ScaleAbout(v, {1, 10.5, 1}) + V3{0, -0.0105 * gh, 0} : v.p;
  };
  morphs["CharAPellaro"] = [](const Vertex& v) {
    if (v.tag == "jaw") return ScaleAbout(v, {0.85, 1.15, 1.05});
    if (v.tag == "head") return ScaleAbout(v, {0.95, 1.04, 1});
    return v.p;
  };
  morphs["CharAElfEars"] = [=](const Vertex& v) {
    if (v.tag != "ear") return v.p;
    const V3 d = v.p - v.centre;
    return v.p +
           (d.y > 0 ? V3{0.01 * gh * (d.x > 0 ? 1 : -1) * 0, 0.025 * gh * (d.y / (0.02 * gh)), 0.012 * gh} : V3{});
  };
  morphs["CharAWild"] = [](const Vertex& v) {
    const V3 d = v.p - v.centre;
    if (v.tag == "leftbrow" || v.tag == "rightbrow") return v.p + V3{0, (d.x * (v.centre.x > 0 ? -1 : 1)) * 0.4, 0};
    if (v.tag == "eye") return v.centre + V3{d.x, d.y * 1.2, d.z};
    return v.p;
  };
}

// What every morph target does: the face's and the body's shapes, and
// the garments' that follow them.
std::map<std::string, Morph> Morphs() {
  constexpr double gh = kGirlHeight;
  std::map<std::string, Morph> morphs;
  FaceMorphs(morphs);
  auto breasts = [](const Vertex& v) { return v.tag == "breast" ? ScaleAbout(v, {1.25, 1.25, 1.45}) : v.p; };
  auto butt = [](const Vertex& v) { return v.tag == "butt" ? ScaleAbout(v, {1.2, 1.15, 1.4}) : v.p; };
  morphs["CharABigTits"] = breasts;
  morphs["CharABra1Big"] = breasts;
  morphs["GirlSweaterMorph1"] = breasts;
  morphs["CharALongHairBigTits"] = [=](const Vertex& v) {
    return v.tag == "hairfront" ? v.p + V3{0, 0, -0.02 * gh} : v.p;
  };
  morphs["CharABigButt"] = butt;
  morphs["GirlJeansMorph1"] = butt;
  morphs["GirlPanties1Morph1"] = butt;
  morphs["GirlskirtMorph1"] = [=](const Vertex& v) {
    const V3 d = v.p - v.centre;
    return v.tag == "skirt" && d.z > 0 ? v.p + V3{0, 0, 0.02 * gh} : v.p;
  };
  return morphs;
}

// Clothing and hair: shells of the body's parts, a little larger, or
// parts of their own.
std::vector<Part> Shells(const std::vector<Part>& from, const std::vector<std::string>& tags, double grow, int group,
                         double u, double v, const std::function<bool(V3)>& keep = nullptr) {
  std::vector<Part> parts;
  for (const Part& p : from)
    for (const std::string& t : tags)
      if (p.tag == t) {
        Part s = p;
        s.group = group;
        s.u = u;
        s.v = v;
        for (V3& a : s.axis) a = a * (1 + grow / std::sqrt(Dot(a, a)));
        s.keep = keep;
        parts.push_back(s);
      }
  return parts;
}

Part Tube(const std::string& tag, int bone, int group, V3 base, std::vector<std::pair<double, double>> profile,
          double depth = 0.8, bool open = false) {
  Part p;
  p.open = open;
  p.tag = tag;
  p.bone = bone;
  p.group = group;
  p.centre = base;
  p.axis[0] = {1, 0, 0};
  p.axis[1] = {0, 1, 0};
  p.axis[2] = {0, 0, depth};
  p.tube = std::move(profile);
  p.rings = 1;
  p.segments = 20;
  return p;
}

std::vector<Part> Join(std::vector<Part> a, const std::vector<Part>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Part> Only(const std::vector<Part>& parts, const std::function<bool(V3)>& side) {
  std::vector<Part> kept;
  for (const Part& p : parts)
    if (side(p.centre)) kept.push_back(p);
  return kept;
}
bool LeftSide(V3 c) { return c.x > 0; }
bool RightSide(V3 c) { return c.x < 0; }
std::function<bool(V3)> Below(double y) {
  return [y](V3 p) { return p.y <= y; };
}
std::function<bool(V3)> Above(double y) {
  return [y](V3 p) { return p.y >= y; };
}

// The rings of a skirt on bone `bone`, hem at `base`, `depth` as deep as
// wide: from the hem up to `top` every `step`, as wide as the flare (rows
// of height and radius, straight between them) makes them, or wider where
// the parts of the body `b` that it goes round (`tags`), with what is worn under the skirt (`under` out from the
// skin, and a margin more on the bones that turn against the skirt's), lies
// further out on either side of the ring. The faces between two rings then
// stay outside all of it: no waistband and no hip pokes through the skirt.
std::vector<std::pair<double, double>> FittedSkirt(const std::vector<Part>& b, const std::vector<std::string>& tags,
                                                   int bone, V3 base, double depth,
                                                   const std::vector<std::pair<double, double>>& flare, double top,
                                                   double step, double under) {
  // Points of the body's surfaces, grown, as (height above the hem, how
  // far out in the skirt's oval).
  std::vector<std::pair<double, double>> reach;
  for (const Part& p : b) {
    if (!p.tube.empty() || !std::count(tags.begin(), tags.end(), p.tag)) continue;
    Part grown = p;
    const double by = under + (p.bone == bone ? 0.4 : 1.5);
    for (V3& a : grown.axis) a = a * (1 + by / std::sqrt(Dot(a, a)));
    for (int i = 0; i <= 48; ++i)
      for (int j = 0; j < 96; ++j) {
        const double lat = kPi * i / 48 - kPi / 2, lon = 2 * kPi * j / 96;
        const V3 q = grown.centre + grown.axis[0] * (std::cos(lat) * std::sin(lon)) + grown.axis[1] * std::sin(lat) +
                     grown.axis[2] * (-std::cos(lat) * std::cos(lon));
        const double x = q.x - base.x, z = (q.z - base.z) / depth;
        reach.emplace_back(q.y - base.y, std::sqrt(x * x + z * z));
      }
  }
  auto flared = [&flare](double y) {
    for (size_t i = 0; i + 1 < flare.size(); ++i)
      if (y <= flare[i + 1].first || i + 2 == flare.size()) {
        const double t = (y - flare[i].first) / (flare[i + 1].first - flare[i].first);
        return flare[i].second + (flare[i + 1].second - flare[i].second) * t;
      }
    return flare.back().second;
  };
  // A ring's faces lie inside its circle by the cosine of half a segment.
  const double inner = std::cos(kPi / 20);
  std::vector<std::pair<double, double>> rings;
  const int count = int(std::ceil(top / step - 1e-9));
  for (int k = 0; k <= count; ++k) {
    const double y = std::min(top, k * step), below = std::max(0.0, y - step), above = std::min(top, y + step);
    double r = flared(y);
    for (const auto& [at, out] : reach)
      if (at >= below && at <= above) r = std::max(r, out / inner + 0.3);
    rings.emplace_back(y, r);
  }
  return rings;
}

// The companion's clothing and jewellery, shells of her body `b`.
void GirlClothes(const std::vector<Bone>& bones, const std::vector<Part>& b, std::vector<Piece>& pieces) {
  const double h = kGirlHeight;
  auto B = [&bones](const char* n) { return BoneOf(bones, n); };
  auto at = [&](const char* n) { return bones[size_t(B(n))].at * h; };
  const double waist = at("Spine").y, hip = at("Pelvis").y;
  pieces.push_back(
      {"GirlPanties",
       Join(Shells(b, {"hips"}, 0.5, 1, 0.5, 0.5, Below(hip + 0.02 * h)), Shells(b, {"butt"}, 0.5, 1, 0.5, 0.5)),
       {"GirlPanties1Morph1"}});
  pieces.push_back({"GirlBra", Shells(b, {"breast"}, 0.4, 0, 0.5, 0.5), {"CharABra1Big"}});
  {
    std::vector<Part> n = {Tube("string", B("Neck"), 0, at("Neck") + V3{0, -0.012 * h, 0.002 * h},
                                {{0, 0.036 * h}, {0.003 * h, 0.036 * h}}, 0.95)};
    for (int k = -3; k <= 3; ++k) {
      const double a = k * 0.32;
      n.push_back(Coarse(Ellipsoid("bead", B("Neck"), 1,
                                   at("Neck") + V3{0.036 * h * std::sin(a), -0.014 * h, -0.034 * h * std::cos(a)},
                                   V3{0.004, 0.004, 0.004} * h),
                         4, 6));
    }
    pieces.push_back({"GirlNecklace", n, {}});
  }
  pieces.push_back(
      {"GirlJeans",
       Join(Join(Shells(b, {"hips", "butt"}, 0.8, 0, 0.5, 0.5), Shells(b, {"thigh", "knee"}, 0.8, 0, 0.5, 0.5)),
            Shells(b, {"calf"}, 0.9, 0, 0.5, 0.5, Above(0.07 * h))),
       {"GirlJeansMorph1"}});
  pieces.push_back({"GirlSneaker1", Only(Shells(b, {"foot"}, 0.9, 0, 0.5, 0.5), LeftSide), {}});
  pieces.push_back({"GirlSneaker2", Only(Shells(b, {"foot"}, 0.9, 0, 0.5, 0.5), RightSide), {}});
  pieces.push_back({"GirlSweater",
                    Shells(b, {"chest", "waist", "belly", "shoulders", "breast", "upperarm", "shoulder", "forearm"},
                           0.9, 0, 0.5, 0.5, Above(waist - 0.05 * h)),
                    {"GirlSweaterMorph1"}});
  // The skirt flares from a waistband above the jeans' top.
  const V3 hem{0, hip - 0.23 * h, 0.01 * h};
  const std::vector<std::pair<double, double>> flare = {
      {0, 0.2 * h}, {0.12 * h, 0.165 * h}, {0.23 * h, 0.135 * h}, {0.29 * h, 0.095 * h}};
  pieces.push_back({"GirlSkirt",
                    {Tube("skirt", B("Pelvis"), 0, hem,
                          FittedSkirt(b, {"hips", "butt", "belly", "waist", "thigh", "knee"}, B("Pelvis"), hem, 0.75,
                                      flare, 0.29 * h, 0.02 * h, 0.9),
                          0.75, true)},
                    {"GirlskirtMorph1"}});
  pieces.push_back(
      {"GirlDress",
       Join(Shells(b, {"chest", "waist", "belly", "breast", "hips", "butt"}, 1.0, 0, 0.5, 0.5, Above(hip - 0.05 * h)),
            {Tube("skirt", B("Pelvis"), 1, {0, hip - 0.25 * h, 0.01 * h},
                  {{0, 0.22 * h}, {0.2 * h, 0.16 * h}, {0.26 * h, 0.13 * h}}, 0.75, true)}),
       {}});
  {
    const V3 ring = at("L_Middle1") + V3{0, -0.012 * h, 0};
    pieces.push_back(
        {"GirlRing", {Tube("ring", B("L_Middle1"), 0, ring, {{0, 0.0085 * h}, {0.004 * h, 0.0085 * h}}, 1)}, {}});
  }
  const V3 headC = at("Head") + V3{0, 0.055 * h, -0.005 * h};
  std::vector<Part> horns;
  for (int s : {1, -1}) {
    Part c = Tube("horn", B("Head"), 0, headC + V3{0.03 * s * h, 0.055 * h, -0.02 * h},
                  {{0, 0.012 * h}, {0.02 * h, 0.008 * h}, {0.04 * h, 0.0015 * h}}, 1);
    c.axis[1] = Unit(V3{0.4 * s, 1, 0.3});
    c.axis[0] = Unit(Cross(c.axis[1], {0, 0, 1}));
    c.axis[2] = Cross(c.axis[0], c.axis[1]);
    horns.push_back(c);
  }
  pieces.push_back({"GirlHorns", horns, {}});
}

// The companion's three hair types: a cap over the head and the type's
// own length.
void GirlHair(const std::vector<Bone>& bones, std::vector<Piece>& pieces) {
  const double h = kGirlHeight;
  const int head = BoneOf(bones, "Head");
  const V3 headC = bones[size_t(head)].at * h + V3{0, 0.055 * h, -0.005 * h};
  auto cap = [&](double grow) {
    Part c = Ellipsoid("hair", head, 0, headC + V3{0, 0.01 * h, 0.004 * h},
                       V3{0.066 + grow, 0.078 + grow, 0.075 + grow} * h);
    c.keep = [headC, h](V3 p) { return p.y > headC.y + 0.012 * h || p.z > headC.z - 0.01 * h; };
    c.planarUv = true;
    return c;
  };
  {
    Part back = Ellipsoid("hair", head, 0, headC + V3{0, -0.07 * h, 0.04 * h}, V3{0.07, 0.13, 0.035} * h);
    back.planarUv = true;
    std::vector<Part> hair = {cap(0.004), back};
    for (int s : {1, -1}) {
      Part front =
          Ellipsoid("hairfront", head, 0, headC + V3{0.058 * s * h, -0.06 * h, -0.01 * h}, V3{0.014, 0.1, 0.03} * h);
      front.planarUv = true;
      hair.push_back(front);
    }
    pieces.push_back({"GirlLongHair", hair, {"CharALongHairBigTits"}});
  }
  {
    Part bob = Ellipsoid("hair", head, 0, headC + V3{0, -0.012 * h, 0.006 * h}, V3{0.078, 0.085, 0.08} * h);
    bob.keep = [headC, h](V3 p) {
      return p.y > headC.y - 0.07 * h && (p.z > headC.z - 0.02 * h || p.y > headC.y + 0.015 * h);
    };
    bob.planarUv = true;
    pieces.push_back({"GirlBobbedHair", {cap(0.004), bob}, {}});
  }
  // Curls round the back and the sides down to the ears: the foremost
  // stop beside the cheeks, clear of her eyes and mouth.
  std::vector<Part> curls = {cap(0.006)};
  for (int i = 0; i < 22; ++i) {
    const double a = kPi * (0.15 + 0.45 * double(i % 11) / 10.0) * (i < 11 ? 1 : -1);
    const double y = i < 11 ? 0.01 : -0.04;
    Part c = Ellipsoid(
        "hair", head, 0,
        headC + V3{0.07 * h * std::sin(a), y * h + 0.02 * h * std::cos(3.0 * a), 0.07 * h * std::cos(a) + 0.01 * h},
        V3{0.022, 0.022, 0.022} * h);
    c.rings = 6;
    c.segments = 8;
    c.planarUv = true;
    curls.push_back(c);
  }
  pieces.push_back({"GirlCurlyHair", curls, {}});
}

// The companion's pieces: the main actor with the skeleton, the clips and
// her teeth, her body, clothing and hair.
void GirlPieces(const std::vector<Bone>& bones, std::vector<Piece>& pieces) {
  const double h = kGirlHeight;
  const std::vector<Part> b = Body(bones, h, true, 0);
  const int head = BoneOf(bones, "Head");
  const V3 headC = bones[size_t(head)].at * h + V3{0, 0.055 * h, -0.005 * h};
  pieces.push_back(
      {"GirlMain",
       {WithCell(Ellipsoid("teeth", head, 0, headC + V3{0, -0.0315 * h, -0.0665 * h}, V3{0.014, 0.0028, 0.004} * h),
                 Teeth)},
       {},
       true});
  pieces.push_back({"GirlBody",
                    b,
                    {"CharASmile", "CharARightBrow", "CharALookLeft", "CharALookRight", "CharAPellaro", "CharAAhh",
                     "CharAOoh", "CharABigTits", "CharABigButt", "CharAElfEars", "CharABlink", "CharAWild"}});
  GirlClothes(bones, b, pieces);
  GirlHair(bones, pieces);
}

// The user's figure stands 7 units above the ground: his soles lie that
// far below his origin. He always wears the shorts or the jeans over them
// (the shorts show while the jeans are off).
constexpr double kShortsGrow = 0.6, kJeansHipsGrow = 1.1, kJeansLegsGrow = 1.2;

// Where his shorts and his jeans end: both cover his hips whole (cut
// below his waist, the shells' tops left his hips bare between them and
// his shirt); the shorts' legs stop above his knees.
struct BoyCuts {
  std::function<bool(V3)> shortsHips, shortsLegs, jeansHips;
};
BoyCuts CutsOfBoy(const std::vector<Bone>& bones) {
  const double h = kBoyHeight;
  const double thigh = bones[size_t(BoneOf(bones, "L_Thigh"))].at.y * h - kBoyLift;
  return {nullptr, Above(thigh - 0.1 * h), nullptr};
}

// The user's clothing, shells of his body `b`.
void BoyClothes(const std::vector<Bone>& bones, const std::vector<Part>& b, std::vector<Piece>& pieces) {
  const double h = kBoyHeight;
  const double waist = bones[size_t(BoneOf(bones, "Spine"))].at.y * h - kBoyLift;
  const BoyCuts cut = CutsOfBoy(bones);
  pieces.push_back({"BoyJeans",
                    Join(Join(Shells(b, {"hips", "butt"}, kJeansHipsGrow, 0, 0.5, 0.5, cut.jeansHips),
                              Shells(b, {"thigh", "knee"}, kJeansLegsGrow, 0, 0.5, 0.5)),
                         Shells(b, {"calf"}, kJeansLegsGrow, 0, 0.5, 0.5, Above(0.06 * h))),
                    {}});
  pieces.push_back({"BoyTShirt",
                    Shells(b, {"chest", "waist", "belly", "shoulders", "shoulder", "upperarm"}, 0.9, 0, 0.5, 0.5,
                           Above(waist - 0.05 * h)),
                    {}});
  pieces.push_back({"BoyJacket",
                    Shells(b, {"chest", "waist", "belly", "shoulders", "shoulder", "upperarm", "forearm"}, 1.8, 0, 0.5,
                           0.5, Above(waist - 0.06 * h)),
                    {}});
  pieces.push_back({"BoySneaker1", Only(Shells(b, {"foot"}, 1.0, 0, 0.5, 0.5), LeftSide), {}});
  pieces.push_back({"BoySneaker2", Only(Shells(b, {"foot"}, 1.0, 0, 0.5, 0.5), RightSide), {}});
  pieces.push_back({"BoyShoe1", Only(Shells(b, {"foot"}, 0.7, 0, 0.5, 0.5, Below(0.03 * h)), LeftSide), {}});
  pieces.push_back({"BoyShoe2", Only(Shells(b, {"foot"}, 0.7, 0, 0.5, 0.5, Below(0.03 * h)), RightSide), {}});
}

// The user's three hair styles.
void BoyHair(const std::vector<Bone>& bones, std::vector<Piece>& pieces) {
  const double h = kBoyHeight;
  const int head = BoneOf(bones, "Head");
  const V3 headC = bones[size_t(head)].at * h + V3{0, -kBoyLift, 0} + V3{0, 0.055 * h, -0.005 * h};
  auto cap = [&](double grow, double low) {
    Part c =
        Ellipsoid("hair", head, 0, headC + V3{0, 0.008 * h, 0.004 * h}, V3{0.07 + grow, 0.08 + grow, 0.076 + grow} * h);
    c.keep = [headC, h, low](V3 p) {
      return p.y > headC.y + low * h || (p.z > headC.z + 0.01 * h && p.y > headC.y - 0.05 * h);
    };
    c.planarUv = true;
    return c;
  };
  Part back = Ellipsoid("hair", head, 0, headC + V3{0, -0.06 * h, 0.045 * h}, V3{0.065, 0.08, 0.03} * h);
  back.planarUv = true;
  pieces.push_back({"BoyLongHair", {cap(0.004, 0.0), back}, {}});
  pieces.push_back({"BoyShortHair", {cap(0.002, 0.02)}, {}});
  std::vector<Part> tufts = {cap(0.004, 0.02)};
  for (int i = 0; i < 9; ++i) {
    const double a = kPi * (-0.6 + 1.2 * i / 8.0);
    Part t = Ellipsoid("hair", head, 0, headC + V3{0.05 * h * std::sin(a), 0.075 * h, -0.03 * h * std::cos(a)},
                       V3{0.012, 0.028, 0.012} * h, V3{std::sin(a), 1, -0.5});
    t.rings = 5;
    t.segments = 6;
    t.planarUv = true;
    tufts.push_back(t);
  }
  pieces.push_back({"BoyMessyHair", tufts, {}});
}

// The user's pieces: the main actor with the skeleton, the clips and the
// shorts that the jeans hide, his body without the skin that the shorts and
// the jeans both cover, his eyes, clothing and hair.
void BoyPieces(const std::vector<Bone>& bones, std::vector<Piece>& pieces) {
  const std::vector<Part> b = Body(bones, kBoyHeight, false, -kBoyLift);
  const BoyCuts cut = CutsOfBoy(bones);
  pieces.push_back({"BoyMain",
                    Join(Shells(b, {"hips", "butt"}, kShortsGrow, 0, CellU(1), CellU(1), cut.shortsHips),
                         Shells(b, {"thigh"}, kShortsGrow, 0, CellU(1), CellU(1), cut.shortsLegs)),
                    {},
                    true});
  std::vector<Part> skin, eyes;
  for (Part p : b) {
    if (p.tag == "eye") {
      Part e = p;
      e.group = 0;
      e.planarUv = true;
      eyes.push_back(e);
    }
    if (p.tag == "eye" || p.tag == "iris" || p.tag == "lid") continue;
    if (p.tag == "hips" || p.tag == "butt") p.covers = {{kShortsGrow, cut.shortsHips}, {kJeansHipsGrow, cut.jeansHips}};
    if (p.tag == "thigh") p.covers = {{kShortsGrow, cut.shortsLegs}, {kJeansLegsGrow, nullptr}};
    skin.push_back(p);
  }
  pieces.push_back({"BoyBody", skin, {"CharBAhh", "CharBOoh"}});
  pieces.push_back({"BoyEyes", eyes, {}});
  BoyClothes(bones, b, pieces);
  BoyHair(bones, pieces);
}

using Writer = std::function<void(const QString&, const QByteArray&)>;

// Every piece's file. Each piece names the triangles of the garments that
// cover it: first the number each file has (the order of a file's
// triangles, which the second pass sets, does not change it).
void WritePieces(const std::vector<Piece>& pieces, const std::vector<Bone>& bones,
                 const std::map<std::string, Morph>& morphs, const std::vector<Clip>& clips, const QString& data,
                 const Writer& write) {
  std::map<std::string, size_t> triangles;
  for (const bool counting : {true, false})
    for (const Piece& p : pieces) {
      const bool girl = p.file.rfind("Girl", 0) == 0;
      const Piece* base = nullptr;
      for (const Piece& b : pieces)
        if (b.file == (girl ? "GirlBody" : "BoyBody")) base = &b;
      // What may be worn over it: every other piece of its figure.
      std::vector<const Piece*> garments;
      for (const Piece& g : pieces)
        if (&g != &p && (g.file.rfind("Girl", 0) == 0) == girl) garments.push_back(&g);
      size_t written = 0;
      const QByteArray bytes = WritePiece(p, base, bones, girl ? kGirlHeight : kBoyHeight, girl ? 0 : -kBoyLift, morphs,
                                          clips, counting ? std::vector<const Piece*>() : garments, triangles, written);
      if (counting)
        triangles[p.file] = written;
      else
        write(data + "Figures/" + QString::fromStdString(p.file) + ".glb", bytes);
    }
}

// The backdrop: the inside of a wide, tall drum around the scene, its
// picture the sky.
QByteArray Backdrop() {
  Part drum;
  drum.tag = "sky";
  drum.centre = {0, -600, 0};
  drum.axis[0] = {1, 0, 0};
  drum.axis[1] = {0, 1, 0};
  drum.axis[2] = {0, 0, 1};
  drum.tube = {{0, 5000}, {4200, 5000}};
  drum.segments = 48;
  // The drum's picture runs three times around it, bottom to top.
  std::vector<Vertex> verts;
  std::vector<quint32> drumCorners;
  Triangulate(drum, verts, drumCorners);
  Glb glb;
  std::vector<float> pos, nor, uv;
  for (const Vertex& v : verts) {
    pos.insert(pos.end(), {float(v.p.x), float(v.p.y), float(v.p.z)});
    nor.insert(nor.end(), {float(-v.n.x), float(-v.n.y), float(-v.n.z)});
    // Around the drum by the vertex's place in its ring (so the last
    // segment does not wrap back), bottom to top.
    const double around = double((&v - verts.data()) % (drum.segments + 1)) / drum.segments;
    uv.insert(uv.end(), {float(around * 3), float(1 - (v.p.y - drum.centre.y) / 4200)});
  }
  const int n = int(verts.size());
  QJsonObject attributes{{"POSITION", glb.Add(pos, "VEC3", n, true)},
                         {"NORMAL", glb.Add(nor, "VEC3", n)},
                         {"TEXCOORD_0", glb.Add(uv, "VEC2", n)}};
  QJsonObject gltf{{"asset", QJsonObject{{"version", "2.0"}, {"generator", "vexa_gen_figures"}}},
                   {"scene", 0},
                   {"scenes", QJsonArray{QJsonObject{{"nodes", QJsonArray{0}}}}},
                   {"nodes", QJsonArray{QJsonObject{{"name", "Backdrop0"}, {"mesh", 0}}}},
                   // Seen from inside.
                   {"materials", QJsonArray{QJsonObject{{"doubleSided", true}}}},
                   {"meshes", QJsonArray{QJsonObject{
                                  {"name", "Backdrop0"},
                                  {"primitives", QJsonArray{QJsonObject{{"attributes", attributes},
                                                                        {"mode", 4},
                                                                        {"material", 0},
                                                                        {"indices", glb.AddCorners(drumCorners)}}}}}}}};
  return glb.Finish(gltf);
}

struct Look {
  const char* name;
  QColor skin, lips, brow, iris;
};

// The girls' face and body pictures and profiles, the boys' body pictures
// and profiles.
bool SkinPictures(const QString& data, const QString& textures, const Writer& write) {
  bool ok = true;
  const Look girls[] = {{"Vexa", QColor(236, 196, 170), QColor(190, 80, 90), QColor(70, 45, 30), QColor(60, 110, 160)},
                        {"Sunny", QColor(196, 142, 104), QColor(160, 70, 70), QColor(40, 25, 15), QColor(90, 60, 30)}};
  for (const Look& g : girls) {
    const QImage face = Atlas({{CellAt(Skin), g.skin},
                               {CellAt(Lips), g.lips},
                               {CellAt(Brow), g.brow},
                               {CellAt(EyeWhite), QColor(245, 245, 240)},
                               {CellAt(Iris), g.iris},
                               {CellAt(MouthInside), QColor(70, 20, 25)},
                               {CellAt(Teeth), QColor(240, 238, 225)},
                               {CellAt(Nail), g.lips.lighter(130)},
                               {CellAt(Shade), g.skin.darker(112)}},
                              g.skin);
    const QImage bodyPic = Atlas(
        {{CellAt(Skin), g.skin}, {CellAt(Nail), g.lips.lighter(130)}, {CellAt(Shade), g.skin.darker(112)}}, g.skin);
    ok = Save(face, textures + "Girls/" + g.name + "Face.jpg") && ok;
    ok = Save(bodyPic, textures + "Girls/" + g.name + "Body.jpg") && ok;
    write(data + "Girls/" + g.name + ".grl",
          QByteArray("FaceTexture=") + g.name + "Face.jpg\r\nBodyTexture=" + g.name + "Body.jpg\r\n");
  }
  const Look boys[] = {{"User", QColor(226, 186, 160), QColor(170, 100, 95), QColor(60, 40, 25), QColor()},
                       {"Tanned", QColor(176, 124, 90), QColor(140, 80, 70), QColor(30, 20, 10), QColor()}};
  for (const Look& g : boys) {
    const QImage pic = Atlas({{CellAt(Skin), g.skin},
                              {CellAt(Lips), g.lips},
                              {CellAt(Brow), g.brow},
                              {CellAt(MouthInside), QColor(70, 20, 25)},
                              {CellAt(Nail), g.skin.lighter(108)},
                              {CellAt(Shade), g.skin.darker(112)},
                              {{1, 1}, QColor(40, 60, 110)}},
                             g.skin);
    ok = Save(pic, textures + "Boys/" + g.name + "Body.jpg") && ok;
    write(data + "Boys/" + g.name + ".boy", QByteArray("BodyTexture=") + g.name + "Body.jpg\r\n");
  }
  return ok;
}

QImage Strands(QColor base, int seed) {
  QImage img(128, 128, QImage::Format_RGB32);
  img.fill(base);
  QPainter p(&img);
  quint32 s = quint32(seed) * 2654435761u + 1;
  for (int i = 0; i < 90; ++i) {
    s = s * 1664525u + 1013904223u;
    const int x = int(s >> 25);
    const QColor c = (s >> 8) % 2 ? base.lighter(118) : base.darker(118);
    p.setPen(QPen(c, 1.5));
    p.drawLine(x, 0, x + int((s >> 12) % 9) - 4, 128);
  }
  return img;
}

// Irises, and hair: the girl's colours the head's pictures lack, and the
// boy's masks and colour pictures per style.
bool EyeAndHairPictures(const QString& textures) {
  bool ok = true;
  // Irises: white eyeball, coloured ring, dark pupil, in the middle.
  for (const auto& [name, colour] : std::vector<std::pair<QString, QColor>>{
           {"Brown", QColor(110, 70, 35)}, {"Blue", QColor(60, 110, 170)}, {"Green", QColor(70, 130, 80)}}) {
    QImage iris(64, 64, QImage::Format_RGB32);
    iris.fill(QColor(245, 245, 240));
    QPainter p(&iris);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(32, 32), 13, 13);
    p.setBrush(QColor(15, 10, 10));
    p.drawEllipse(QPointF(32, 32), 5.5, 5.5);
    p.end();
    ok = Save(iris, textures + "Iris/" + name + ".jpg") && ok;
  }
  ok = Save(Strands(QColor(50, 80, 190), 1), textures + "HBlue.jpg") && ok;
  ok = Save(Strands(QColor(40, 150, 110), 2), textures + "HJade.jpg") && ok;
  const std::pair<const char*, QColor> boyColours[] = {{"Black", QColor(25, 22, 20)},
                                                       {"Brown", QColor(95, 60, 35)},
                                                       {"Red", QColor(150, 60, 30)},
                                                       {"Blond", QColor(210, 180, 110)}};
  for (int style = 1; style <= 3; ++style) {
    QImage mask(128, 128, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter p(&mask);
    for (int x = 0; x < 128; x += 6 + style) p.fillRect(x, 118 - 4 * style, 3, 10 + 4 * style, Qt::black);
    p.end();
    ok = Save(mask, textures + QString("H%1B.jpg").arg(style)) && ok;
    for (const auto& [name, colour] : boyColours)
      ok = Save(Strands(colour, style * 10 + int(colour.red())),
                textures + QString("H%1%2B.jpg").arg(style).arg(name)) &&
           ok;
  }
  return ok;
}

// Clothing pictures: denim, knit, cotton, leather and the skirt's stock
// pattern (hue-shifted by the dressing room).
bool ClothingPictures(const QString& data, const QString& textures) {
  auto weave = [](QColor a, QColor b, int step) {
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) img.setPixelColor(x, y, ((x + y) / step) % 2 ? a : b);
    return img;
  };
  bool ok = true;
  ok = Save(weave(QColor(50, 70, 120), QColor(60, 85, 140), 2), textures + "Clothes/Denim.jpg") && ok;
  ok = Save(weave(QColor(160, 40, 60), QColor(175, 50, 70), 3), textures + "Clothes/Knit.jpg") && ok;
  ok = Save(weave(QColor(235, 235, 230), QColor(225, 225, 220), 2), textures + "Clothes/Cotton.jpg") && ok;
  ok = Save(weave(QColor(60, 40, 30), QColor(70, 48, 36), 4), textures + "Clothes/Leather.jpg") && ok;
  ok = Save(weave(QColor(245, 245, 245), QColor(200, 60, 60), 6), textures + "Clothes/Sneaker.jpg") && ok;
  ok = Save(weave(QColor(70, 110, 60), QColor(80, 125, 70), 3), textures + "Clothes/Jacket.jpg") && ok;
  ok = Save(weave(QColor(230, 190, 60), QColor(180, 60, 120), 8), data + "skirt1.jpg") && ok;
  QImage horn(32, 32, QImage::Format_RGB32);
  horn.fill(QColor(150, 30, 30));
  ok = Save(horn, textures + "Clothes/Horn.jpg") && ok;
  QImage gold(32, 32, QImage::Format_RGB32);
  gold.fill(QColor(220, 180, 60));
  ok = Save(gold, textures + "Clothes/Gold.jpg") && ok;
  return ok;
}

// The sky of the backdrop: blue overhead to pale at the horizon, a few
// soft clouds.
QImage SkyPicture() {
  QImage skyPic(512, 256, QImage::Format_RGB32);
  QPainter p(&skyPic);
  QLinearGradient g(0, 0, 0, 256);
  g.setColorAt(0, QColor(70, 120, 200));
  g.setColorAt(0.8, QColor(175, 205, 235));
  g.setColorAt(1, QColor(210, 225, 235));
  p.fillRect(skyPic.rect(), g);
  p.setPen(Qt::NoPen);
  quint32 s = 7;
  for (int i = 0; i < 14; ++i) {
    s = s * 1664525u + 1013904223u;
    const double x = (s >> 23) % 512, y = 60 + (s >> 12) % 110;
    for (int k = 0; k < 5; ++k) {
      QRadialGradient r(QPointF(x + k * 14, y + (k % 2) * 5), 26);
      r.setColorAt(0, QColor(255, 255, 255, 170));
      r.setColorAt(1, QColor(255, 255, 255, 0));
      p.setBrush(r);
      p.drawEllipse(QPointF(x + k * 14, y + (k % 2) * 5), 26, 26);
    }
  }
  p.end();
  return skyPic;
}

// The sky, and the default ground's grass and its gentle height picture.
bool SkyAndGroundPictures(const QString& data, const QString& textures) {
  bool ok = Save(SkyPicture(), textures + "Backdrop/Sky1.jpg");
  QImage grass(128, 128, QImage::Format_RGB32);
  quint32 t = 11;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      t = t * 1664525u + 1013904223u;
      const int n = int((t >> 24) % 30);
      grass.setPixelColor(x, y, QColor(70 + n, 120 + n, 50 + n / 2));
    }
  ok = Save(grass, textures + "DefaultGround.jpg") && ok;
  QImage height(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double dx = (x - 32) / 32.0, dy = (y - 32) / 32.0, r = std::sqrt(dx * dx + dy * dy);
      // Flat where the figures stand, rising into hills towards the edge.
      const double hill =
          r < 0.35 ? 0 : std::pow((r - 0.35) / 0.65, 2) * (0.7 + 0.3 * std::sin(6 * std::atan2(dy, dx)));
      const int v = int(std::clamp(hill, 0.0, 1.0) * 255);
      height.setPixelColor(x, y, QColor(v, v, v));
    }
  return Save(height, data + "DefaultHeight.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexa_gen_figures <output folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString data = out + "/3DMedia/Data/", textures = out + "/3DMedia/Textures/";
  bool ok = true;
  const Writer write = [&ok](const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && ok;
  };
  const std::vector<Bone> bones = Skeleton();
  if (BoneOf(bones, "Head") != 37) {
    std::fprintf(stderr, "the head must be bone 37\n");
    return 1;
  }
  std::vector<Piece> pieces;
  GirlPieces(bones, pieces);
  BoyPieces(bones, pieces);
  WritePieces(pieces, bones, Morphs(), Clips(bones), data, write);
  write(data + "Figures/Backdrop.glb", Backdrop());
  ok = SkinPictures(data, textures, write) && ok;
  ok = EyeAndHairPictures(textures) && ok;
  ok = ClothingPictures(data, textures) && ok;
  ok = SkyAndGroundPictures(data, textures) && ok;
  if (!ok) {
    std::fprintf(stderr, "vexa_gen_figures: could not write everything under %s\n", argv[1]);
    return 1;
  }
  return 0;
}
