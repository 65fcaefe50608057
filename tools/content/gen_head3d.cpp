// Makes the companion's 3D head: the head model with its seven texture
// groups, its seventeen shapes for the morph targets, three hair models, the
// head's and the hair's pictures, two texture sets, the head view's and the
// dream view's backgrounds and a starting last-run profile.
//
// Every shape is the same surfaces built with other feature amounts, so
// all shapes share their vertices one for one. The skin is a latitude and
// longitude grid shaped into a head and neck, with a slit at the mouth that
// the jaw opens; the eyes are spheres in their sockets under lid shells; the
// mouth's inside, tongue and teeth sit behind the lips. Models are written
// as Wavefront text under the names the program loads.
//
// Usage: vexa_gen_head3d <output folder (the shipped tree)>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct V3 {
  double x = 0, y = 0, z = 0;
  V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double k) const { return {x * k, y * k, z * k}; }
};
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Normalised(V3 v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return l > 1e-12 ? v * (1 / l) : V3{0, 0, -1};
}

double Smooth(double e0, double e1, double x) {
  double t = (x - e0) / (e1 - e0);
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}
double Gauss(double d, double s) { return std::exp(-(d * d) / (s * s)); }

// The feature amounts of one shape; the rest shape has them all at 0.
struct Shape {
  double jaw = 0, ooh = 0, smile = 0, sad = 0, mad = 0, blink = 0, lookLeft = 0, lookRight = 0;
  double asian = 0, african = 0, indian = 0, old = 0, thin = 0, fat = 0, orvena = 0, quilla = 0;
};

// ------------------------------------------------------------ the skin

constexpr double kChin = 0.8 * kPi;  // the latitude where the neck begins
constexpr double kMouthY = -3.9;     // height of the lips' meeting line
constexpr double kMouthHalf = 2.35;  // half the mouth's width
constexpr double kEyeX = 3.0, kEyeY = 2.3, kEyeR = 1.3;

double MouthTheta() { return std::acos((kMouthY - 1) / 10.2); }

