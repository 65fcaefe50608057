// The two figures' bodies, faces and morph targets, their clothes and
// hair, and the files of every piece.
#include "figures.h"

#include <algorithm>

namespace figures {

namespace {

// A part with fewer faces: fingers, nails, ears and beads are a few pixels
// across even close up, where their outline shows no more faces than this.
Part Coarse(Part p, int rings, int segments) {
  p.rings = rings;
  p.segments = segments;
  return p;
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

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace figures
