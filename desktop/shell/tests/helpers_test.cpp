/*
 * Pins down the exact output of the program's text helpers: word splitting, text between markers,
 * sentence shaping, speech cleaning and base-form lookup. Most tests run tables of input and
 * expected text, and some odd results are expected as they stand. Several helpers edit their
 * argument in place or read program globals such as UserName and PosDictionaryText, so tests that
 * touch those use the DesktopTest fixture.
 */
#include "common/helpers.h"

#include "state/ConversationState.h"
#include "state/tests/desktop_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Every slot starts as "old", so a missing empty slot after the last token would show up as extra
// words. Reading stops at the first empty slot, the way the array marks its end.
QStringList Split(const QString& sentence, int size = 20) {
  QStringList words(size, QStringLiteral("old"));
  SplitWords(sentence, words);
  QStringList out;
  for (const QString& w : words) {
    if (w.isEmpty()) break;
    out << w;
  }
  return out;
}

TEST(SplitWords, PunctuationBecomesTokens) {
  struct Case {
    QString in;
    QStringList out;
  } cases[] = {
      {"Hello, world.", {"Hello", ",", "world", "."}},
      {"Is it 3.14?", {"Is", "it", "3.14", "?"}},
      {"'quoted' text", {"'", "quoted", "'", "text"}},
      {"(twice)!", {"(", "twice", ")", "!"}},
      {"He said \"no\"!", {"He", "said", "\"", "no", "\"", "!"}},
      {"don't e.g John's", {"don't", "e.g", "John's"}},
      {"JOHN'S  dog", {"JOHN", "'", "S", "dog"}},
      {"end.", {"end", "."}},
      {"", {}},
  };
  // A capital 'S is split off where a small one stays in its word. The double blank must yield no
  // empty token, or Split would stop there and lose "dog".
  for (const auto& c : cases) EXPECT_EQ(Split(c.in), c.out) << c.in.toStdString();
}

TEST(SplitWords, StopsBeforeTheArraysLastSlots) {
  QStringList words = {"a", "b", "c", "d"};  // upper bound 3
  SplitWords("one two three four", words);
  // The call itself leaves the array's upper bound in this global.
  EXPECT_EQ(SplitWordsLimit, 3);
  EXPECT_EQ(words, QStringList({"one", "two", "", "d"}));  // at most 2 tokens; the last slot untouched

  QStringList stale = {"x", "y", "z", "w", "v"};
  SplitWords("hi", stale);
  EXPECT_EQ(stale, QStringList({"hi", "", "z", "w", "v"}));  // slots past the end keep their text

  QStringList none;
  SplitWords("no room", none);  // an empty array is left alone
  EXPECT_TRUE(none.isEmpty());
}

TEST(TextBetween, Markers) {
  struct Case {
    QString start, end, text, out;
  } cases[] = {
      {"relates to", ".", "cat relates to dog.", "dog"},
      {"", "relates to", "cat relates to dog.", "cat"},
      {"xy", "", "abcdef", "cdef"},  // a missing start marker starts at 1 + its length
      {"[", "]", "a [ b ] c ] d", "b"},
      {"[", "}", "a [ b ] c", "b ] c"},
      {"marker-longer-than-text", "", "ab", ""},
  };
  // Results come back without outer blanks. A missing end marker takes the rest of the text, and a
  // missing 23-letter start marker puts the start at 24, past "ab", which gives an empty text.
  for (const auto& c : cases) EXPECT_EQ(TextBetween(c.start, c.end, c.text), c.out) << c.text.toStdString();
}

using SentenceShaping = DesktopTest;

TEST_F(SentenceShaping, CapitalsAndEnds) {
  struct Case {
    QString in, ensured, capitalized;
  } cases[] = {
      {"Why not? sure", "Why not? sure", "Why not? sure"},
      {" ok ", "ok.", "ok."},  // capitalizing the blank changes nothing
      {"Hi!", "Hi!.", "Hi!."},
      {"done.", "done.", "Done."},
      {"   ", ".", "."},
      {"", "", ""},
      {"\u00e9t\u00e9", "\u00e9t\u00e9.", "\u00c9t\u00e9."},
  };
  // Both helpers change their argument, so each gets its own copy. A question mark anywhere keeps
  // the full stop off, while "!" does not.
  for (const auto& c : cases) {
    QString a = c.in, b = c.in;
    EnsureSentenceEnd(a);
    EXPECT_EQ(a, c.ensured) << c.in.toStdString();
    CapitalizeSentence(b);
    EXPECT_EQ(b, c.capitalized) << c.in.toStdString();
  }
  QString t = "hello there";
  // The result is in the argument; the return value stays empty.
  EXPECT_EQ(CapitalizeFirst(t), "");
  EXPECT_EQ(t, "Hello there");
}