// A point of the head's surface at latitude theta (0 at the crown) and
// longitude phi (0 straight ahead, towards -z), without the mouth's moves.
V3 HeadPoint(double theta, double phi, const Shape& s) {
  const double c = std::cos(theta), sn = std::sin(theta);
  const double lower = Smooth(0.15, -0.7, c);  // 0 above the cheeks, 1 at the chin
  double rx = 7.4 * (1 + 0.05 * s.african + 0.04 * s.asian - 0.04 * s.indian + 0.05 * s.quilla) *
              (1 - 0.12 * s.thin * (0.4 + 0.6 * lower) + 0.16 * s.fat * (0.3 + 0.7 * lower));
  double ry = 10.2 * (1 + 0.04 * s.indian - 0.03 * s.quilla + 0.02 * s.orvena);
  double rz = 8.6 * (1 - 0.03 * s.asian - 0.08 * s.thin * lower + 0.10 * s.fat * lower);
  const double taper = 1 - (0.30 + 0.10 * s.orvena - 0.08 * s.quilla + 0.06 * s.african) * Smooth(0.45, -0.85, c);
  const double front = std::max(0.0, std::cos(phi));
  double x = rx * sn * std::sin(phi) * taper;
  double y = 1 + ry * c;
  double z = -rz * sn * std::cos(phi) * (std::cos(phi) < 0 ? 1.08 : 1.0) * (1 - 0.10 * lower * front);
  // Face features push the surface along z, weighted to the front.
  const double fx = x, fy = y;
  const double ax = std::abs(fx);
  double dz = 0, dy = 0, dx = 0;
  // Nose: a ridge from the brows to its tip, its wings wider below.
  const double noseH =
      2.0 * (1 - 0.4 * s.asian - 0.15 * s.african + 0.25 * s.indian - 0.2 * s.orvena - 0.25 * s.quilla);
  const double noseW = (0.75 + 0.55 * Smooth(-0.3, -1.9, fy)) * (1 + 0.1 * s.asian + 0.45 * s.african - 0.1 * s.indian);
  const double tipY = -1.7 + 0.3 * s.quilla - 0.2 * s.indian;
  const double noseAlong = fy > tipY ? Smooth(2.6 + 0.3 * s.indian, tipY, fy) : Smooth(tipY - 0.75, tipY, fy);
  dz -= noseH * noseAlong * Gauss(fx, noseW) * front;
  // Eye sockets and the brow ridge above them.
  const double eyeX = kEyeX * (1 - 0.1 * s.thin + 0.06 * s.fat + 0.04 * s.quilla);
  const double ex = (ax - eyeX) / 2.0, ey = (fy - kEyeY) / 1.45;
  dz += 1.25 * std::exp(-(ex * ex + ey * ey)) * front;
  const double browLift = 0.5 * s.sad * Smooth(3.0, 0.5, ax) - 0.55 * s.mad * Smooth(4.5, 0.8, ax);
  dz -= (0.5 + 0.3 * s.indian + 0.2 * s.mad) * Gauss(fy - 3.8 - browLift, 0.8) * Smooth(6.0, 3.5, ax) * front;
  // Cheeks: bones high for Orvena, full for the fat face, hollow with age.
  const double cheekY = -0.4 + 0.8 * s.orvena + 0.3 * s.smile - 0.5 * s.old;
  dz -= (0.45 + 0.35 * s.orvena + 0.6 * s.fat + 0.25 * s.smile + 0.2 * s.asian - 0.5 * s.thin - 0.3 * s.old) *
        Gauss(ax - 4.2, 1.6) * Gauss(fy - cheekY, 1.8) * front;
  // Jowls sag with age.
  dy -= 0.7 * s.old * Gauss(ax - 4.6, 1.6) * Gauss(fy + 5.5, 1.6) * front;
  // Lips: an upper and a lower bulge, fuller or pressed.
  const double mouthHalf = kMouthHalf * (1 + 0.1 * s.african - 0.15 * s.quilla - 0.35 * s.ooh);
  const double fullness = 1 + 0.7 * s.african - 0.35 * s.mad + 0.2 * s.orvena + 0.6 * s.ooh - 0.2 * s.old;
  dz -= 0.45 * fullness * Gauss(fx, mouthHalf * 0.8) * Gauss(fy - kMouthY - 0.35, 0.35) * front;
  dz -= 0.5 * fullness * Gauss(fx, mouthHalf * 0.75) * Gauss(fy - kMouthY + 0.4, 0.4) * front;
  // Lips pucker for "ooh": the mouth narrows and comes forward.
  const double nearMouth = Gauss(fy - kMouthY, 1.3) * Gauss(fx, 3.2) * front;
  dx -= 0.35 * s.ooh * fx * nearMouth;
  dz -= 0.5 * s.ooh * nearMouth;
  // Corners of the mouth: up for a smile, down for sadness and age.
  const double corner = Gauss(ax - kMouthHalf, 0.75) * Gauss(fy - kMouthY, 0.8) * front;
  dy += (0.75 * s.smile - 0.6 * s.sad - 0.25 * s.old - 0.2 * s.mad) * corner;
  dx += (0.35 * s.smile) * (fx > 0 ? 1 : -1) * corner;
  dz -= 0.2 * s.smile * corner;
  // Chin: pointed for Orvena, doubled when fat.
  dz -= (0.6 + 0.3 * s.orvena) * Gauss(fx, 2.2 - 0.5 * s.orvena) * Gauss(fy + 7.2, 1.2) * front;
  dz -= 0.9 * s.fat * Gauss(fx, 3.5) * Gauss(fy + 8.6, 1.0) * front;
  return {x + dx, y + dy, z + dz};
}

// The neck below the chin: from the chin's ring down to a ring at -20.
V3 NeckPoint(double along, double phi, const Shape& s) {
  const V3 top = HeadPoint(kChin, phi, s);
  const double wide = 1 - 0.1 * s.thin + 0.15 * s.fat;
  const V3 bottom{5.0 * wide * std::sin(phi), -20, -5.0 * wide * std::cos(phi) + 1.0};
  const double t = Smooth(0, 1, along) * 0.7 + along * 0.3;
  return top * (1 - t) + bottom * t;
}

// How far the jaw's opening moves a point of the lower face, 0 to 1.
double JawReach(double theta, double x) {
  const double below = std::clamp((theta - MouthTheta()) / 0.45, 0.0, 1.0);
  const double half = kMouthHalf * (1 + 1.6 * below);
  const double across = std::max(0.0, 1 - (x / half) * (x / half));
  const double fade = 1 - Smooth(kChin - 0.05, kChin + 0.2, theta);
  return across * fade;
}

// ------------------------------------------------------------ models

struct Vertex {
  V3 p;
  double u = 0, v = 0;
  V3 n;
};

struct Group {
  std::vector<Vertex> verts;
  std::vector<std::array<int, 3>> tris;
  void Quad(int a, int b, int c, int d) {
    tris.push_back({a, b, c});
    tris.push_back({a, c, d});
  }
  // Smooth normals from the triangles around each vertex.
  void Normals() {
    for (Vertex& v : verts) v.n = {};
    for (const auto& t : tris) {
      const V3 n = Cross(verts[size_t(t[1])].p - verts[size_t(t[0])].p, verts[size_t(t[2])].p - verts[size_t(t[0])].p);
      for (int i : t) verts[size_t(i)].n = verts[size_t(i)].n + n;
    }
    for (Vertex& v : verts) v.n = Normalised(v.n);
  }
};

