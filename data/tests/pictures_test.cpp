// The drawn pictures and the chime: sizes the windows are laid out for, key
// colours that cut the shaped windows cleanly, and a sound the sound layer plays.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cstdlib>
#include <string>

#include "base/textfile.h"

namespace {

// Names are relative to the Images folder, so skin pictures are reached with "../Skins/". A
// picture that cannot be loaded is reported here but still returned as a null image, whose size of
// 0 by 0 then fails the callers' size checks.
QImage Picture(const char* name) {
  QImage img(QStringLiteral(VEXA_SHIPPED_DIR "/Images/") + QLatin1String(name));
  EXPECT_FALSE(img.isNull()) << name;
  return img;
}

// Pixels that are nearly but not exactly the key colour would show as a
// coloured fringe around the cut window.
int FringePixels(const QImage& img, QRgb key) {
  int fringe = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // Alpha is forced to 255 because qRgb builds the key fully opaque; otherwise a transparent
      // pixel of the key colour would not compare equal.
      const QRgb p = img.pixel(x, y) | 0xFF000000u;
      if (p == key) continue;
      const int d = std::abs(qRed(p) - qRed(key)) + std::abs(qGreen(p) - qGreen(key)) + std::abs(qBlue(p) - qBlue(key));
      // With the key (30, 255, 0), a pixel (40, 240, 10) is 10 + 15 + 10 = 35 away and counts as
      // fringe, while (60, 220, 0) is 65 away and passes as a colour of its own.
      if (d < 60) ++fringe;
    }
  return fringe;
}

TEST(ShippedPictures, ShapedWindowsCarryTheirKeyColourAndNoFringe) {
  const struct { const char* name; int w, h; QRgb key; } shaped[] = {
      {"Splash/SplashBack1.png", 530, 400, qRgb(30, 255, 0)}, {"Splash/SplashBack2.png", 530, 400, qRgb(30, 255, 0)},
      {"Splash/SplashBack3.png", 530, 400, qRgb(30, 255, 0)}, {"Splash/SplashBack4.png", 530, 400, qRgb(30, 255, 0)},
      {"Splash/SplashBack5.png", 530, 400, qRgb(30, 255, 0)}, {"Splash/SplashBack6.png", 530, 400, qRgb(30, 255, 0)},
      {"Intro/IntroBack.png", 375, 317, qRgb(255, 0, 177)},
      {"../Skins/VenusMain.png", 800, 630, qRgb(255, 0, 255)},
      {"../Skins/VenusChat.png", 520, 220, qRgb(255, 0, 255)},
      {"../Skins/VenusScenes.png", 400, 300, qRgb(255, 0, 255)},
  };
  for (const auto& s : shaped) {
    const QImage img = Picture(s.name);
    // Fatal, because the corner and centre reads below take their coordinates from the expected
    // size; one wrong size ends the test for the remaining pictures too.
    ASSERT_EQ(img.size(), QSize(s.w, s.h)) << s.name;
    for (QPoint corner : {QPoint(0, 0), QPoint(s.w - 1, 0), QPoint(0, s.h - 1), QPoint(s.w - 1, s.h - 1)})
      EXPECT_EQ(img.pixel(corner) | 0xFF000000u, s.key) << s.name << " corner is cut away";
    EXPECT_NE(img.pixel(s.w / 2, s.h / 2) | 0xFF000000u, s.key) << s.name << " centre is kept";
    EXPECT_EQ(FringePixels(img, s.key), 0) << s.name;
  }
}

TEST(ShippedSkin, VenusEndsEveryLineAndNamesPicturesThatShip) {
  std::string text;
  ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Skins/Venus.skn", text));
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    EXPECT_EQ(text[at - 1], '\r') << "a line ends without CR LF";
  int pictures = 0;
  for (std::size_t at = text.find("Image="); at != std::string::npos; at = text.find("Image=", at + 1)) {
    const std::size_t end = text.find("\r\n", at);
    // The 6 is the length of "Image=". For "Image=VenusMain.png" found at 0, the line end is at 19
    // and the name takes 19 - 0 - 6 = 13 characters.
    const std::string name = text.substr(at + 6, end - at - 6);
    EXPECT_FALSE(QImage(QStringLiteral(VEXA_SHIPPED_DIR "/Skins/") + QString::fromStdString(name)).isNull()) << name;
    ++pictures;
  }
  // Without this count the loop would pass on a skin that names no picture at all.
  EXPECT_EQ(pictures, 4);
}