TEST_F(SentenceShaping, QuestionMarksNamesAndSpeech) {
  QString q = "Who is she. I are fine.";
  EXPECT_EQ(FixQuestionMarks(q), "Who is she? I am fine?");
  QString whole = "The whole thing. i are ok";  // "who" inside a word counts; no exact "I are"
  EXPECT_EQ(FixQuestionMarks(whole), "The whole thing? i are ok");
  QString plain = "Fine. I ARE here. I are.";
  EXPECT_EQ(FixQuestionMarks(plain), "Fine. I am here. I am.");

  EXPECT_EQ(NameInsteadOfYou("You told yourself about your YOU", "Ann"), "Ann told Ann about Ann's Ann");
  UserName = "Bo";
  // Without a second argument the name comes from UserName.
  EXPECT_EQ(NameInsteadOfYou("are you there"), "are Bo there");
  UserName.clear();

  QString speech = QString::fromUtf8("Line one\r\n\u00a35 \u2013 don't");
  // A line end gains ", " before it as a pause. The dash goes but the blanks on both sides stay,
  // hence two after the 5.
  EXPECT_EQ(CleanTextForSpeech(speech), "Line one, \r\n5  dont");
  QString marks = QString::fromUtf8("a%#b \u00c2\u00a3 Caf\u00e9: OK?!");
  EXPECT_EQ(CleanTextForSpeech(marks), "ab  Caf OK?!");
}

using WordForms = DesktopTest;

TEST_F(WordForms, IngAndBaseForms) {
  struct Case {
    QString word;
    bool ing;
  } ings[] = {{"sing", false}, {"singing", true}, {"RUNNING", true}, {"a", false}, {"", false}, {"bring", true}};
  // Spelling decides, not grammar: "bring" counts as an -ing word.
  for (const auto& c : ings) EXPECT_EQ(EndsWithIng(c.word), c.ing) << c.word.toStdString();

  const QChar x(0xD7);
  // Each entry is a word, the 0xD7 sign and a letter code, with line ends between entries.
  PosDictionaryText = QString("dog") + x + "N\r\ncat" + x + "N\r\nbake" + x + "V\r\nwalk" + x + "V\r\nglass" + x +
                      "N\r\nnews" + x + "N\r\nseed" + x + "N\r\n";
  struct Form {
    QString word, ed, s;
  } forms[] = {
      {"cats", "", "cat"},       {"dogs", "", ""},  // "dog" stands first, with no line end before it
      {"baked", "bake", "bake"},                    // the s-lookup drops the last letter, whatever it is
      {"walked", "walk", ""},    {"seeded", "seed", ""}, {"seed", "seed", ""},  // "se" + "ed" is listed as it stands
      {"glass", "", "glass"},                                                   // the word itself, listed with its "s"
      {"glaes", "", "glass"},                                                   // two letters off, "ss" on
      {"news", "", "news"},      {"x", "", ""},
  };
  // For "glaes" the s-lookup drops two letters and adds "ss", which finds "glass"; "baked" loses
  // one letter and finds "bake".
  for (const auto& f : forms) {
    EXPECT_EQ(BaseFormOfEdWord(f.word), f.ed) << f.word.toStdString();
    EXPECT_EQ(BaseFormOfSWord(f.word), f.s) << f.word.toStdString();
  }
  // Comparing with "" would also pass for a null string, so the table above cannot tell the two
  // apart.
  EXPECT_TRUE(BaseFormOfSWord("zebras").isNull());  // an empty value, not only an empty text
}

TEST(TrimAtNull, CutsAtTheFirstNul) {
  // QString keeps characters after a NUL, so "def" is really there to be cut.
  QString s = QString("abc") + QChar(0) + "def";
  EXPECT_EQ(TrimAtNull(s), "abc");
  QString t = "plain";
  EXPECT_EQ(TrimAtNull(t), "plain");
}

}  // namespace