constexpr int kCols = 72;  // around the head
constexpr int kHeadRows = 60;
constexpr int kNeckRows = 8;

// The skin: the head grid with the mouth's slit, then the two lid shells of
// each eye. Texture coordinates: u around, v down over 0 .. 0.88; the lids
// use the patch at the picture's bottom right.
struct EyeFrame {
  V3 centre;
  double radius;
};

EyeFrame EyeOf(int side, const Shape& s) {
  const double scale = 1 + 0.05 * s.orvena + 0.12 * s.quilla;
  const double x = side * kEyeX * (1 - 0.1 * s.thin + 0.06 * s.fat + 0.04 * s.quilla);
  const double theta = std::acos((kEyeY - 1) / 10.2);
  // The longitude whose surface point has this x, found by bisection.
  double lo = 0, hi = side * 1.2;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    if (std::abs(HeadPoint(theta, mid, s).x) < std::abs(x))
      lo = mid;
    else
      hi = mid;
  }
  const V3 surface = HeadPoint(theta, lo, s);
  return {{x, kEyeY, surface.z + 0.35}, kEyeR * scale};
}

void LidShell(Group& g, const EyeFrame& eye, double from, double to, double radius, double lashV0, double lashV1) {
  constexpr int rows = 8, cols = 14;
  const int base = int(g.verts.size());
  for (int r = 0; r <= rows; ++r) {
    const double a = from + (to - from) * r / rows;
    for (int c = 0; c <= cols; ++c) {
      const double b = (-1.0 + 2.0 * c / cols) * 1.9;
      const V3 d{std::sin(a) * std::sin(b), std::cos(a), -std::sin(a) * std::cos(b)};
      Vertex v;
      v.p = eye.centre + d * (eye.radius * radius);
      v.u = 0.905 + 0.085 * c / cols;
      v.v = lashV0 + (lashV1 - lashV0) * r / rows;
      g.verts.push_back(v);
    }
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int a = base + r * (cols + 1) + c;
      g.Quad(a, a + 1, a + cols + 2, a + cols + 1);
    }
}

Group Skin(const Shape& s) {
  Group g;
  const double thetaMouth = MouthTheta();
  // Rows: evenly spread latitudes with the mouth line added twice (the
  // upper lip's edge, then the lower lip's), then the neck.
  std::vector<double> thetas;
  for (int r = 0; r <= kHeadRows; ++r) thetas.push_back(kChin * r / kHeadRows);
  thetas.push_back(thetaMouth);
  thetas.push_back(thetaMouth);
  std::stable_sort(thetas.begin(), thetas.end());
  const int upperLip = int(std::find(thetas.begin(), thetas.end(), thetaMouth) - thetas.begin());
  const int rows = int(thetas.size()) + kNeckRows;
  for (int r = 0; r < rows; ++r) {
    const bool neck = r >= int(thetas.size());
    const double theta = neck ? kChin : thetas[size_t(r)];
    for (int c = 0; c <= kCols; ++c) {
      const double phi = -kPi + 2 * kPi * c / kCols;
      Vertex v;
      if (neck) {
        v.p = NeckPoint(double(r - int(thetas.size()) + 1) / kNeckRows, phi, s);
      } else {
        v.p = HeadPoint(theta, phi, s);
        // The jaw and the lips open the mouth.
        const Shape rest;
        const double x = HeadPoint(theta, phi, rest).x;
        const bool front = std::cos(phi) > 0.3;
        if (front && r > upperLip) {
          const double reach = JawReach(theta, x);
          v.p.y -= (2.0 * s.jaw + 0.45 * s.ooh) * reach;
          v.p.z += 0.5 * s.jaw * reach;
        }
        if (front && r <= upperLip) {
          const double lip = std::max(0.0, 1 - (x / kMouthHalf) * (x / kMouthHalf)) * Gauss(theta - thetaMouth, 0.09);
          v.p.y += (0.3 * s.jaw + 0.2 * s.ooh) * lip;
        }
      }
      v.u = double(c) / kCols;
      v.v = 0.88 * (neck ? 0.8 + 0.2 * (r - int(thetas.size()) + 1) / kNeckRows : theta / kPi);
      g.verts.push_back(v);
    }
  }
  const Shape rest;
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c < kCols; ++c) {
      if (r == upperLip) {
        // The slit: no skin between the lips across the mouth's width.
        const double phi = -kPi + 2 * kPi * (c + 0.5) / kCols;
        if (std::cos(phi) > 0 && std::abs(HeadPoint(thetaMouth, phi, rest).x) < kMouthHalf * 0.97) continue;
      }
      const int a = r * (kCols + 1) + c;
      g.Quad(a, a + kCols + 1, a + kCols + 2, a + 1);
    }
  g.Normals();
  // Lids: the upper one closes from 62 degrees to 165 for a blink and sits
  // lower with age, sadness, anger and the Asian shape; the lower one is fixed.
  const double upperEdge = (62 + 8 * s.asian + 10 * s.old + 5 * s.sad + 8 * s.mad - 4 * s.quilla) * kPi / 180;
  const double edge = upperEdge + (165 * kPi / 180 - upperEdge) * s.blink;
  for (int side : {-1, 1}) {
    Group lids;
    const EyeFrame eye = EyeOf(side, s);
    LidShell(lids, eye, 0.0, edge, 1.07, 0.905, 0.99);
    LidShell(lids, eye, kPi, 118 * kPi / 180, 1.05, 0.905, 0.99);
    lids.Normals();
    const int base = int(g.verts.size());
    for (Vertex& v : lids.verts) {
      // Lids face out from the eye, whatever the winding.
      v.n = Normalised(v.p - eye.centre);
      g.verts.push_back(v);
    }
    for (auto t : lids.tris) g.tris.push_back({t[0] + base, t[1] + base, t[2] + base});
  }
  return g;
}

