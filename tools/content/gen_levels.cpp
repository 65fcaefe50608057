// Makes the media a user builds a level of the companion scene with: grey
// height maps (black low, white high), colour maps to lay over them, sky
// pictures for the backdrop, grass placement pictures (bright where grass
// grows), two grass blade pictures as DirectDraw surfaces with transparency,
// the grass blade model and three small models to place: a tree, a rock
// and a bench. Models are Wavefront text under the ".x" names the level
// editor loads, one numbered group per part, each part's colour in the
// model's material library.
//
// Usage: vexa_gen_levels <output folder (the shipped tree)>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "drawing.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Smooth value noise on a grid of `cells` per side, wrapped, from our own
// generator: the same on every machine.
class Noise {
 public:
  Noise(std::uint32_t seed, int cells) : cells_(cells), values_(size_t(cells) * size_t(cells)) {
    vexa::content::Lcg rng(seed);
    for (double& v : values_) v = rng.Next();
  }
  // x and y in [0, 1).
  double At(double x, double y) const {
    const double fx = x * cells_, fy = y * cells_;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const double tx = Fade(fx - ix), ty = Fade(fy - iy);
    const double a = V(ix, iy), b = V(ix + 1, iy), c = V(ix, iy + 1), d = V(ix + 1, iy + 1);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
  }

 private:
  static double Fade(double t) { return t * t * (3 - 2 * t); }
  double V(int x, int y) const {
    x = ((x % cells_) + cells_) % cells_;
    y = ((y % cells_) + cells_) % cells_;
    return values_[size_t(y) * size_t(cells_) + size_t(x)];
  }
  int cells_;
  std::vector<double> values_;
};

// Three octaves of noise, 0 to 1.
double Fractal(const Noise& a, const Noise& b, const Noise& c, double x, double y) {
  return (a.At(x, y) * 4 + b.At(x, y) * 2 + c.At(x, y)) / 7;
}

bool Save(const QImage& image, const QString& path, const char* format) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!image.save(path, format, format == QByteArray("JPG") ? 90 : -1)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Height maps: a wide low meadow in the middle where the figures stand,
// hills rising towards the edges. `hills` 0 to 1 sets how high they rise.
QImage HeightMap(std::uint32_t seed, double hills, double ridge) {
  const Noise a(seed, 4), b(seed + 1, 8), c(seed + 2, 16);
  QImage img(256, 256, QImage::Format_RGB32);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double u = (x + 0.5) / 256, v = (y + 0.5) / 256;
      const double r = std::hypot(u - 0.5, v - 0.5) * 2;  // 0 centre, 1 edge midpoints
      const double n = Fractal(a, b, c, u, v);
      double h = 0.04 + 0.05 * n;  // the meadow's gentle swell
      h += hills * Smooth(0.55, 1.1, r) * (0.45 + 0.55 * n);
      h += ridge * Smooth(0.6, 0.9, u) * (0.5 + 0.5 * std::sin(v * kPi * 3));
      const int g = std::clamp(int(std::lround(h * 255)), 0, 255);
      img.setPixel(x, y, qRgb(g, g, g));
    }
  return img;
}

// Colour maps: the meadow's colour with patches, a path across it and the
// hills' colour towards the edges.
QImage ColourMap(std::uint32_t seed, QColor meadow, QColor patch, QColor hill, QColor path) {
  const Noise a(seed, 8), b(seed + 1, 32), c(seed + 2, 64);
  QImage img(256, 256, QImage::Format_RGB32);
  const auto mix = [](QColor p, QColor q, double t) {
    return QColor::fromRgbF(float(p.redF() + (q.redF() - p.redF()) * t),
                            float(p.greenF() + (q.greenF() - p.greenF()) * t),
                            float(p.blueF() + (q.blueF() - p.blueF()) * t));
  };
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double u = (x + 0.5) / 256, v = (y + 0.5) / 256;
      const double n = Fractal(a, b, c, u, v);
      QColor col = mix(meadow, patch, Smooth(0.45, 0.7, n));
      col = mix(col, hill, Smooth(0.6, 1.05, std::hypot(u - 0.5, v - 0.5) * 2));
      const double bend = 0.5 + 0.08 * std::sin(u * kPi * 2.5);
      col = mix(col, path, 1 - Smooth(0.008, 0.02, std::fabs(v - bend)));
      const double grain = (c.At(u * 3, v * 3) - 0.5) * 0.12;
      img.setPixel(x, y, mix(col, grain > 0 ? QColor(Qt::white) : QColor(Qt::black), std::fabs(grain)).rgb());
    }
  return img;
}

