// What the figure generator's parts share: the vectors, the skeleton's
// bones, the parts a body is built from and their vertices, the clips, the
// pieces written as files, the picture cells, and the glTF writer.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace figures {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBoyLift = 7;

struct V3 {
  double x = 0, y = 0, z = 0;
  V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double k) const { return {x * k, y * k, z * k}; }
};
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 Unit(V3 v) {
  const double l = std::sqrt(Dot(v, v));
  return l > 1e-12 ? v * (1 / l) : V3{0, 1, 0};
}

// Bones in the order the skin lists them (depth first), with their places
// in the rest pose for a figure 1.0 tall. The figure faces -z, towards the
// viewer, so its left hand is at +x.
struct Bone {
  const char* name;
  int parent;
  V3 at;  // world position in the rest pose, for a figure 1.0 tall
};

std::vector<Bone> Skeleton();
int BoneOf(const std::vector<Bone>& bones, const std::string& name);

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

// A garment's shell of one part: the part's axes grown, cut by the shell's
// own `keep` (none: all of it), worn by the garment numbered `garment`.
struct Shell {
  int garment = 0;
  std::array<V3, 3> axes;
  std::function<bool(V3)> keep;
};

// A morph target moves vertices by what they are (their tag) and where
// they lie relative to their part's centre.
using Morph = std::function<V3(const Vertex&)>;

Part Ellipsoid(const std::string& tag, int bone, int group, V3 centre, V3 radii, V3 up = {0, 1, 0});
Part Limb(const std::string& tag, int bone, int group, V3 a, V3 b, double rx, double rz);
V3 InAxes(const Part& part, V3 p);
void Triangulate(const Part& part, std::vector<Vertex>& out, std::vector<quint32>& corners,
                 const std::function<bool(V3, V3, V3)>& hidden = nullptr, const std::vector<Shell>* worn = nullptr,
                 std::vector<quint64>* coveredBy = nullptr);
bool InsideFaces(const Part& part, V3 p, double margin = 0.98);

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

QByteArray WritePiece(const Piece& piece, const Piece* base, const std::vector<Bone>& bones, double height, double lift,
                      const std::map<std::string, Morph>& morphs, const std::vector<Clip>& clips,
                      const std::vector<const Piece*>& garments, const std::map<std::string, size_t>& triangles,
                      size_t& written);
std::vector<Clip> Clips(const std::vector<Bone>& bones);

inline double CellU(int i) { return (i + 0.5) / 8; }

// Cells of the face and body pictures.
enum Cell { Skin, Lips, Brow, EyeWhite, Iris, MouthInside, Teeth, Nail, Shade };

inline std::pair<int, int> CellAt(Cell c) {
  static const std::map<Cell, std::pair<int, int>> cells = {{Skin, {0, 0}},     {Lips, {1, 0}}, {Brow, {2, 0}},
                                                            {EyeWhite, {3, 0}}, {Iris, {4, 0}}, {MouthInside, {5, 0}},
                                                            {Teeth, {6, 0}},    {Nail, {7, 0}}, {Shade, {0, 1}}};
  return cells.at(c);
}

using Writer = std::function<void(const QString&, const QByteArray&)>;

std::map<std::string, Morph> Morphs();
void GirlPieces(const std::vector<Bone>& bones, std::vector<Piece>& pieces);
void BoyPieces(const std::vector<Bone>& bones, std::vector<Piece>& pieces);
void WritePieces(const std::vector<Piece>& pieces, const std::vector<Bone>& bones,
                 const std::map<std::string, Morph>& morphs, const std::vector<Clip>& clips, const QString& data,
                 const Writer& write);

}  // namespace figures