// An ellipsoid (the eyes, the mouth's inside, the tongue); texture
// coordinates projected from the front.
Group Ellipsoid(V3 centre, V3 radii, double yawDegrees, int rows = 18, int cols = 24) {
  Group g;
  const double yaw = yawDegrees * kPi / 180;
  for (int r = 0; r <= rows; ++r) {
    const double a = kPi * r / rows;
    for (int c = 0; c <= cols; ++c) {
      const double b = 2 * kPi * c / cols;
      const V3 d{std::sin(a) * std::sin(b), std::cos(a), -std::sin(a) * std::cos(b)};
      Vertex v;
      v.u = 0.5 + d.x * 0.5;
      v.v = 0.5 - d.y * 0.5;
      // Turned about the vertical: a yaw towards +x moves the front that way.
      const V3 turned{d.x * std::cos(yaw) - d.z * std::sin(yaw), d.y, d.x * std::sin(yaw) + d.z * std::cos(yaw)};
      v.p = centre + V3{turned.x * radii.x, turned.y * radii.y, turned.z * radii.z};
      v.n = Normalised(V3{turned.x / radii.x, turned.y / radii.y, turned.z / radii.z});
      g.verts.push_back(v);
    }
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int a = r * (cols + 1) + c;
      g.Quad(a, a + cols + 1, a + cols + 2, a + 1);
    }
  return g;
}

// A curved strip of teeth behind the lips, from height y0 to y1.
Group Teeth(double y0, double y1, double z, V3 shift) {
  Group g;
  constexpr int cols = 16;
  for (int r = 0; r <= 1; ++r)
    for (int c = 0; c <= cols; ++c) {
      const double x = -1.9 + 3.8 * c / cols;
      Vertex v;
      v.p = V3{x, r ? y1 : y0, z + 0.45 * (x / 1.9) * (x / 1.9)} + shift;
      v.u = double(c) / cols;
      v.v = r ? 1 : 0;
      v.n = Normalised({x * 0.3, 0, -1});
      g.verts.push_back(v);
    }
  for (int c = 0; c < cols; ++c) g.Quad(c, c + 1, c + cols + 2, c + cols + 1);
  return g;
}

double MouthZ() { return HeadPoint(MouthTheta(), 0, Shape{}).z; }

std::array<Group, 7> Head(const Shape& s) {
  std::array<Group, 7> g;
  const V3 jaw{0, -1.8 * s.jaw - 0.35 * s.ooh, 0.45 * s.jaw};
  const double zm = MouthZ();
  g[0] = Teeth(kMouthY - 0.08, kMouthY - 0.65, zm + 1.15, jaw);
  g[1] = Skin(s);
  const double look = 25 * (s.lookLeft - s.lookRight);
  const EyeFrame right = EyeOf(-1, s), left = EyeOf(1, s);
  g[2] = Ellipsoid(right.centre, {right.radius, right.radius, right.radius}, look);
  g[3] = Ellipsoid(left.centre, {left.radius, left.radius, left.radius}, look);
  g[4] = Ellipsoid({0, kMouthY - 0.6 - 0.5 * s.jaw, zm + 3.3}, {2.2, 1.5 + 0.6 * s.jaw, 1.8}, 0);
  g[5] = Ellipsoid(V3{0, kMouthY - 1.0, zm + 2.6} + jaw * 0.85, {1.35, 0.38, 1.4}, 0, 10, 16);
  g[6] = Teeth(kMouthY + 0.08, kMouthY + 0.65, zm + 1.1, {});
  return g;
}