// Sky pictures: a vertical gradient with soft clouds.
QImage Sky(std::uint32_t seed, QColor top, QColor horizon, QColor cloud, double cover) {
  const Noise a(seed, 6), b(seed + 1, 12), c(seed + 2, 24);
  QImage img(512, 256, QImage::Format_RGB32);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 512; ++x) {
      const double u = (x + 0.5) / 512, v = (y + 0.5) / 256;
      const double t = std::pow(v, 0.8);
      double r = top.redF() + (horizon.redF() - top.redF()) * t;
      double g = top.greenF() + (horizon.greenF() - top.greenF()) * t;
      double bl = top.blueF() + (horizon.blueF() - top.blueF()) * t;
      const double n = Fractal(a, b, c, u, v * 0.5);
      const double k = Smooth(1 - cover, 1 - cover + 0.25, n) * (1 - Smooth(0.7, 0.95, v));
      r += (cloud.redF() - r) * k;
      g += (cloud.greenF() - g) * k;
      bl += (cloud.blueF() - bl) * k;
      img.setPixel(x, y, qRgb(int(r * 255), int(g * 255), int(bl * 255)));
    }
  return img;
}

// Placement pictures: bright where grass grows, dark on the path and bare
// patches.
QImage Placement(std::uint32_t seed, double density) {
  const Noise a(seed, 8), b(seed + 1, 16), c(seed + 2, 32);
  QImage img(256, 256, QImage::Format_RGB32);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double u = (x + 0.5) / 256, v = (y + 0.5) / 256;
      double n = Smooth(1 - density, 1.05 - density + 0.35, Fractal(a, b, c, u, v));
      const double bend = 0.5 + 0.08 * std::sin(u * kPi * 2.5);
      n *= Smooth(0.01, 0.03, std::fabs(v - bend));  // no grass on the path
      const int g = std::clamp(int(std::lround(n * 255)), 0, 255);
      img.setPixel(x, y, qRgb(g, g, g));
    }
  return img;
}

