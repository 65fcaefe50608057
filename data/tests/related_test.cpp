// The related-words file's lines for names: a user types "london", and the
// memory writes "London".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/textfile.h"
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

}  // namespace