// ------------------------------------------------------------ hair

enum class Hair { Natural, Bobbed, Curly };

Group HairModel(Hair kind) {
  Group g;
  constexpr int cols = 64, rows = 44;
  const Shape rest;
  const double bottom = kind == Hair::Natural ? -14.0 : kind == Hair::Bobbed ? -4.5 : -9.0;
  const double lift = kind == Hair::Curly ? 1.2 : 0.55;
  for (int r = 0; r <= rows; ++r) {
    const double s = double(r) / rows;
    for (int c = 0; c <= cols; ++c) {
      const double phi = -kPi + 2 * kPi * c / cols;
      const double front = std::max(0.0, std::cos(phi));
      // Where the scalp's hair ends: the hairline at the front, the ears at
      // the sides; only the sides and back hang below it.
      const double fringe = kind == Hair::Bobbed ? 0.42 : 0.30;
      const double line = (fringe + (0.5 - fringe) * Smooth(0.0, 1.15, std::abs(phi))) * kPi;
      const double hang = Smooth(0.95, 1.35, std::abs(phi));
      const double scalpShare = 0.45;
      V3 p;
      if (s <= scalpShare) {
        const double theta = line * s / scalpShare;
        const V3 q = HeadPoint(theta, phi, rest);
        const V3 out = Normalised(V3{q.x, q.y - 1, q.z});
        p = q + out * (lift * (1 - 0.5 * front * (theta / line)));
      } else {
        const V3 q = HeadPoint(line, phi, rest);
        const V3 out = Normalised(V3{q.x, 0, q.z});
        const V3 start = q + out * lift;
        const double t = (s - scalpShare) / (1 - scalpShare) * hang;
        double y = start.y + (bottom - start.y) * t;
        double flare = 0.06 * (start.y - y);
        if (kind == Hair::Bobbed) flare -= 1.0 * Smooth(0.75, 1.0, t);  // the bob curls in at its ends
        p = V3{start.x + out.x * flare, y, start.z + out.z * flare};
      }
      if (kind == Hair::Curly) {
        const double curl = 0.45 * std::sin(9 * phi) * std::sin(14 * s * kPi);
        const V3 out = Normalised(V3{p.x, 0.3 * (p.y - 1), p.z});
        p = p + out * (curl + 0.5);
      }
      Vertex v;
      v.p = p;
      v.u = double(c) / cols;
      v.v = s;
      g.verts.push_back(v);
    }
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int a = r * (cols + 1) + c;
      g.Quad(a, a + cols + 1, a + cols + 2, a + 1);
    }
  g.Normals();
  return g;
}

// ------------------------------------------------------------ writing

bool WriteModel(const QString& path, const std::vector<const Group*>& groups) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&f);
  out.setRealNumberNotation(QTextStream::FixedNotation);
  out.setRealNumberPrecision(4);
  out << "# made by vexa_gen_head3d\n";
  int base = 1;
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = *groups[gi];
    out << "o group" << gi << "\nusemtl m" << gi << "\n";
    for (const Vertex& v : g.verts) out << "v " << v.p.x << ' ' << v.p.y << ' ' << v.p.z << '\n';
    // Texture rows run down the pictures; the file's v runs up.
    for (const Vertex& v : g.verts) out << "vt " << v.u << ' ' << 1 - v.v << '\n';
    for (const Vertex& v : g.verts) out << "vn " << v.n.x << ' ' << v.n.y << ' ' << v.n.z << '\n';
    for (const auto& t : g.tris) {
      out << 'f';
      for (int i : t) out << ' ' << base + i << '/' << base + i << '/' << base + i;
      out << '\n';
    }
    base += int(g.verts.size());
  }
  return out.status() == QTextStream::Ok;
}

bool WriteHead(const QString& path, const Shape& s) {
  const std::array<Group, 7> g = Head(s);
  return WriteModel(path, {&g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6]});
}

// ------------------------------------------------------------ pictures

