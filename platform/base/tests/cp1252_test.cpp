/*
 * Checks the conversions between Windows-1252, UTF-16 and UTF-8, and the letter-case tables for
 * Windows-1252. Well-formed text must come back unchanged, while what cannot be mapped or decoded
 * turns into "?" or U+FFFD.
 */
#include "base/cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteSurvivesUtf16AndUtf8RoundTrips) {
  // All 256 values, including zero and the bytes Windows-1252 leaves unassigned, so no two bytes
  // may share a mapping.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(vexa::Utf16ToCp1252(vexa::Cp1252ToUtf16(all)), all);
  EXPECT_EQ(vexa::Utf8ToCp1252(vexa::Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MapsTheWindowsRangeAndReplacesTheUnmappable) {
  EXPECT_EQ(vexa::Cp1252ToUtf16("\x80\x93\x94"), u"\u20AC\u201C\u201D");
  EXPECT_EQ(vexa::Cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
  // The emoji is a surrogate pair but gives one "?", so two characters are replaced and x is kept.
  EXPECT_EQ(vexa::Utf16ToCp1252(u"\u4E2D\U0001F600x"), "??x");
  // The literal is split because "a" would otherwise be read as another hex digit of \xFF.
  EXPECT_EQ(vexa::Utf8ToCp1252("\xFF"
                               "a\xE2\x82"),
            "?a?");
}

TEST(Cp1252, Utf8AndUtf16ConvertBothWaysAndMarkMalformedInput) {
  const std::u16string text = u"a\u00E9\u20AC\U0001F600";
  EXPECT_EQ(vexa::Utf8ToUtf16(vexa::Utf16ToUtf8(text)), text);
  EXPECT_EQ(vexa::Utf16ToUtf8(u"\u00E9"), "\xC3\xA9");
  // One mark for each bad sequence: the stray FF, the encoded surrogate ED A0 80, and the cut-off
  // E2 82.
  EXPECT_EQ(vexa::Utf8ToUtf16("\xFFx\xED\xA0\x80\xE2\x82"), u"\uFFFDx\uFFFD\uFFFD");
  EXPECT_EQ(vexa::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Cp1252, CaseTablesCoverAccentedLettersOnly) {
  // FF has its capital at 9F, outside the usual distance of 0x20. F7 is the division sign and DF
  // has no single-byte capital, so both stay.
  EXPECT_EQ(vexa::Cp1252UpperCopy("abc\xE9\x9A\xFF\xF7\xDF"), "ABC\xC9\x8A\x9F\xF7\xDF");
  EXPECT_EQ(vexa::Cp1252LowerCopy("ABC\xC9\x8A\x9F\xD7"), "abc\xE9\x9A\xFF\xD7");
  EXPECT_TRUE(vexa::Cp1252IsAlpha('\xE9'));
  EXPECT_FALSE(vexa::Cp1252IsAlpha('\xD7'));
  EXPECT_FALSE(vexa::Cp1252IsAlpha('1'));
  // The looked-up tables, and the copies made through them, give every byte
  // what the letter rules give it.
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const std::string upper = vexa::Cp1252UpperCopy(every), lower = vexa::Cp1252LowerCopy(every);
  for (int b = 0; b < 256; ++b) {
    // Bytes from 128 up are negative where char is signed, so the tables are indexed with b and
    // not with c.
    const char c = static_cast<char>(b);
    EXPECT_EQ(vexa::Cp1252UpperTable()[static_cast<std::size_t>(b)], vexa::Cp1252Upper(c)) << b;
    EXPECT_EQ(vexa::Cp1252LowerTable()[static_cast<std::size_t>(b)], vexa::Cp1252Lower(c)) << b;
    EXPECT_EQ(upper[static_cast<std::size_t>(b)], vexa::Cp1252Upper(c)) << b;
    EXPECT_EQ(lower[static_cast<std::size_t>(b)], vexa::Cp1252Lower(c)) << b;
  }
}

}  // namespace
