/*
 * Checks the engine's small text and number helpers, mostly with tables of inputs and expected
 * results. Where a helper has a well-defined counterpart, such as strtod, string_view's find or
 * the code page's case mapping, the test compares the two over many inputs instead. The random
 * inputs come from generators with fixed seeds, so each run sees the same ones. Two tests touch
 * shared state: the random fraction reseeds the generator, and the message queue test swaps the
 * host's pump and puts it back.
 */
#include "core/helpers.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "base/cp1252.h"

#include "base/hooks.h"
#include "base/msrand.h"

namespace {

using zuq::Text;

// The pattern has to cover the whole text: "abc" fails against "ab". "*" takes any run, even an
// empty one, "?" exactly one character, "#" one digit, and a set one character inside or, after
// "!", outside it. A negated set still needs a character, so "" fails against "[!a-z]".
TEST(MatchesPattern, Table) {
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"abc", "a*", true},
      {"ab", "a*c", false},
      {"abc", "ab", false},
      {"", "*", true},
      {"", "?", false},
      {"", "[!a-z]", false},
      {" ", "?", true},
      {"a1", "a#", true},
      {"ax", "a#", false},
      {"B", "[a-c]", false},
      {"d", "[!a-c]", true},
      {"'", "[!a-z]", true},
      {"A", "[!a-z]", true},
      {"-", "[a-]", false},
      {"a", "[a-]", true},  // matched before the dangling "-"
      {"x", "[x", false},   // never closed
      {"", "[x", false},
      {"\xE9", "[a-z]", false},  // bytes above 127 sort below the letters
      {"\xE9", "[!a-z]", true},
      {"\x05", "[-a]", true},  // a leading "-" ranges from code 0
      {"b", "[-a]", false},
      {",", "[(),]", true},
      {"]", "[]]", false},  // "]" closes the set at once
      {"d", "[a-ce-g]", false},
      {"f", "[a-ce-g]", true},
      {"123", "[!0-9]*", false},
      {"x123", "[!0-9]*", true},
      {"don't", "[a-z0-9]'[a-z0-9]", false},
      {"n't", "[a-z0-9]'[a-z0-9]", true},
      {"what?", "*[!?]", false},
      {"what", "*[!?]", true},
      {"is it? yes", "*[?]*", true},
      {"cat=animal", "*[a-z]=[a-z]*", true},
      {"cat = animal", "*[a-z]=[a-z]*", false},
      {"cats relates to animals.", "* relates to *", true},
      {"relates to", "* relates to *", false},
      {"aXbXc", "*X*X*", true},
      {"abc", "a*b*c*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zuq::MatchesPattern(c.text, c.pattern), c.matches) << '"' << c.text << "\" vs \"" << c.pattern << '"';
  }
}

TEST(NumberText, ConversionsPutABlankBeforeNonNegatives) {
  EXPECT_EQ(zuq::ShortToText(0), " 0");
  EXPECT_EQ(zuq::ShortToText(7), " 7");
  EXPECT_EQ(zuq::ShortToText(-32768), "-32768");
  EXPECT_EQ(zuq::LongToText(-1), "-1");
  EXPECT_EQ(zuq::LongToText(2147483647), " 2147483647");
  // Doubles keep six significant digits, so 123456789 becomes 1.23457e+08 and 0.1 + 0.2 loses its
  // tail and reads 0.3. The exponent form starts at 1e+06 upwards and, downwards, somewhere below
  // 0.0001.
  EXPECT_EQ(zuq::DoubleToText(1000000), " 1e+06");
  EXPECT_EQ(zuq::DoubleToText(2.5), " 2.5");
  EXPECT_EQ(zuq::DoubleToText(-12), "-12");
  EXPECT_EQ(zuq::DoubleToText(0.1 + 0.2), " 0.3");
  EXPECT_EQ(zuq::DoubleToText(123456789.0), " 1.23457e+08");
  EXPECT_EQ(zuq::DoubleToText(0.0001), " 0.0001");
  EXPECT_EQ(zuq::DoubleToText(0.00001), " 1e-05");
  // Only the missing blank is checked, not how the NaN itself is spelled.
  EXPECT_EQ(zuq::DoubleToText(std::numeric_limits<double>::quiet_NaN()).front() != ' ', true);
}