TEST(ShippedPictures, ControlPicturesHaveTheirControlsSizes) {
  const struct { const char* name; int w, h; } sized[] = {
      {"Splash/SplashHover1.png", 197, 82}, {"Splash/SplashHover2.png", 197, 82}, {"Splash/SplashHover3.png", 197, 82},
      {"Splash/SplashStart.png", 197, 82},  {"Splash/SplashExit.png", 33, 29},    {"Splash/SplashSet1.png", 56, 56},
      {"Splash/SplashSet2.png", 56, 56},    {"Splash/SplashSet3.png", 56, 56},    {"Intro/IntroContinue.png", 128, 44},
      {"OptionsBack.png", 448, 326},        {"Done.png", 155, 71},                {"../Skins/VenusConsole.png", 480, 128},
  };
  for (const auto& s : sized) EXPECT_EQ(Picture(s.name).size(), QSize(s.w, s.h)) << s.name;
  // The hover picture differs from the button at rest.
  EXPECT_NE(Picture("Splash/SplashHover2.png"), Picture("Splash/SplashStart.png"));
}

TEST(ShippedPictures, TheStartWindowsFixedControlsMatchEveryPictureSet) {
  // The exit and set buttons keep one picture whichever of the six sets is
  // shown: where such a picture covers the background it must show what
  // each set's background draws there, and elsewhere let it show through,
  // with no patch of another set's sky (edge pixels that blend are left).
  const struct { const char* name; QPoint at; } controls[] = {
      {"Splash/SplashExit.png", {3, 12}},   {"Splash/SplashSet1.png", {303, 154}},
      {"Splash/SplashSet2.png", {370, 151}}, {"Splash/SplashSet3.png", {434, 152}},
  };
  for (int set = 1; set <= 6; ++set) {
    const std::string back = "Splash/SplashBack" + std::to_string(set) + ".png";
    const QImage background = Picture(back.c_str());
    for (const auto& c : controls) {
      // A picture without an alpha channel reads as opaque everywhere, so it fails the coverage
      // check below.
      const QImage control = Picture(c.name).convertToFormat(QImage::Format_ARGB32);
      int covered = 0, off = 0;
      for (int y = 0; y < control.height(); ++y)
        for (int x = 0; x < control.width(); ++x) {
          const QRgb a = control.pixel(x, y), b = background.pixel(c.at.x() + x, c.at.y() + y);
          if (qAlpha(a) < 255) continue;
          ++covered;
          // The comparison is made last, so each pixel adds 1 or 0, not its colour distance.
          off += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
        }
      // For the 33 by 29 exit button the limit is 957 * 9 / 10 = 861 opaque pixels.
      EXPECT_LT(covered, control.width() * control.height() * 9 / 10) << c.name << " covers its whole square";
      // One opaque pixel in fifty may differ: 400 covered allow 8, and fewer than 50 allow none.
      EXPECT_LE(off, covered / 50) << c.name << " over set " << set;
    }
  }
}

TEST(ShippedPictures, ChimeIsShort16BitPcm) {
  std::string wav;
  ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Sounds/toodoo.wav", wav));
  // Keeps the fixed header offsets read below inside the file.
  ASSERT_GT(wav.size(), 44u);
  // Low byte first, as WAV stores numbers: 0x44 0xAC gives 0xAC44, or 44100. The unsigned char
  // cast keeps bytes from 0x80 up from being sign-extended.
  auto u16 = [&](size_t at) { return unsigned(static_cast<unsigned char>(wav[at])) | unsigned(static_cast<unsigned char>(wav[at + 1])) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1u) << "PCM";
  EXPECT_EQ(u16(34), 16u) << "bits per sample";
  // Holds only when a 16-byte format chunk is followed directly by the samples; an extra chunk
  // between them fails here.
  EXPECT_EQ(wav.substr(36, 4), "data");
  // The samples must run to the end of the file, with no chunk after them.
  EXPECT_EQ(u32(40), wav.size() - 44);
  // Offset 28 holds the bytes per second, so 88200 data bytes at a rate of 88200 last 1.0 second.
  const double seconds = double(u32(40)) / u32(28);
  EXPECT_GT(seconds, 0.5);
  EXPECT_LT(seconds, 3.0);
  EXPECT_EQ(u16(wav.size() - 2), 0u) << "ends in silence";
}

}  // namespace