// A grass blade picture: blades rising from the bottom, transparent
// between them, with a few flowers when asked.
QImage Blades(std::uint32_t seed, bool flowers) {
  QImage img(64, 64, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  vexa::content::Lcg rng(seed);
  for (int i = 0; i < 22; ++i) {
    const double x = 2 + rng.Next() * 60, h = 30 + rng.Next() * 32, lean = (rng.Next() - 0.5) * 16;
    QPainterPath blade;
    blade.moveTo(x - 1.6, 64);
    blade.quadTo(x - 0.5 + lean * 0.4, 64 - h * 0.5, x + lean, 64 - h);
    blade.quadTo(x + 0.5 + lean * 0.4, 64 - h * 0.5, x + 1.6, 64);
    blade.closeSubpath();
    const int g = 120 + int(rng.Next() * 90);
    p.fillPath(blade, QColor(40 + g / 5, g, 30));
  }
  if (flowers)
    for (int i = 0; i < 5; ++i) {
      const double x = 8 + rng.Next() * 48, y = 10 + rng.Next() * 22;
      const QColor petal = i % 2 ? QColor(250, 240, 120) : QColor(240, 120, 190);
      p.setPen(Qt::NoPen);
      p.setBrush(petal);
      for (int k = 0; k < 5; ++k)
        p.drawEllipse(QPointF(x + 2.5 * std::cos(k * 2 * kPi / 5), y + 2.5 * std::sin(k * 2 * kPi / 5)), 2, 2);
      p.setBrush(QColor(250, 200, 40));
      p.drawEllipse(QPointF(x, y), 1.3, 1.3);
    }
  p.end();
  return img;
}

// An uncompressed 32-bit DirectDraw surface with transparency, one level.
bool SaveDds(const QImage& source, const QString& path) {
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  QByteArray d(128, '\0');
  const auto put = [&d](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) d[at + i] = char((v >> (8 * i)) & 255);
  };
  d.replace(0, 4, "DDS ");
  put(4, 124);
  put(8, 0x100F);  // caps, height, width, pitch, pixel format
  put(12, quint32(img.height()));
  put(16, quint32(img.width()));
  put(20, quint32(img.width() * 4));
  put(76, 32);
  put(80, 0x41);  // RGB with alpha
  put(88, 32);
  put(92, 0x00FF0000);
  put(96, 0x0000FF00);
  put(100, 0x000000FF);
  put(104, 0xFF000000);
  put(108, 0x1000);  // a texture
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = row[x];
      d.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(qAlpha(c)));
    }
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(d) != d.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// A Wavefront model built group by group, each group with its colour in
// the model's material library beside it.
class Model {
 public:
  void Group(int number, double r, double g, double b) {
    text_ += QStringLiteral("o group%1\nusemtl m%1\n").arg(number);
    materials_ += QStringLiteral("newmtl m%1\nKd %2 %3 %4\n").arg(number).arg(Num(r), Num(g), Num(b));
  }
  void Group(int number) { text_ += QStringLiteral("o group%1\nusemtl m%1\n").arg(number); }
  // A triangle with a flat normal, counter-clockwise seen from outside.
  void Triangle(const double a[3], const double b[3], const double c[3], const double ua[2], const double ub[2],
                const double uc[2]) {
    const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& v : n) v = l > 1e-12 ? v / l : 0;
    for (const double* p : {a, b, c}) text_ += QStringLiteral("v %1 %2 %3\n").arg(Num(p[0]), Num(p[1]), Num(p[2]));
    for (const double* t : {ua, ub, uc}) text_ += QStringLiteral("vt %1 %2\n").arg(Num(t[0]), Num(t[1]));
    text_ += QStringLiteral("vn %1 %2 %3\n").arg(Num(n[0]), Num(n[1]), Num(n[2]));
    text_ += QStringLiteral("f -3/-3/-1 -2/-2/-1 -1/-1/-1\n");
  }
  void Quad(const double a[3], const double b[3], const double c[3], const double d[3]) {
    // Wavefront's texture rows run upwards: v = 0 is the picture's bottom.
    const double t0[2] = {0, 0}, t1[2] = {1, 0}, t2[2] = {1, 1}, t3[2] = {0, 1};
    Triangle(a, b, c, t0, t1, t2);
    Triangle(a, c, d, t0, t2, t3);
  }
  // A box from (x0, y0, z0) to (x1, y1, z1).
  void Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    const double p[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    Quad(p[0], p[3], p[2], p[1]);
    Quad(p[4], p[5], p[6], p[7]);
    Quad(p[0], p[4], p[7], p[3]);
    Quad(p[1], p[2], p[6], p[5]);
    Quad(p[3], p[7], p[6], p[2]);
    Quad(p[0], p[1], p[5], p[4]);
  }
  // A surface of revolution about y: radius r(t) at height y(t), t 0 to 1.
  template <class R, class Y>
  void Lathe(int sides, int rings, R radius, Y height) {
    for (int j = 0; j < rings; ++j)
      for (int i = 0; i < sides; ++i) {
        const double t0 = double(j) / rings, t1 = double(j + 1) / rings;
        const double a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        const double p00[3] = {radius(t0) * std::cos(a0), height(t0), radius(t0) * std::sin(a0)};
        const double p01[3] = {radius(t0) * std::cos(a1), height(t0), radius(t0) * std::sin(a1)};
        const double p10[3] = {radius(t1) * std::cos(a0), height(t1), radius(t1) * std::sin(a0)};
        const double p11[3] = {radius(t1) * std::cos(a1), height(t1), radius(t1) * std::sin(a1)};
        Quad(p00, p10, p11, p01);
      }
  }
  // Writes the model and, when its groups have colours, its material
  // library under the same name with ".mtl".
  bool Save(const QString& path) const {
    if (materials_.isEmpty()) return Write(path, text_);
    const QString library = QFileInfo(path).completeBaseName() + QStringLiteral(".mtl");
    return Write(QFileInfo(path).dir().filePath(library), materials_) &&
           Write(path, QStringLiteral("mtllib %1\n").arg(library) + text_);
  }

 private:
  static bool Write(const QString& path, const QString& text) {
    QFile f(path);
    const QByteArray bytes = text.toLatin1();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return false;
    }
    return true;
  }
  static QString Num(double v) { return QString::number(std::fabs(v) < 5e-7 ? 0.0 : v, 'f', 4); }
  QString text_, materials_;
};

// One blade quad, standing on its foot at the origin, 20 wide and 24 high.
Model GrassBlade() {
  Model m;
  m.Group(0);
  const double a[3] = {-10, 0, 0}, b[3] = {10, 0, 0}, c[3] = {10, 24, 0}, d[3] = {-10, 24, 0};
  m.Quad(a, b, c, d);
  return m;
}

// A tree 420 high: a tapering brown trunk and three stacked cones of green
// leaves.
Model Tree() {
  Model m;
  m.Group(0, 0.45, 0.31, 0.19);
  m.Lathe(
      10, 4, [](double t) { return 18 - 8 * t; }, [](double t) { return 170 * t; });
  m.Group(1, 0.22, 0.48, 0.2);
  for (int k = 0; k < 3; ++k) {
    const double base = 120 + k * 90, width = 120 - k * 28;
    m.Lathe(
        14, 3, [width](double t) { return width * (1 - t) + 2 * t; }, [base](double t) { return base + 150 * t; });
    m.Lathe(
        14, 1, [width](double t) { return width * t; }, [base](double) { return base; });
  }
  return m;
}