TEST(NumberText, ReadingAndRounding) {
  struct Case {
    const char* text;
    double number;
    int rounded;
  };
  // Reading takes the longest number at the front and ignores the rest: "1e" gives 1 because the
  // exponent has no digits, and "3,7" stops at the comma. Halves round away from zero, so "-.5"
  // becomes -1.
  const Case cases[] = {
      {" 12abc", 12, 12}, {"abc", 0, 0},         {"", 0, 0},        {"2.5", 2.5, 3},  {"-2.5", -2.5, -3},
      {"0.49", 0.49, 0},  {"\t+1e2x", 100, 100}, {"-.5", -0.5, -1}, {"0x10", 16, 16}, {"1e", 1, 1},
      {".", 0, 0},        {"3,7", 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(zuq::TextToNumber(c.text), c.number) << c.text;
    EXPECT_EQ(zuq::TextToRoundedInt(c.text), c.rounded) << c.text;
  }
  EXPECT_TRUE(std::isinf(zuq::TextToNumber("inf")));
  EXPECT_TRUE(std::isnan(zuq::TextToNumber("nan")));

  EXPECT_EQ(zuq::RoundHalfAway(2.5), 3);
  EXPECT_EQ(zuq::RoundHalfAway(-2.5), -3);
  EXPECT_EQ(zuq::RoundHalfAway(-2.4), -2);
  // Floor goes towards minus infinity, not towards zero: -1.5 gives -2.
  EXPECT_EQ(zuq::FloorValue(-1.5), -2);
  EXPECT_EQ(zuq::FloorValue(-2.0), -2);
  EXPECT_EQ(zuq::FloorValue(1.9), 1);
  // Outside the 32-bit range the result saturates instead of overflowing.
  EXPECT_EQ(zuq::RoundHalfAway(1e12), 2147483647.0);
  EXPECT_EQ(zuq::TextToRoundedInt("-1e12"), std::numeric_limits<std::int32_t>::min());
}

TEST(NumberText, ReadsEveryTextAsTheCLibraryDoes) {
  // Plain whole numbers are read without strtod: every text must still give
  // strtod's value in the C locale, bit for bit (the sign of a zero too).
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  ASSERT_NE(c, static_cast<locale_t>(nullptr));
  auto reference = [c](const Text& text) {
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, c);
    // If strtod reads nothing, it leaves end at the start of the text; the expected value is then
    // a plain zero.
    return end == text.c_str() ? 0.0 : value;
  };
  // Covers the limits of a whole-number shortcut: 999999999999999 fits a double exactly, while
  // 9999999999999999 lies above 2^53 and must round to 10000000000000000. Some literals are split
  // because the digits after an escape would otherwise become part of it, and those with a zero
  // byte need an explicit length.
  std::vector<Text> texts = {"0",
                             "-0",
                             "+0",
                             " \t\r\n\v\f7",
                             "999999999999999",
                             "9999999999999999",
                             "-123456789012345",
                             "1234567890123456789",
                             "007",
                             "12\r\r\n",
                             "12 ",
                             "5x",
                             "0x1f",
                             "1.",
                             "1e3",
                             "1E",
                             "-",
                             "+",
                             Text("\0"
                                  "12",
                                  3),
                             Text("12\0"
                                  "3",
                                  4),
                             "2147483648",
                             "-2147483649",
                             "1.5",
                             "\xA0"
                             "12",
                             "12\xB2"};
  std::mt19937 rng(7);
  // The zero byte is added separately, since a Text built from a literal ends at the first one.
  const Text alphabet = Text(" \t+-0123456789.eExXpiInNaf,\r\n\xA0") + '\0';
  for (int n = 0; n < 20000; ++n) {
    Text text;
    for (int k = static_cast<int>(rng() % 12); k > 0; --k) text += alphabet[rng() % alphabet.size()];
    texts.push_back(text);
  }
  for (const Text& text : texts) {
    const double want = reference(text);
    const double got = zuq::TextToNumber(text);
    // NaNs can differ in their bits, so they are compared by kind; everything else goes through
    // memcmp, which tells -0 from 0 where == would not.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << text;
    } else {
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << '"' << text << "\" " << got << " " << want;
    }
  }
  freelocale(c);
}

TEST(RandomFraction, DividesRandBy32767) {
  vexa::MsSrand(1);
  const int first = vexa::MsRand();
  // Rewinds the generator so that RandomFraction uses the very draw just read.
  vexa::MsSrand(1);
  EXPECT_FLOAT_EQ(zuq::RandomFraction(), static_cast<float>(first) / 32767.0f);
}

TEST(FindLast, Table) {
  struct Case {
    const char* text;
    const char* sought;
    int start;
    int position;
  };
  // Positions count from 1, and 0 means not found. A match must end at or before start, with -1
  // for the whole text: in "a--b--c" the second "--" covers 5 and 6, so start 6 finds 5 but start
  // 5 falls back to 2. An empty sought text is found just after start, hence 2 for start 1.
  const Case cases[] = {
      {"a--b--c", "--", -1, 5}, {"a--b--c", "--", 4, 2}, {"a--b--c", "--", 99, 5}, {"a--b--c", "--", 6, 5},
      {"a--b--c", "--", 5, 2},  {"abc", "", -1, 4},      {"abc", "", 1, 2},        {"ab", "abc", -1, 0},
      {"abc", "x", -1, 0},      {"abc", "a", 0, 0},      {"", "", -1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zuq::FindLast(c.text, c.sought, c.start), c.position) << c.text << " / " << c.sought << " / " << c.start;
  }
}

