// vexa_gen_desktop OUTPUT_TREE
// Draws the desktop view's content into OUTPUT_TREE:
//   Images/FullAlpha1.jpg             the sprites' shared alpha mask (white:
//                                     every frame fully opaque);
//   3DMedia/Textures/DesktopMenu1.jpg the menu picture (170 x 60) and
//   3DMedia/Textures/DesktopMenu1Alpha.jpg  its mask (white where it shows);
//   Images/VexaDesk/VexaDesk.jpg      the companion's strip of the default
//                                     scene, 600 x 800, for the panel;
//   Images/VexaDesk/VexaDeskAlpha.png the panel's mask at its design size
//                                     (810 x 1080: the strip fitted to a
//                                     screen 1080 pixels high), white inside
//                                     a soft-edged arch, black outside;
//   Scenes/VexaDesk.dsc               the panel scene over the desktop, on
//                                     the default scene's own frames;
//   Scenes/Vexa5-Eiffel Full.dsc      the default scene filling the screen.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cstdio>

#include "scene_eiffel.h"

namespace {

// The strip of the default scene the panel shows: Vexa and a little around her.
constexpr int kStripLeft = 376;
constexpr int kStripWidth = 600;

bool Save(const QImage& image, const QString& path, const char* format, int quality = -1) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (image.save(path, format, quality)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

bool WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly) && f.write(text) == text.size()) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

QImage Menu() {
  QImage img(170, 60, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 4, 0, 56);
  g.setColorAt(0, QColor(120, 150, 220));
  g.setColorAt(1, QColor(40, 60, 130));
  p.setBrush(g);
  p.setPen(QPen(QColor(220, 230, 255), 2));
  p.drawRoundedRect(QRectF(4, 4, 162, 52), 18, 18);
  p.setPen(Qt::white);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(24);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRectF(4, 4, 162, 52), Qt::AlignCenter, QStringLiteral("Menu"));
  return img;
}

QImage MenuMask() {
  QImage img(170, 60, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(3, 3, 164, 54), 19, 19);
  return img;
}

QImage PanelMask() {
  const int w = kStripWidth * 1080 / 800, h = 1080;
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // A soft edge: rings from black outside to white inside.
  for (int ring = 24; ring >= 0; --ring) {
    const int grey = 255 - ring * 10;
    p.setBrush(QColor(grey, grey, grey));
    const double in = 30 + (24 - ring) * 1.5;
    QPainterPath arch;
    arch.moveTo(in, h);
    arch.lineTo(in, w / 2.0);
    arch.arcTo(QRectF(in, in, w - 2 * in, w - 2 * in), 180, -180);
    arch.lineTo(w - in, h);
    arch.closeSubpath();
    p.drawPath(arch);
  }
  return img;
}

QByteArray PanelScene() {
  using namespace vexa::content;
  const QRect mouth = MouthRect(), eyes = EyesRect();
  QByteArray t;
  auto entry = [&t](const QByteArray& key, const QByteArray& value) { t += key + "=" + value + ";\r\n"; };
  entry("BG", "VexaDesk\\VexaDesk");
  t += "DesktopScene=True;\r\n";
  entry("MPABG", "VexaDesk\\VexaDeskAlpha.png");
  entry("VM", "Vexa5-Eiffel\\VexaMouth01.bmp");
  entry("VMx", QByteArray::number(mouth.x() - kStripLeft));
  entry("VMy", QByteArray::number(mouth.y()));
  entry("VS", "Vexa5-Eiffel\\VexaSmile01.bmp");
  entry("VB", "Vexa5-Eiffel\\VexaEyes01.bmp");
  entry("VBx", QByteArray::number(eyes.x() - kStripLeft));
  entry("VBy", QByteArray::number(eyes.y()));
  entry("VBr", "Vexa5-Eiffel\\VexaBrow01.bmp");
  return t;
}

QByteArray FullScene() {
  using namespace vexa::content;
  const QRect mouth = MouthRect(), eyes = EyesRect(), beacon = BeaconRect();
  QByteArray t;
  auto entry = [&t](const QByteArray& key, const QByteArray& value) { t += key + "=" + value + ";\r\n"; };
  entry("BG", "Vexa5-Eiffel\\Vexa5-Eiffel");
  entry("VM", "Vexa5-Eiffel\\VexaMouth01.bmp");
  entry("VMx", QByteArray::number(mouth.x()));
  entry("VMy", QByteArray::number(mouth.y()));
  entry("VS", "Vexa5-Eiffel\\VexaSmile01.bmp");
  entry("VB", "Vexa5-Eiffel\\VexaEyes01.bmp");
  entry("VBx", QByteArray::number(eyes.x()));
  entry("VBy", QByteArray::number(eyes.y()));
  entry("VBr", "Vexa5-Eiffel\\VexaBrow01.bmp");
  entry("MP", "Vexa5-Eiffel\\Beacon01.bmp");
  entry("MPx", QByteArray::number(beacon.x()));
  entry("MPy", QByteArray::number(beacon.y()));
  entry("MPw", QByteArray::number(beacon.width()));
  entry("MF", "12");
  entry("MS", "110");
  entry("MR", "0");
  entry("MPL", "Loop");
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexa_gen_desktop OUTPUT_TREE\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  QImage white(16, 16, QImage::Format_RGB32);
  white.fill(Qt::white);
  ok &= Save(white, out + "/Images/FullAlpha1.jpg", "JPG", 95);
  ok &= Save(Menu(), out + "/3DMedia/Textures/DesktopMenu1.jpg", "JPG", 95);
  ok &= Save(MenuMask(), out + "/3DMedia/Textures/DesktopMenu1Alpha.jpg", "JPG", 95);
  const QImage scene = vexa::content::EiffelScene(vexa::content::ScenePose{});
  ok &= Save(scene.copy(kStripLeft, 0, kStripWidth, scene.height()), out + "/Images/VexaDesk/VexaDesk.jpg", "JPG", 95);
  ok &= Save(PanelMask(), out + "/Images/VexaDesk/VexaDeskAlpha.png", "PNG");
  ok &= WriteText(out + "/Scenes/VexaDesk.dsc", PanelScene());
  ok &= WriteText(out + "/Scenes/Vexa5-Eiffel Full.dsc", FullScene());
  return ok ? 0 : 1;
}
