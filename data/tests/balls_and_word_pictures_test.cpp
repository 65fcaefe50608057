// The magic balls' pictures and sounds and the starting word pictures as they
// ship: strips the picture button can cut, sounds the channels can play, and
// a keyword list whose every line can match.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QImage>

#include <string>

#include "base/textfile.h"

namespace {

const QString kTree = QStringLiteral(VEXA_SHIPPED_DIR);

TEST(ShippedBalls, StripsOfFourBandsWithAnExactHitMask) {
  const QStringList balls = QDir(kTree + "/Images/MagicBall").entryList({"*.bmp"}, QDir::Files);
  ASSERT_TRUE(balls.contains("BeanyRed.bmp"));  // start-up gives it to every ball
  for (const QString& name : balls) {
    const QImage strip(kTree + "/Images/MagicBall/" + name);
    ASSERT_FALSE(strip.isNull()) << name.toStdString();
    ASSERT_EQ(strip.height(), strip.width() * 4) << name.toStdString();
    const int band = strip.width();
    int inside = 0;
    for (int y = 3 * band; y < 4 * band; ++y)
      for (int x = 0; x < band; ++x) {
        const QRgb p = strip.pixel(x, y) & 0xFFFFFF;
        ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << name.toStdString() << ": the mask has blended pixels";
        inside += p == 0;
      }
    EXPECT_EQ(strip.pixel(band / 2, 3 * band + band / 2) & 0xFFFFFF, 0u) << name.toStdString();
    EXPECT_EQ(strip.pixel(0, 3 * band) & 0xFFFFFF, 0xFFFFFFu) << name.toStdString();
    EXPECT_GT(inside, band * band / 2);
  }
}

TEST(ShippedBalls, WallSoundsAre16BitPcm) {
  for (const char* name : {"twang1.wav", "twang2.wav", "pluck.wav", "boing.wav"}) {
    std::string wav;
    ASSERT_TRUE(vexa::ReadWholeFile((kTree + "/Sounds/MagicBall/" + name).toStdString(), wav)) << name;
    ASSERT_GT(wav.size(), 44u + 2000u) << name;
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav[20], 1) << "PCM";
    EXPECT_EQ(wav[34], 16) << "16-bit";
  }
}

TEST(ShippedWordPictures, EveryPictureHasAMarkedKeywordLine) {
  std::string cfg;
  ASSERT_TRUE(vexa::ReadWholeFile((kTree + "/WordImages/WordImages.Cfg").toStdString(), cfg));
  ASSERT_EQ(cfg.substr(0, 2), "\r\n");  // the list begins with an empty line
  ASSERT_GE(cfg.size(), 5u);
  EXPECT_EQ(cfg.substr(cfg.size() - 5), "=&@\r\n");  // the end marker lets the last line match
  const QStringList pictures = QDir(kTree + "/WordImages").entryList({"*.jpg"}, QDir::Files);
  ASSERT_FALSE(pictures.isEmpty());
  for (const QString& p : pictures) {
    EXPECT_NE(cfg.find("\r\n" + p.toStdString() + "= "), std::string::npos) << p.toStdString();
    EXPECT_FALSE(QImage(kTree + "/WordImages/" + p).isNull()) << p.toStdString();
  }
  const QStringList composite = QDir(kTree + "/Data/Fotolia/AiPaintingData").entryList({"*.bmp"}, QDir::Files);
  EXPECT_GE(composite.filter("Z").size(), 1);
  EXPECT_GE(composite.size() - composite.filter("Z").size(), 1);
}

}  // namespace