// A repeatable noise in 0..1.
double Noise(int x, int y, int seed) {
  unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

struct SkinTone {
  QColor skin, lips, brows, blush;
};

QImage SkinPicture(const SkinTone& tone) {
  constexpr int size = 512;
  QImage img(size, size, QImage::Format_RGB32);
  const Shape rest;
  const double thetaMouth = MouthTheta();
  for (int py = 0; py < size; ++py) {
    const double v = (py + 0.5) / size;
    for (int px = 0; px < size; ++px) {
      const double u = (px + 0.5) / size;
      double r = tone.skin.redF(), gr = tone.skin.greenF(), b = tone.skin.blueF();
      auto mix = [&](const QColor& c, double k) {
        k = std::clamp(k, 0.0, 1.0);
        r += (c.redF() - r) * k;
        gr += (c.greenF() - gr) * k;
        b += (c.blueF() - b) * k;
      };
      if (u > 0.9 && v > 0.9) {
        // The lids' patch: skin a shade darker, lashes along its edge.
        mix(tone.skin.darker(112), 1);
        mix(QColor(25, 15, 12), Smooth(0.975, 0.99, v));
      } else if (v < 0.88) {
        const double theta = std::min(v / 0.88 * kPi, kChin);
        const double phi = -kPi + 2 * kPi * u;
        const V3 p = HeadPoint(theta, phi, rest);
        const bool front = std::cos(phi) > 0.2;
        const double ax = std::abs(p.x);
        if (front) {
          // Brows: arcs above the eyes.
          const double arc = kEyeY + 1.45 + 0.35 * std::cos((ax - kEyeX) / 1.6) - 0.1;
          const double brow = Gauss(p.y - arc, 0.3) * Smooth(5.0, 4.3, ax) * Smooth(0.6, 1.2, ax);
          mix(tone.brows, brow * 1.2);
          // Lips, on either side of the mouth's line.
          const double halfAt = kMouthHalf * std::sqrt(std::max(0.0, 1 - std::pow((p.y - kMouthY) / 0.7, 2)));
          const double lip = Smooth(halfAt + 0.15, halfAt - 0.15, ax) * Smooth(0.75, 0.6, std::abs(p.y - kMouthY));
          mix(tone.lips, lip);
          if (theta > thetaMouth - 0.01 && theta < thetaMouth + 0.01) mix(tone.lips.darker(180), lip);
          // Cheeks' blush, nostrils and a shade under the brows.
          mix(tone.blush, 0.35 * Gauss(ax - 4.0, 1.4) * Gauss(p.y + 0.6, 1.2));
          mix(tone.skin.darker(150), 0.45 * Gauss(ax - 0.7, 0.2) * Gauss(p.y + 1.95, 0.16));
          mix(tone.skin.darker(125), 0.5 * Gauss(ax - kEyeX, 1.4) * Gauss(p.y - kEyeY, 0.9));
        }
        // A fine grain so the skin is not flat.
        const double grain = (Noise(px, py, 7) - 0.5) * 0.025;
        r += grain, gr += grain, b += grain;
      }
      img.setPixel(px, py,
                   QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(gr, 0.0, 1.0)),
                                    float(std::clamp(b, 0.0, 1.0)))
                       .rgb());
    }
  }
  return img;
}

QImage EyePicture(const QColor& iris) {
  constexpr int size = 256;
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(QColor(244, 242, 238));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(size / 2.0, size / 2.0);
  QRadialGradient white(c, size / 2.0);
  white.setColorAt(0.5, QColor(248, 246, 242));
  white.setColorAt(1.0, QColor(214, 200, 196));
  p.fillRect(img.rect(), white);
  QRadialGradient g(c, size * 0.26);
  g.setColorAt(0.0, iris.lighter(150));
  g.setColorAt(0.6, iris);
  g.setColorAt(1.0, iris.darker(220));
  p.setBrush(g);
  p.setPen(QPen(iris.darker(300), 3));
  p.drawEllipse(c, size * 0.26, size * 0.26);
  p.setPen(QPen(iris.lighter(170), 1));
  for (int i = 0; i < 48; ++i) {
    const double a = 2 * kPi * i / 48;
    p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * (size * 0.12),
               c + QPointF(std::cos(a), std::sin(a)) * (size * 0.23));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(8, 8, 10));
  p.drawEllipse(c, size * 0.105, size * 0.105);
  p.setBrush(QColor(255, 255, 255, 230));
  p.drawEllipse(c + QPointF(-size * 0.07, -size * 0.08), size * 0.035, size * 0.035);
  return img;
}

QImage Flat(int size, const QColor& from, const QColor& to, bool stripes) {
  QImage img(size, size, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, size);
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.fillRect(img.rect(), g);
  if (stripes) {
    p.setPen(QPen(to.darker(130), 2));
    for (int i = 1; i < 8; ++i) p.drawLine(size * i / 8, 0, size * i / 8, size);
  }
  return img;
}

