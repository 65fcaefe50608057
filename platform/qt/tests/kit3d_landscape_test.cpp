// The kit's DirectDraw surface reader and the chunked level ground.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "qt/kit3d_landscape.h"
#include "qt/testing/qt_test_app.h"

namespace k = vexa::qt::kit3d;

namespace {

void Put32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 255);
}

// A surface header for a w x h picture: `flags` and the pixel format.
QByteArray Header(int w, int h, quint32 flags, const char* fourCC, int bits = 0, quint32 r = 0, quint32 g = 0,
                  quint32 b = 0, quint32 a = 0) {
  QByteArray d(128, '\0');
  d.replace(0, 4, "DDS ");
  Put32(d, 4, 124);
  Put32(d, 8, 0x1007);
  Put32(d, 12, quint32(h));
  Put32(d, 16, quint32(w));
  Put32(d, 76, 32);
  Put32(d, 80, flags);
  if (fourCC) d.replace(84, 4, fourCC);
  Put32(d, 88, quint32(bits));
  Put32(d, 92, r);
  Put32(d, 96, g);
  Put32(d, 100, b);
  Put32(d, 104, a);
  return d;
}

QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray b;
  for (int v : bytes) b.append(char(v));
  return b;
}

TEST(Dds, DecodesUncompressedAndBlockPictures) {
  struct Case {
    const char* name;
    QByteArray file;
    QPoint at;
    QRgb want;
  };
  const QByteArray bgra = Header(2, 1, 0x41, nullptr, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000) +
                          Bytes({0x10, 0x20, 0x30, 0x80, 0xFF, 0xFF, 0xFF, 0xFF});
  const QByteArray bgr = Header(1, 2, 0x40, nullptr, 24, 0xFF0000, 0xFF00, 0xFF) + Bytes({1, 2, 3, 200, 100, 50});
  const QByteArray grey = Header(1, 1, 0x20000, nullptr, 8, 0xFF) + Bytes({77});
  // Colour 0 pure red (0xF800), colour 1 pure blue (0x001F); pixel 0 takes
  // index 0, pixel 1 index 1, pixel 2 index 2 (two thirds red), pixel 3 index 3.
  const QByteArray dxt1 = Header(4, 4, 0x4, "DXT1") + Bytes({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0});
  // The same colours the other way round select the three-colour mode,
  // whose fourth entry is transparent.
  const QByteArray dxt1a = Header(4, 4, 0x4, "DXT1") + Bytes({0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0});
  // Alpha 255 and 0 with eight steps; pixel 0 index 0 (255), pixel 1 index 1
  // (0), pixel 2 index 2 (six sevenths of 255 = 218); colour all white.
  const QByteArray dxt5 =
      Header(4, 4, 0x4, "DXT5") + Bytes({255, 0, 0x88, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
  const Case cases[] = {
      {"32-bit BGRA", bgra, {0, 0}, qRgba(0x30, 0x20, 0x10, 0x80)},
      {"32-bit BGRA second pixel", bgra, {1, 0}, qRgba(255, 255, 255, 255)},
      {"24-bit BGR, second row", bgr, {0, 1}, qRgb(50, 100, 200)},
      {"luminance", grey, {0, 0}, qRgb(77, 77, 77)},
      {"DXT1 colour 0", dxt1, {0, 0}, qRgb(255, 0, 0)},
      {"DXT1 colour 1", dxt1, {1, 0}, qRgb(0, 0, 255)},
      {"DXT1 two thirds", dxt1, {2, 0}, qRgb(170, 0, 85)},
      {"DXT1 half", dxt1a, {2, 0}, qRgb(127, 0, 127)},
      {"DXT1 transparent", dxt1a, {3, 0}, qRgba(0, 0, 0, 0)},
      {"DXT5 opaque", dxt5, {0, 0}, qRgba(255, 255, 255, 255)},
      {"DXT5 clear", dxt5, {1, 0}, qRgba(255, 255, 255, 0)},
      {"DXT5 step", dxt5, {2, 0}, qRgba(255, 255, 255, 218)},
  };
  for (const Case& c : cases) {
    QString error;
    const QImage image = k::ReadDds(c.file, &error);
    ASSERT_FALSE(image.isNull()) << c.name << ": " << error.toStdString();
    EXPECT_EQ(image.pixel(c.at), c.want) << c.name << std::hex << " got " << image.pixel(c.at);
  }
}

TEST(Dds, RefusesWhatIsNoSurfaceOrIsCutShort) {
  const QByteArray dxt5 = Header(4, 4, 0x4, "DXT5") + QByteArray(16, '\0');
  QByteArray huge = Header(4, 4, 0x4, "DXT1") + QByteArray(8, '\0');
  Put32(huge, 12, 100000);
  const QByteArray cases[] = {
      QByteArray("DDS "),                             // no header
      QByteArray(128, 'x'),                           // no magic
      dxt5.left(dxt5.size() - 1),                     // a block cut short
      Header(4, 4, 0x4, "ATI2") + QByteArray(16, 0),  // a compression it does not know
      Header(2, 2, 0x40, nullptr, 32, 0xFF0000, 0xFF00, 0xFF) + QByteArray(15, 0),
      huge,
  };
  for (const QByteArray& c : cases) {
    QString error;
    EXPECT_TRUE(k::ReadDds(c, &error).isNull()) << c.size();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(Dds, TexturesAndPictureSizesReadSurfaceFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("blade.dds"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Header(8, 4, 0x4, "DXT1") + QByteArray(2 * 8, '\0'));
  f.close();
  EXPECT_EQ(k::PictureSize(path), QSize(8, 4));
  k::SetSearchFolder(dir.path());
  const int id = k::Textures::Shared().Load(QStringLiteral("BLADE.dds"), QStringLiteral("grass"));
  ASSERT_NE(id, 0);
  EXPECT_EQ(k::Textures::Shared().Image(id)->size(), QSize(8, 4));
  k::Textures::Shared().Delete(id);
}

TEST(ChunkedLandscape, SpansItsChunksAtItsScaleAndAnswersHeightsInWorldUnits) {
  QTemporaryDir dir;
  QImage heights(16, 16, QImage::Format_RGB32);
  heights.fill(qRgb(128, 128, 128));
  ASSERT_TRUE(heights.save(dir.filePath(QStringLiteral("h.bmp"))));
  k::Landscape land(QStringLiteral("land1"));
  EXPECT_FALSE(k::BuildChunkedLandscape(land, dir.filePath(QStringLiteral("none.bmp")), 8, {1, 1, 1}, {}));
  // Eight chunks at a scale of 2 across and 0.5 up, centred on the origin.
  ASSERT_TRUE(k::BuildChunkedLandscape(land, dir.filePath(QStringLiteral("h.bmp")), 8, {2, 0.5f, 2},
                                       {-128 * 8 * 2, 0, -128 * 8 * 2}));
  k::Vec3 first, last;
  k::LandscapeCorners(land, first, last);
  EXPECT_FLOAT_EQ(first.x, -2048);
  EXPECT_FLOAT_EQ(last.z, 2048);
  EXPECT_NEAR(land.HeightAt(0, 0), 128 * 0.5f, 0.01);
  EXPECT_NEAR(land.HeightAt(2000, -2000), 128 * 0.5f, 0.01);
  EXPECT_FLOAT_EQ(land.Scale().x, 1);
}

}  // namespace
