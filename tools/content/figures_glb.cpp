// A figure's pieces written as binary glTF: the skeleton's nodes, the
// poses the clips take, the faces buried in other parts left out, the
// groups' meshes with their morph targets and covered runs, the clips.
#include "figures.h"

#include <algorithm>
#include <memory>

namespace figures {

namespace {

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

}  // namespace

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

}  // namespace figures