// Hair colour: strands of the colour, lighter and darker, along v.
QImage HairColour(const QColor& base, int seed) {
  constexpr int size = 256;
  QImage img(size, size, QImage::Format_RGB32);
  for (int x = 0; x < size; ++x) {
    const double strand = 0.75 + 0.5 * Noise(x, 0, seed) + 0.15 * std::sin(x * 0.7);
    for (int y = 0; y < size; ++y) {
      const double shine = 1 + 0.25 * Gauss(y - size * 0.25, size * 0.08) + (Noise(x, y, seed + 1) - 0.5) * 0.12;
      const double k = strand * shine;
      img.setPixel(x, y,
                   qRgb(std::clamp(int(base.red() * k), 0, 255), std::clamp(int(base.green() * k), 0, 255),
                        std::clamp(int(base.blue() * k), 0, 255)));
    }
  }
  return img;
}

// Hair mask: white where hair is, black where the strands end.
QImage HairMask(Hair kind) {
  constexpr int size = 256;
  QImage img(size, size, QImage::Format_RGB32);
  for (int x = 0; x < size; ++x) {
    const double ragged = kind == Hair::Curly ? 0.06 * Noise(x / 6, 1, 3) : 0.04 * Noise(x, 2, 5);
    const double end = 0.985 - ragged;
    for (int y = 0; y < size; ++y) {
      const double v = (y + 0.5) / size;
      double a = Smooth(end, end - 0.05, v);
      // Fine gaps between strands near the ends.
      if (v > 0.85) a *= 0.6 + 0.4 * Noise(x, 9, 11);
      const int g = std::clamp(int(a * 255), 0, 255);
      img.setPixel(x, y, qRgb(g, g, g));
    }
  }
  return img;
}

QImage Beach() {
  QImage img(800, 600, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 330);
  sky.setColorAt(0, QColor(70, 130, 205));
  sky.setColorAt(1, QColor(190, 220, 240));
  p.fillRect(0, 0, 800, 330, sky);
  QRadialGradient sun(QPointF(610, 110), 70);
  sun.setColorAt(0, QColor(255, 252, 230));
  sun.setColorAt(1, QColor(255, 240, 190, 0));
  p.fillRect(0, 0, 800, 330, sun);
  QLinearGradient sea(0, 330, 0, 430);
  sea.setColorAt(0, QColor(30, 110, 160));
  sea.setColorAt(1, QColor(70, 170, 190));
  p.fillRect(0, 330, 800, 100, sea);
  p.setPen(QPen(QColor(230, 245, 250), 2));
  for (int i = 0; i < 14; ++i) p.drawLine(40 + i * 57, 360 + (i % 3) * 20, 70 + i * 57, 360 + (i % 3) * 20);
  QLinearGradient sand(0, 420, 0, 600);
  sand.setColorAt(0, QColor(236, 214, 170));
  sand.setColorAt(1, QColor(210, 180, 130));
  QPainterPath shore;
  shore.moveTo(0, 430);
  for (int x = 0; x <= 800; x += 40) shore.lineTo(x, 425 + 8 * std::sin(x * 0.02));
  shore.lineTo(800, 600);
  shore.lineTo(0, 600);
  p.fillPath(shore, sand);
  return img;
}

QImage DreamBackground() {
  QImage img(800, 600, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 800, 600);
  g.setColorAt(0, QColor(30, 10, 60));
  g.setColorAt(0.5, QColor(80, 30, 110));
  g.setColorAt(1, QColor(20, 40, 90));
  p.fillRect(img.rect(), g);
  for (int i = 0; i < 6; ++i) {
    QRadialGradient cloud(QPointF(100 + 130 * i, 150 + 60 * (i % 3) + 100 * (i % 2)), 160);
    cloud.setColorAt(0, QColor(200, 120, 220, 70));
    cloud.setColorAt(1, QColor(200, 120, 220, 0));
    p.fillRect(img.rect(), cloud);
  }
  for (int i = 0; i < 260; ++i) {
    const int x = int(Noise(i, 1, 21) * 800), y = int(Noise(i, 2, 21) * 600);
    const int a = 90 + int(Noise(i, 3, 21) * 165);
    p.setPen(QColor(255, 255, 255, a));
    p.drawPoint(x, y);
  }
  return img;
}

bool Save(const QImage& img, const QString& path) { return img.save(path, "JPG", 92); }

