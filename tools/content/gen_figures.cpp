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

#include "figures.h"

namespace {

using namespace figures;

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
