/*
 * Runs Like over a table of texts and patterns, each with the expected result, then checks that a
 * pattern IsValidLikePattern rejects also makes Like return false. Both functions take QString, so
 * the literals pass through fromUtf8 first.
 */
#include <gtest/gtest.h>

#include "qt/like.h"

using vexa::qt::Like;

TEST(Like, MatchesTheWholeTextCaseSensitively) {
  const struct {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"hi there.", "hi*", true},
      {"oh hi.", "hi*", false},  // anchored at the start
      {"Hi.", "hi*", false},     // binary comparison
      {"", "*", true},
      {"", "?", false},
      {"abc", "a*c", true},
      {"abcbc", "*bc", true},  // the star backtracks
      {"ab", "a*b*c", false},
      {"How are you?", "*ow are you*", true},
      {"How are you.", "*your name*[?]*", false},
      {"What is your name?", "*your name*[?]*", true},
      {"route 66", "route ##", true},
      {"route 6x", "route ##", false},
      {"It is Bob.", "*t is Bob[!a-z]*", true},
      {"It is Bobby.", "*t is Bob[!a-z]*", false},
      {"It is Bob", "*t is Bob[!a-z]*", false},  // the list takes one character
      {"b", "[a-c]", true},
      {"-", "[a-]", true},  // a "-" at the end of a list is itself
      {"!", "[a!]", true},
      {"*", "[*]", true},
      {"x", "[*]", false},
      {"ab", "a[]b", true},  // "[]" matches the empty text
      {"a]", "a]", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Like(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match)
        << c.text << " like " << c.pattern;
}

TEST(Like, APatternTheRunTimeRefusesMatchesNothing) {
  // An unclosed list, a range that runs backwards, and a list opened after a star.
  for (const char* bad : {"Bo[b", "[z-a]", "*["}) {
    EXPECT_FALSE(vexa::qt::IsValidLikePattern(QString::fromUtf8(bad))) << bad;
    // The bad pattern doubles as the text, so an implementation that fell back to comparing
    // literally, "Bo[b" against "Bo[b", would return true and fail here.
    EXPECT_FALSE(Like(QString::fromUtf8(bad), QString::fromUtf8(bad))) << bad;
  }
  EXPECT_TRUE(vexa::qt::IsValidLikePattern(QStringLiteral("[!a-z]*")));
}
