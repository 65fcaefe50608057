// Reading skin entries: where a key is found, what its value is, how the
// kinds of number convert and which entries are defective.
#include <gtest/gtest.h>

#include "skins/SkinFile.h"

TEST(SkinFileValue, FindsTheFirstOccurrenceOfAKeyInAnyCaseUpToTheLineEnd) {
  struct Case {
    const char* text;
    const char* key;
    std::optional<QString> value;
  };
  const Case cases[] = {
      {"mainwindowmenux=120\r\n", "MainWindowMenuX=", "120"},
      {"Skin=First\r\nSkin=Second\r\n", "Skin=", "First"},
      {"ConsoleBorderImage=pic.png \r\n", "ConsoleBorderImage=", "pic.png "},  // blanks kept
      {"ConsoleBorderImage=\r\n", "ConsoleBorderImage=", ""},
      {"X=1\r\n", "ConsoleBorderX=", std::nullopt},
  };
  // Comparing optionals keeps an empty value apart from a missing key: a key directly followed by
  // its line end gives "", and text without the key gives nullopt.
  for (const Case& c : cases) EXPECT_EQ(SkinFile(c.text).Value(c.key), c.value) << c.text;
}

TEST(SkinFileValue, AKeyWithoutALineEndOrANumberThatDoesNotConvertIsDefective) {
  // 200 would convert; the entry is refused only because its line has no end.
  EXPECT_THROW(SkinFile("Skin=Venus\r\nConsoleUserTextWidth=200").Number("ConsoleUserTextWidth="), SkinEntryError);
  EXPECT_THROW(SkinFile("ConsoleBorderX=wide\r\n").Number("ConsoleBorderX="), SkinEntryError);
  // Whole takes a narrower range than int: 40000 is refused, while -150 converts in the next test.
  EXPECT_THROW(SkinFile("SceneWindowStartPositionX=40000\r\n").Whole("SceneWindowStartPositionX="), SkinEntryError);
  // Value accepts an empty entry, but as a number it is defective.
  EXPECT_THROW(SkinFile("MainWindowMenuX=\r\n").Scaled("MainWindowMenuX=", 800, 800), SkinEntryError);
}

TEST(SkinFileNumbers, ConvertAsTheirKindAsks) {
  const SkinFile skin(
      "MainWindowExitButtonX=760\r\nMainWindowExitButtonY=20\r\nMainWindowMenuX=10.5\r\n"
      "ConsoleBorderX=10.5\r\nConsoleBorderY=12 \r\nConsoleBorderWidth=3,25\r\n"
      "SceneWindowStartPositionX=-150\r\nMainWindowMenuY=11.5\r\n");
  // Button places are for an 800 x 630 window: a 400 x 315 window halves them.
  EXPECT_FLOAT_EQ(*skin.Scaled("MainWindowExitButtonX=", 400, kSkinDesignWidth), 380);
  EXPECT_FLOAT_EQ(*skin.Scaled("MainWindowExitButtonY=", 315, kSkinDesignHeight), 10);
  EXPECT_FLOAT_EQ(*skin.Scaled("MainWindowMenuX=", 800, kSkinDesignWidth), 10);  // whole first, halves to even
  // 11.5 goes up to 12 where 10.5 went down to 10, which neither truncating nor rounding halves up
  // would give.
  EXPECT_FLOAT_EQ(*skin.Scaled("MainWindowMenuY=", 630, kSkinDesignHeight), 12);
  // 10.5 becomes 10 before scaling, so 10 * 100 / 800 = 1.25; scaling first would give 1.3125.
  EXPECT_FLOAT_EQ(*skin.Scaled("MainWindowMenuX=", 100, kSkinDesignWidth), 1.25f);  // the fraction stays
  EXPECT_FLOAT_EQ(*skin.Number("ConsoleBorderX="), 10.5f);
  // The trailing blank, which Value keeps, does not stop the conversion.
  EXPECT_FLOAT_EQ(*skin.Number("ConsoleBorderY="), 12);
  // A comma serves as the decimal sign too.
  EXPECT_FLOAT_EQ(*skin.Number("ConsoleBorderWidth="), 3.25f);
  EXPECT_EQ(*skin.Whole("SceneWindowStartPositionX="), -150);
  // A missing key is no defect: it gives an empty optional instead of throwing.
  EXPECT_FALSE(skin.Number("ConsoleBorderHeight=").has_value());
}

TEST(SkinFileFlags, ForceDetachWindowIsOnlyTheTrueFlagInAnyCase) {
  EXPECT_TRUE(SkinFile("forcedetachwindow=TRUE\r\n").ForceDetachWindow());
  EXPECT_FALSE(SkinFile("ForceDetachWindow=False\r\n").ForceDetachWindow());
}
