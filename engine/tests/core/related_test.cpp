#include "core/related.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zuq::Text;
using Row = std::vector<Text>;

// The rows of the table up to the first empty column 0.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (int r = 0; r < zuq::kRelatedRows && !zuq::RelatedCell(r, 0).empty(); ++r) {
    Row row;
    for (int c = 0; c < zuq::g_relatedWordCounts[r]; ++c) row.push_back(zuq::RelatedCell(r, c));
    rows.push_back(row);
  }
  return rows;
}

class RelatedWords : public ::testing::Test {
 protected:
  void SetUp() override { zuq::ResetEngineState(); }
  void TearDown() override { zuq::ResetEngineState(); }
};

TEST_F(RelatedWords, RowsHoldTheWordItsRelatedWordsAndStems) {
  zuq::g_matchWords = "%running{|jogging|\r\n";
  zuq::ExpandRelatedWords("Running cats");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"running", "run", "jogging", "jog"}, {"cats", "cat"}}));
  EXPECT_TRUE(zuq::RelatedCell(2, 0).empty());
}

TEST_F(RelatedWords, LookupRules) {
  struct Case {
    const char* name;
    const char* matchWords;
    const char* message;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"capitalised key is never found", "%Dog{|puppy|\r\n", "dog", {{"dog"}}},
      {"last line needs its line end", "%dog{|puppy|", "dog", {{"dog"}}},
      {"empty text: words alone", "", "happy dogs", {{"happy"}, {"dogs"}}},
      {"key anywhere in the text", "x %dog{|puppy|\r\n", "dog", {{"dog", "puppy", "pup"}}},
      {"several lines of one key", "%dog{|pup|\r\n%dog{|hound|\r\n", "dog", {{"dog", "pup", "hound"}}},
      {"stems of stems on a return",
       "%dog{|pup|\r\n%dog{|players|\r\n%dog{|x|\r\n",
       "dog",
       {{"dog", "pup", "players", "player", "play", "x"}}},
      {"apostrophes leave related words", "%cat{|tom's|\r\n", "cat", {{"cat", "toms", "tom"}}},
      {"a possessive message word", "%x{|y|\r\n", "John's", {{"john's", "john"}}},
      {"repeated word served from the start",
       "%dog{|pup|\r\n",
       "dog big dog",
       {{"dog", "pup"}, {"big"}, {"dog", "pup"}}},
      {"the stem's line when the word has none", "%cat{|kitten|\r\n", "cats", {{"cats", "cat", "kitten"}}},
      {"unclosed word runs to the next bar", "%a{|b\r\n%c{|d|\r\n", "a", {{"a", "b\r\n%c{"}}},
      {"key after another percent sign", "%%dog{|pup|\r\n", "dog", {{"dog", "pup"}}},
      {"key inside another key's line", "%cat{|%dog{|pup|\r\n", "dog", {{"dog", "pup"}}},
      {"key of a word with a brace", "%a{b{|c|\r\n%a{|d|\r\n", "a{b", {{"a{b", "c"}}},
      {"punctuation tokens dropped",
       "%dog{|pup|\r\n",
       "dog, \"dog\" - dog?",
       {{"dog", "pup"}, {"dog", "pup"}, {"dog", "pup"}}},
  };
  for (const Case& c : cases) {
    zuq::ResetEngineState();
    zuq::g_matchWords = c.matchWords;
    zuq::ExpandRelatedWords(c.message);
    EXPECT_EQ(Rows(), c.rows) << c.name;
  }
}

