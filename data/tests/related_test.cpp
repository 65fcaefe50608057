// The related-words file's lines for names: a user types "london", and the
// memory writes "London".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/textfile.h"
#include "core/related.h"
#include "core/state.h"
#include "related.h"

namespace {

using vexa::content::CapitalisedNames;

TEST(RelatedWords, NamesAreTheWordsWrittenOnlyWithACapitalInsideASentence) {
  const struct {
    std::vector<std::string> statements;
    std::set<std::string> names;
  } cases[] = {
      {{"I love Paris at night.", "London and Paris are close."}, {"paris"}},  // "London" starts its sentence only
      {{"Well, flying to London? London is wonderful."}, {"london"}},
      {{"Is it far? Maybe. Rome!"}, {}},      // a capital after "?", "." or "!" starts a sentence
      {{"I like Jazz.", "jazz is fun"}, {}},  // written in lower case too
      {{"It is Ok, Al."}, {}},                // two letters are no word
      {{"My name is Vexa: Vexa is fine.", "Said \"Hello\" twice."}, {"vexa"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CapitalisedNames(c.statements), c.names) << c.statements.front();
}

// The engine scores a row from its third word on and matches a related
// word's capitalised form, so a name's line holds the name twice.
TEST(RelatedWords, TheShippedLineOfANameHoldsTheName) {
  std::string dt2;
  ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Personalities/Vexa.dt2", dt2));
  for (const char* line : {"\r\n%paris{|paris|paris|\r\n", "\r\n%london{|london|london|\r\n"})
    EXPECT_NE(dt2.find(line), std::string::npos) << line;
}

// The engine scores a row from its third word on, after the typed word and
// its first stem (or, with none, the line's first word): every word a shipped
// line relates to its key must be among those it scores.
TEST(RelatedWords, EveryWordOfAShippedLineIsScoredWhenItsKeyIsTyped) {
  std::string dt2;
  ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Personalities/Vexa.dt2", dt2));
  zuq::ResetEngineState();
  size_t lines = 0;
  for (size_t at = dt2.find('%'); at != std::string::npos; at = dt2.find('%', at + 1)) {
    const size_t open = dt2.find("{|", at), end = dt2.find("\r\n", at);
    ASSERT_TRUE(open != std::string::npos && end != std::string::npos && open < end) << dt2.substr(at, 40);
    const std::string key = dt2.substr(at + 1, open - at - 1), line = dt2.substr(at, end - at + 2);
    zuq::g_matchWords = line;
    zuq::ExpandRelatedWords(key);
    std::set<std::string> scored;
    for (int c = 2; c < zuq::g_relatedWordCounts[0]; ++c) scored.insert(zuq::g_relatedWordTable[c]);
    for (size_t w = open + 2; w < end;) {
      const size_t bar = dt2.find('|', w);
      const std::string word = dt2.substr(w, bar - w);
      if (word != key) {
        EXPECT_TRUE(scored.count(word)) << word << " is not scored in " << line;
      }
      w = bar + 1;
    }
    ++lines;
  }
  zuq::ResetEngineState();
  EXPECT_GT(lines, 1000u);
}

}  // namespace
