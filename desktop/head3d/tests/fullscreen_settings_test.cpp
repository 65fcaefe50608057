/*
 * Checks how the full-screen settings travel between global variables and
 * Data\FullScreenSettings.dat. Each test sets the globals, saves them or writes a file by hand,
 * loads, then looks at the globals again. Two loaders are used: the one for program start leaves
 * the text places alone, while LoadFullScreenSettings also resets them, provided the file exists.
 */
#include "desktop_fixture.h"

namespace {

class FullScreenSettingsTest : public DesktopDataTest {
 protected:
  void SetUp() override {
    DesktopDataTest::SetUp();
    // The settings are globals that outlive a test, so they are blanked here to keep one test's
    // values out of the next.
    BotFontFull = UserFontFull = FullScreenFont{};
    DesktopTextOn = FullMenuOn = false;
    FullMenuSize = 0;
  }
};

TEST_F(FullScreenSettingsTest, WritesNineteenLinesAndReadsThemBack) {
  BotFontFull = {"Times New Roman", 20.5f, false, true, false, 0.5f, 0.25f, 1};
  UserFontFull = {"Arial", 12, true, false, true, 0, 1, 0.3f};
  DesktopTextOn = true;
  FullMenuOn = false;
  FullMenuSize = 55;
  ASSERT_TRUE(SaveFullScreenSettings());
  const QString text = Read("Data\\FullScreenSettings.dat");
  // The whole text is compared, which fixes key order, line ends and number format: eight lines
  // for each font plus three make nineteen, then an empty line.
  EXPECT_EQ(text,
            "BotFontFullName=Times New Roman\r\nBotFontFullSize=20.5\r\nBotFontFullBold=False\r\n"
            "BotFontFullItalic=True\r\nBotFontFullUnderline=False\r\nBotFontFullColorR=0.5\r\n"
            "BotFontFullColorG=0.25\r\nBotFontFullColorB=1\r\n"
            "UserFontFullName=Arial\r\nUserFontFullSize=12\r\nUserFontFullBold=True\r\n"
            "UserFontFullItalic=False\r\nUserFontFullUnderline=True\r\nUserFontFullColorR=0\r\n"
            "UserFontFullColorG=1\r\nUserFontFullColorB=0.3\r\n"
            "DesktopTextOn=True\r\nFullMenuOn=False\r\nFullMenuSize=55\r\n\r\n");

  BotFontFull = UserFontFull = FullScreenFont{};
  DesktopTextOn = true;
  FullMenuSize = 0;
  LoadFullScreenSettingsAtStart();
  EXPECT_EQ(BotFontFull.Name, "Times New Roman");
  EXPECT_FLOAT_EQ(BotFontFull.Size, 20.5f);
  EXPECT_FALSE(BotFontFull.Bold);
  EXPECT_TRUE(BotFontFull.Italic);
  EXPECT_FLOAT_EQ(BotFontFull.ColorG, 0.25f);
  EXPECT_TRUE(UserFontFull.Bold);
  EXPECT_TRUE(UserFontFull.Underline);
  EXPECT_FLOAT_EQ(UserFontFull.ColorB, 0.3f);
  EXPECT_TRUE(DesktopTextOn);
  EXPECT_FALSE(FullMenuOn);
  EXPECT_EQ(FullMenuSize, 55);
}

TEST_F(FullScreenSettingsTest, AbsentKeysTakeTheDefaultsAndKeysMatchInAnyCase) {
  // Only one font's size is given, so 20 must reach the user font while the bot font keeps the
  // default 36.
  Write("Data\\FullScreenSettings.dat", "fullmenuon=TRUE\r\nuserfontfullsize=20\r\n");
  LoadFullScreenSettingsAtStart();
  EXPECT_TRUE(FullMenuOn);
  EXPECT_FALSE(DesktopTextOn);
  EXPECT_EQ(FullMenuSize, 100);
  EXPECT_EQ(BotFontFull.Name, "Arial");
  EXPECT_FLOAT_EQ(BotFontFull.Size, 36);
  EXPECT_FLOAT_EQ(UserFontFull.Size, 20);
  for (const FullScreenFont& f : {BotFontFull, UserFontFull}) {
    EXPECT_FALSE(f.Bold || f.Italic || f.Underline);
    // White has each channel at 1, which adds up to 3.
    EXPECT_FLOAT_EQ(f.ColorR + f.ColorG + f.ColorB, 3);
  }
}

TEST_F(FullScreenSettingsTest, AMissingFileChangesNothingAndTheViewStartResetsTheTextPlaces) {
  // 77 is a marker: it survives unless a loader writes the places.
  DesktopInTextX = DesktopInTextY = DesktopOutTextX = DesktopOutTextY = 77;
  LoadFullScreenSettings();
  EXPECT_TRUE(BotFontFull.Name.isEmpty());
  EXPECT_EQ(FullMenuSize, 0);
  EXPECT_FLOAT_EQ(DesktopInTextX, 77);

  Write("Data\\FullScreenSettings.dat", "FullMenuSize=40\r\n");
  LoadFullScreenSettingsAtStart();
  EXPECT_EQ(FullMenuSize, 40);
  EXPECT_FLOAT_EQ(DesktopOutTextY, 77);
  LoadFullScreenSettings();
  EXPECT_FLOAT_EQ(DesktopInTextX, 10);
  EXPECT_FLOAT_EQ(DesktopInTextY, 10);
  EXPECT_FLOAT_EQ(DesktopOutTextX, 10);
  EXPECT_FLOAT_EQ(DesktopOutTextY, 200);
}

}  // namespace