TEST(TextHelpers, CaseTrimAndFirstCode) {
  EXPECT_EQ(zuq::LowerCopy("HeLLo \xC9T\xC9"), "hello \xE9t\xE9");
  // The literal is split after \xDF because the "e" is a hex digit and would be read into the
  // escape. The character itself has no single capital in the code page and stays.
  EXPECT_EQ(zuq::UpperCopy("stra\xDF"
                           "e \xE9"),
            "STRA\xDF"
            "E \xC9");
  // Every character, as the code page's own case mapping gives it.
  std::string every;
  // The counter is an int because a char could not reach 256 to end the loop.
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  EXPECT_EQ(zuq::LowerCopy(every), vexa::Cp1252LowerCopy(every));
  EXPECT_EQ(zuq::UpperCopy(every), vexa::Cp1252UpperCopy(every));
  EXPECT_EQ(zuq::TrimWhitespace("  a b \r\n"), "a b");
  EXPECT_EQ(zuq::TrimWhitespace("\t\v\f \r\n"), "");
  EXPECT_EQ(zuq::FirstCharCode(""), 0);
  // The code is unsigned: 255, not the -1 a signed char would give.
  EXPECT_EQ(zuq::FirstCharCode("\xFFx"), 255);
}

TEST(ReplaceNoCase, Table) {
  struct Case {
    const char* text;
    const char* sought;
    const char* replacement;
    const char* result;
  };
  // A match formed by a replacement and the text behind it is replaced as well: four blanks shrink
  // to three, two, then one, and "abbb" goes through "xabb" and "xxab" to "xxxa". A replacement
  // that contains the sought text is not searched again, so "cat" to "cats" ends after one step.
  const Case cases[] = {
      {"Hello hello", "HELLO", "Hi", "Hi Hi"},
      {"a    b", "  ", " ", "a b"},
      {"cat", "cat", "cats", "cats"},
      {"abc", "", "x", "abc"},
      {"x\r\n\r\n\r\n\r\n\r\n\r\ny", "\r\n\r\n\r\n", "\r\n\r\n", "x\r\n\r\ny"},
      {"CAT dog Cat", "cat", "Cats", "Cats dog Cats"},
      {"abbb", "ab", "xa", "xxxa"},  // each replacement joins the next letter
      {"no match", "zz", "y", "no match"},
      {"\xC9T\xC9", "\xE9t\xE9", "ete", "ete"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zuq::ReplaceNoCase(c.text, c.sought, c.replacement), c.result) << c.text;
  }
}

TEST(ReplaceFirst, ChangesOnlyTheFirstExactOccurrence) {
  Text banana = "banana";
  zuq::ReplaceFirst("a", "b", banana);
  EXPECT_EQ(banana, "bbnana");
  Text same = "Banana";
  zuq::ReplaceFirst("b", "x", same);
  EXPECT_EQ(same, "Banana");
  Text front = "abc";
  // An empty sought text matches at the front and inserts there, whereas ReplaceNoCase leaves the
  // text alone.
  zuq::ReplaceFirst("", "-", front);
  EXPECT_EQ(front, "-abc");
}

TEST(FindExact, FindsWhatStringViewFindFinds) {
  // Texts of few letters with line ends and bytes above 127, so that the
  // sought text stands in them often, overlapping, at the start and the end.
  const char letters[] = {'a', 'b', '\r', '\n', '\xE9', '\0'};
  std::mt19937 rng(7);
  auto random = [&](std::size_t most) {
    Text t(rng() % (most + 1), ' ');
    for (char& c : t) c = letters[rng() % sizeof letters];
    return t;
  };
  for (int round = 0; round < 20000; ++round) {
    const Text text = random(40);
    const Text sought = random(5);
    // Reaches up to two past the end: at the end itself an empty sought text is still found,
    // beyond it nothing is.
    const std::size_t from = rng() % (text.size() + 3);
    ASSERT_EQ(zuq::FindExact(text, sought, from), std::string_view(text).find(sought, from))
        << round << ": " << text.size() << " " << sought.size() << " " << from;
  }
}

TEST(DrainMessageQueue, RunsTheHostPump) {
  int pumped = 0;
  auto old = vexa::SetMessagePump([&] { ++pumped; });
  std::this_thread::sleep_for(std::chrono::milliseconds(3));  // past the pump's throttle
  zuq::DrainMessageQueue();
  // The old pump must return before the test ends, because the lambda refers to the local counter.
  vexa::SetMessagePump(old);
  EXPECT_EQ(pumped, 1);
}

}  // namespace