bool WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexa_gen_head3d <output folder>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString data = out + "/3DMedia/Data/", textures = out + "/3DMedia/Textures/", sets = out + "/3DMedia/TSets/";
  for (const QString& d : {data + "Profiles", textures + "VexaLand", sets}) QDir().mkpath(d);
  bool ok = true;

  // The head and its shapes, in the order the head loads them.
  struct Target {
    const char* file;
    double Shape::*feature;
  };
  const Target targets[] = {{"BA.tvm", &Shape::jaw},        {"BO.tvm", &Shape::ooh},       {"BSm.tvm", &Shape::smile},
                            {"BSd.tvm", &Shape::sad},       {"BMd.tvm", &Shape::mad},      {"BBl.tvm", &Shape::blink},
                            {"BLr.tvm", &Shape::lookRight}, {"BLl.tvm", &Shape::lookLeft}, {"BAs.tvm", &Shape::asian},
                            {"BAf.tvm", &Shape::african},   {"BIn.tvm", &Shape::indian},   {"BOl.tvm", &Shape::old},
                            {"BTh.tvm", &Shape::thin},      {"BFt.tvm", &Shape::fat},      {"BOr.tvm", &Shape::orvena},
                            {"BQu.tvm", &Shape::quilla}};
  ok &= WriteHead(data + "B1.tva", Shape{});
  ok &= WriteHead(data + "B1.tvm", Shape{});
  for (const Target& t : targets) {
    Shape s;
    s.*t.feature = 1;
    ok &= WriteHead(data + t.file, s);
  }
  const Group natural = HairModel(Hair::Natural), bobbed = HairModel(Hair::Bobbed), curly = HairModel(Hair::Curly);
  ok &= WriteModel(data + "BH1.tvm", {&natural});
  ok &= WriteModel(data + "BH2.tvm", {&bobbed});
  ok &= WriteModel(data + "BH3.tvm", {&curly});

  // Two texture sets: Orvena (fair, blue eyes) and Quilla (brown, green eyes).
  ok &= Save(SkinPicture({QColor(236, 196, 172), QColor(196, 92, 100), QColor(92, 62, 44), QColor(230, 140, 140)}),
             textures + "OrvenaSkin.jpg");
  ok &= Save(SkinPicture({QColor(166, 112, 80), QColor(128, 60, 64), QColor(36, 24, 18), QColor(150, 80, 70)}),
             textures + "QuillaSkin.jpg");
  ok &= Save(EyePicture(QColor(60, 120, 200)), textures + "OrvenaEye.jpg");
  ok &= Save(EyePicture(QColor(70, 140, 80)), textures + "QuillaEye.jpg");
  ok &= Save(Flat(128, QColor(120, 30, 40), QColor(50, 10, 15), false), textures + "Mouth.jpg");
  ok &= Save(Flat(128, QColor(215, 110, 120), QColor(170, 70, 85), false), textures + "Tongue.jpg");
  ok &= Save(Flat(128, QColor(250, 248, 240), QColor(222, 214, 196), true), textures + "Teeth.jpg");
  for (const auto& [name, skin, eye] : {std::tuple{"Orvena", "OrvenaSkin.jpg", "OrvenaEye.jpg"},
                                        std::tuple{"Quilla", "QuillaSkin.jpg", "QuillaEye.jpg"}}) {
    const QByteArray text = QByteArray("SkinTexture=") + skin + "\r\nREyeTexture=" + eye + "\r\nLEyeTexture=" + eye +
                            "\r\nMouthTexture=Mouth.jpg\r\nTongueTexture=Tongue.jpg\r\nUTeethTexture=Teeth.jpg\r\n"
                            "LTeethTexture=Teeth.jpg\r\nModelFile=B1\r\n";
    ok &= WriteText(sets + name + ".tst", text);
  }

  // Hair: five colours and the three models' masks.
  ok &= Save(HairColour(QColor(34, 30, 30), 1), textures + "HBlack.jpg");
  ok &= Save(HairColour(QColor(110, 70, 40), 2), textures + "HBrown.jpg");
  ok &= Save(HairColour(QColor(170, 60, 30), 3), textures + "HRed.jpg");
  ok &= Save(HairColour(QColor(222, 190, 120), 4), textures + "HBlond.jpg");
  ok &= Save(HairColour(QColor(240, 120, 180), 5), textures + "HPink.jpg");
  ok &= Save(HairMask(Hair::Natural), textures + "H1A.jpg");
  ok &= Save(HairMask(Hair::Bobbed), textures + "H2A.jpg");
  ok &= Save(HairMask(Hair::Curly), textures + "H3A.jpg");

  ok &= Save(Beach(), textures + "Beach1.jpg");
  ok &= Save(DreamBackground(), textures + "VexaLand/DreamBackground7.jpg");

  // The look a first run starts from; the background stays the beach.
  ok &= WriteText(data + "Profiles/LastRun.3p1",
                  "TextureSet=Orvena\r\nHairColor=brown\r\nHairModel=natural\r\nAsian=0\r\nAfrican=0\r\nArabic=0\r\n"
                  "Age=0\r\nHappy=25\r\nSad=0\r\nMad=0\r\nThin=10\r\nFat=0\r\nOrvena=40\r\nQuilla=0\r\n\r\n");
  if (!ok) std::fprintf(stderr, "vexa_gen_head3d: could not write every file under %s\n", argv[1]);
  return ok ? 0 : 1;
}