// A grey rock about 90 across and 50 high: a squashed, dented sphere.
Model Rock() {
  Model m;
  m.Group(0, 0.55, 0.53, 0.5);
  const Noise n(97, 6);
  const auto r = [&n](double t, double a) { return 45 * (0.8 + 0.35 * n.At(a / (2 * kPi), t)); };
  const int sides = 16, rings = 8;
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < sides; ++i) {
      const double t0 = double(j) / rings, t1 = double(j + 1) / rings;
      const double a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
      const auto pt = [&](double t, double a, double out[3]) {
        const double phi = t * kPi / 2;  // the upper half: the rock sits on the ground
        const double rr = r(t, a);
        out[0] = rr * std::cos(phi) * std::cos(a);
        out[1] = 55 * std::sin(phi) * (0.8 + 0.2 * n.At(a / (2 * kPi) + 0.5, t));
        out[2] = rr * std::cos(phi) * std::sin(a) * 0.8;
      };
      double p00[3], p01[3], p10[3], p11[3];
      pt(t0, a0, p00), pt(t0, a1, p01), pt(t1, a0, p10), pt(t1, a1, p11);
      m.Quad(p00, p10, p11, p01);
    }
  return m;
}

// A park bench 140 wide: two pairs of dark iron legs, a seat of three
// wooden slats and a back of two.
Model Bench() {
  Model m;
  m.Group(0, 0.2, 0.2, 0.22);
  for (double x : {-60.0, 55.0}) {
    m.Box(x, 0, -18, x + 5, 42, -13);
    m.Box(x, 0, 13, x + 5, 42, 18);
    m.Box(x, 42, 16, x + 5, 90, 20);
  }
  m.Group(1, 0.62, 0.43, 0.25);
  for (int k = 0; k < 3; ++k) m.Box(-70, 42, -20 + k * 13.5, 70, 46, -10 + k * 13.5);
  for (int k = 0; k < 2; ++k) m.Box(-70, 58 + k * 18, 18, 70, 70 + k * 18, 22);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexa_gen_levels <output folder>\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/3DMedia/Data/Levels/");
  QDir().mkpath(out);
  bool ok = true;
  ok &= Save(HeightMap(11, 0.75, 0), out + QStringLiteral("Heightmap1.bmp"), "BMP");
  ok &= Save(HeightMap(23, 0.35, 0), out + QStringLiteral("Heightmap2.bmp"), "BMP");
  ok &= Save(HeightMap(37, 0.55, 0.45), out + QStringLiteral("Heightmap3.jpg"), "JPG");
  ok &= Save(ColourMap(41, QColor(86, 140, 60), QColor(110, 160, 70), QColor(96, 110, 72), QColor(150, 128, 92)),
             out + QStringLiteral("Colormap1.jpg"), "JPG");
  ok &= Save(ColourMap(53, QColor(150, 160, 80), QColor(180, 170, 90), QColor(120, 130, 70), QColor(170, 150, 110)),
             out + QStringLiteral("Colormap2.jpg"), "JPG");
  ok &= Save(ColourMap(67, QColor(210, 190, 140), QColor(225, 205, 160), QColor(180, 150, 110), QColor(160, 130, 95)),
             out + QStringLiteral("Colormap3.jpg"), "JPG");
  ok &= Save(Sky(71, QColor(40, 100, 200), QColor(170, 210, 240), QColor(250, 250, 250), 0.5),
             out + QStringLiteral("Sky1.jpg"), "JPG");
  ok &= Save(Sky(83, QColor(60, 40, 110), QColor(250, 150, 80), QColor(250, 190, 160), 0.3),
             out + QStringLiteral("Sky2.jpg"), "JPG");
  ok &= Save(Sky(89, QColor(120, 130, 150), QColor(200, 205, 210), QColor(225, 228, 232), 0.7),
             out + QStringLiteral("Sky3.bmp"), "BMP");
  ok &= Save(Placement(101, 0.7), out + QStringLiteral("GrassPlace1.bmp"), "BMP");
  ok &= Save(Placement(113, 0.85), out + QStringLiteral("GrassPlace2.jpg"), "JPG");
  ok &= SaveDds(Blades(127, true), out + QStringLiteral("Flower1.dds"));
  ok &= SaveDds(Blades(131, false), out + QStringLiteral("Grass1.dds"));
  ok &= GrassBlade().Save(out + QStringLiteral("grass1.x"));
  ok &= Tree().Save(out + QStringLiteral("tree.x"));
  ok &= Rock().Save(out + QStringLiteral("rock.x"));
  ok &= Bench().Save(out + QStringLiteral("bench.x"));
  return ok ? 0 : 1;
}
