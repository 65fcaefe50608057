// The starting personality as the engine uses it: the memory written from its
// source texts, statements that come back whole through the engine's reply
// chain, and the related-words and word-weights files made from it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/textfile.h"
#include "core/checks.h"
#include "core/search.h"
#include "core/state.h"
#include "language/grammar.h"
#include "language/person.h"
#include "memorytext.h"

namespace {

using vexa::content::LowerWords;

std::string Shipped(const std::string& name) {
  std::string text;
  EXPECT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/" + name, text)) << name;
  return text;
}

TEST(StartingPersonality, MemoryFileHasTheEngineForm) {
  const std::string mem = Shipped("Personalities/Vexa.mem");
  EXPECT_EQ(mem.substr(0, 4), "\r\n\r\n") << "a new personality's memory starts with a blank line";
  const std::string trailer = "\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n";
  ASSERT_GE(mem.size(), trailer.size());
  EXPECT_EQ(mem.substr(mem.size() - trailer.size()), trailer);
  EXPECT_EQ(mem.find("\r\n\r\n\r\n"), mem.size() - 6) << "one blank line between statements";

  const auto statements = vexa::content::MemoryStatements(mem);
  EXPECT_GE(statements.size(), 2000u);
  std::set<std::string> seen;
  for (const std::string& s : statements) {
    EXPECT_EQ(s.find_first_of("\r\n"), std::string::npos) << "one line per statement: " << s;
    EXPECT_TRUE(seen.insert(s).second) << "twice: " << s;
    for (unsigned char c : s) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << s;
    // The engine skips statements with libido words whenever that gate is shut,
    // and always skips a question that speaks of the speaker before "you"
    // (a capital I anywhere counts, as in "If" or "It").
    EXPECT_FALSE(zuq::HasLibidoWord(s)) << s;
    const bool selfQuestion = zuq::HasSelfReference(s) && s.find('?') != std::string::npos &&
                              ((s.find("you") == std::string::npos && s.find("You") == std::string::npos) ||
                               zuq::IsSelfBeforeYou(s));
    EXPECT_FALSE(selfQuestion) << "never chosen: " << s;
  }
}

// The engine turns a chosen statement with SwapPronounWords, SwitchPersons
// and FinishSentence, and the turn fixes its grammar; a statement written in
// Vexa's voice must come out of that chain as it was written, or she would
// say it garbled ("Let me" turned into "Let I", an exclamation mark dropped).
TEST(StartingPersonality, EveryStatementComesBackWholeThroughTheReplyChain) {
  std::string dictionary;
  ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Data/Mobypos.txt", dictionary));
  zuq::g_mobyDictionary = dictionary;
  int garbled = 0;
  for (const std::string& s : vexa::content::MemoryStatements(Shipped("Personalities/Vexa.mem"))) {
    std::string reply = s;
    zuq::SwapPronounWords(reply);
    zuq::SwitchPersons(reply);
    zuq::FinishSentence(reply);
    zuq::FixGrammar(reply);
    if (reply != s) {
      ++garbled;
      ADD_FAILURE() << "\"" << s << "\" comes out as \"" << reply << "\"";
    }
  }
  EXPECT_EQ(garbled, 0);
  zuq::g_mobyDictionary.clear();
}

// A question of hers that holds the very words of a user's question scores
// as high as its answer, and the user hears the question back.
TEST(StartingPersonality, NoQuestionOfHersRepeatsAnEverydayLine) {
  std::string lines;
  ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SMALLTALK_LINES, lines));
  std::set<std::vector<std::string>> everyday;
  for (const std::string& row : vexa::content::WordLines(lines))
    if (row[0] != '#') everyday.insert(LowerWords(row.substr(0, row.find('|'))));
  for (const std::string& s : vexa::content::MemoryStatements(Shipped("Personalities/Vexa.mem")))
    if (s.find('?') != std::string::npos) {
      EXPECT_FALSE(everyday.count(LowerWords(s))) << s;
    }
}

TEST(StartingPersonality, MemorySourceLinesStandForEveryStatementOfTheirGroups) {
  const struct {
    const char* source;
    std::vector<std::string> statements;
  } cases[] = {
      {"{Hi|Hello} {you|there}.\n", {"Hi you.", "Hi there.", "Hello you.", "Hello there."}},
      {"# a comment\r\n\r\nI like {|very }much tea.\r\n", {"I like much tea.", "I like very much tea."}},
      {"{A|B}", {"A", "B"}},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(vexa::content::ExpandMemorySource(c.source, &error), c.statements) << c.source;
    EXPECT_EQ(error, "") << c.source;
  }
  for (const char* broken : {"ok\n{open\n", "a} b\n", "{a{b}}\n"}) {
    std::string error;
    EXPECT_TRUE(vexa::content::ExpandMemorySource(broken, &error).empty()) << broken;
    EXPECT_NE(error, "") << broken;
  }
}

TEST(StartingPersonality, RelatedWordsCoverTheMemoryWords) {
  const std::string dt2 = Shipped("Personalities/Vexa.dt2");
  ASSERT_GE(dt2.size(), 4u);
  EXPECT_EQ(dt2.substr(dt2.size() - 4), "\r\n\r\n")
      << "an empty last line, which relation learning replaces by the new word's line";
  size_t lines = 0;
  for (size_t p = 0; p + 2 < dt2.size(); ++lines) {
    const size_t e = dt2.find("\r\n", p);
    ASSERT_NE(e, std::string::npos) << "every line ends with CR LF";
    const std::string line = dt2.substr(p, e - p);
    const size_t brace = line.find("{|");
    ASSERT_TRUE(line.size() > 3 && line[0] == '%' && brace != std::string::npos && line.back() == '|') << line;
    const std::string head = line.substr(1, brace - 1);
    EXPECT_EQ(LowerWords(head), std::vector<std::string>{head}) << "head words are plain lower case: " << line;
    p = e + 2;
  }
  EXPECT_GT(lines, 500u);
  for (const char* expected : {"%hello{|hello|hullo|", "%music{|", "%travel{|", "%friend{|"})
    EXPECT_NE(dt2.find(std::string("\r\n") + expected), std::string::npos) << expected;
}

TEST(StartingPersonality, WordWeightsAreCountedPairsInTheEngineForm) {
  const std::string dt3 = Shipped("Personalities/Vexa.dt3");
  ASSERT_FALSE(dt3.empty());
  std::string previous;
  bool first = true;
  for (size_t p = 0; p < dt3.size();) {
    const size_t e = dt3.find("\r\r\n", p);
    ASSERT_NE(e, std::string::npos) << "the engine writes its lines ending in CR CR LF";
    const std::string line = dt3.substr(p, e - p);
    const size_t blank = line.rfind(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    const std::string key = line.substr(0, blank);
    EXPECT_GT(std::stoi(line.substr(blank + 1)), 0) << line;
    if (!first) {
      EXPECT_LT(previous, key);
    }
    previous = key;
    first = false;
    p = e + 3;
  }
  // "I love music." and "Music is the language of the heart." both pair these.
  EXPECT_NE(dt3.find("\r\r\nlove-music "), std::string::npos);
  EXPECT_NE(dt3.find("\r\r\nlanguage-heart "), std::string::npos);
}

}  // namespace