TEST_F(RelatedWords, ANewTextIsReadAfresh) {
  // The keys' places are kept between turns: a text of the same size with
  // other words must not be read from the old one's.
  zuq::g_matchWords = "%dog{|pup|\r\n";
  zuq::ExpandRelatedWords("dog");
  zuq::g_matchWords = "%dog{|owl|\r\n";
  zuq::ExpandRelatedWords("dog");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"dog", "owl"}}));
  zuq::g_matchWords = "%cat{|owl|\r\n";
  zuq::ExpandRelatedWords("dog");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"dog"}}));
  // Changed in place, as learning and the host's edits change it.
  zuq::g_matchWords.Edit([](Text& text) { text[1] = 'd', text[2] = 'o', text[3] = 'g'; });
  zuq::ExpandRelatedWords("dog");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"dog", "owl"}}));
  zuq::g_matchWords += "%dog{|pup|\r\n";
  zuq::ExpandRelatedWords("dog");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"dog", "owl", "pup"}}));
  // The copy the expansion reads is made again when it was changed itself.
  zuq::g_relatedWordsText = "%dog{|cow|\r\n";
  zuq::ExpandRelatedWords("dog");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"dog", "owl", "pup"}}));
}

TEST_F(RelatedWords, TrivialWordsAreDroppedByLineEnding) {
  zuq::g_trivString = "the\r\n";
  zuq::g_trivString2 = "a\r\n";
  zuq::ExpandRelatedWords("The man saw The cat and he ran");
  // "The" first is lower-cased, then trivial; "The" later keeps its case and
  // stays; "he" ends the trivial line "the".
  EXPECT_EQ(Rows(), (std::vector<Row>{{"man"}, {"saw"}, {"the"}, {"cat"}, {"and"}, {"ran"}}));
}

TEST_F(RelatedWords, RowLimits) {
  std::string message;
  for (int i = 0; i < 250; ++i) message += "w" + std::to_string(i) + " ";
  std::string line = "%w0{|";
  for (int i = 0; i < 250; ++i) line += "r" + std::to_string(i) + "|";
  zuq::g_matchWords = line + "\r\n";
  zuq::ExpandRelatedWords(message);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 198u);
  EXPECT_EQ(rows.back()[0], "w197");
  EXPECT_EQ(rows[0].size(), 200u);
  EXPECT_EQ(rows[0][199], "r198");
}

TEST_F(RelatedWords, AVisitThatAddsNothingEndsTheRow) {
  // "cats" is not found after the first line, so every visit looks up its
  // stem "cat" from the start again and finds an empty line.
  zuq::g_matchWords = "%cat{\r\n%cat{\r\n%dog{|pup|\r\n";
  zuq::ExpandRelatedWords("cats dog");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"cats", "cat"}, {"dog", "pup"}}));

  // The same, with a line that adds a word on each visit: it is taken once
  // more, then the walk moves on instead of filling the row with copies.
  zuq::g_matchWords = "%cat{|kitten|\r\n%cat{|tom|\r\n";
  zuq::ExpandRelatedWords("cats");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"cats", "cat", "kitten", "kitten"}}));
}

TEST_F(RelatedWords, PhrasesJoinOnlyWithTheWordWords) {
  zuq::g_relatedWordsText = "%'ice cream'{|dessert|\r\n";
  Text plain = "I love ice cream";
  zuq::JoinRelatedPhrases(plain);
  EXPECT_EQ(plain, "I love ice cream");
  Text marked = "Words, I love ice cream too";
  zuq::JoinRelatedPhrases(marked);
  EXPECT_EQ(marked, "Words, I love ice-cream too");

  // The joined phrase's row is looked up without its quotes and finds no line.
  zuq::g_matchWords = zuq::g_relatedWordsText;
  zuq::ExpandRelatedWords("Words, I love ice cream too");
  EXPECT_EQ(Rows()[3], (Row{"ice cream"}));
}

TEST(ReplaceRepeated, ReplacesUntilNothingChanges) {
  Text t = "a--b-c";
  zuq::ReplaceRepeated("-", " ", t);
  EXPECT_EQ(t, "a  b c");
  Text runs = "x    y";
  zuq::ReplaceRepeated("  ", " ", runs);
  EXPECT_EQ(runs, "x y");
  Text same = "abc";
  zuq::ReplaceRepeated("b", "b", same);
  EXPECT_EQ(same, "abc");
}

}  // namespace
