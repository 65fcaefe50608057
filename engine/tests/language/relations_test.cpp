#include "language/relations.h"

#include <gtest/gtest.h>

#include "core/state.h"

namespace {

using zuq::Text;

class Learning : public ::testing::Test {
 protected:
  void SetUp() override { zuq::ResetEngineState(); }
  void TearDown() override { zuq::ResetEngineState(); }
};

TEST_F(Learning, RelationsGrowOneLinePerWordAndIgnoreKnownPairs) {
  zuq::AddRelation("Cat", "Dog");
  EXPECT_EQ(zuq::g_matchWords, "%cat{|dog|\r\n");
  zuq::AddRelation("cat", "mouse");
  EXPECT_EQ(zuq::g_matchWords, "%cat{|dog|mouse|\r\n");
  zuq::AddRelation("cat", "dog");
  zuq::AddRelation("\"cat\"", "DOG");
  EXPECT_EQ(zuq::g_matchWords, "%cat{|dog|mouse|\r\n");

  zuq::AddRelation("(dog)", "ice cream");
  zuq::AddRelation("12", "x");  // both digits are marks to drop: the word is empty
  EXPECT_EQ(zuq::g_matchWords, "%cat{|dog|mouse|\r\n%dog{|'ice cream'|\r\n%{|x|\r\n");
}

TEST_F(Learning, RelationsLeaveUnfinishedLinesAndPatternMatchesAlone) {
  zuq::g_matchWords = "%cat{|dog|";  // last line without CR LF
  zuq::AddRelation("cat", "mouse");
  EXPECT_EQ(zuq::g_matchWords, "%cat{|dog|");

  zuq::g_matchWords = "%cat{|dog|\r\n";
  zuq::AddRelation("cat", "d?g");  // "?" keeps its pattern meaning
  EXPECT_EQ(zuq::g_matchWords, "%cat{|dog|\r\n");

  Text own = "%sun{|moon|\r\n";
  zuq::AddRelationTo(own, "sun", "star");
  EXPECT_EQ(own, "%sun{|moon|star|\r\n");
  EXPECT_EQ(zuq::g_matchWords, "%cat{|dog|\r\n");
}

TEST_F(Learning, ARelatedWordFullOfWildcardsIsTestedAgainstALongLineAndLearned) {
  // A user can type "cat=*a*a*...": the stars keep their pattern meaning in
  // the known-pair test, which must still come to an end on a long line.
  Text line = "%cat{|";
  for (int i = 0; i < 300; ++i) line += "aaaa|";
  zuq::g_matchWords = line + "\r\n";
  const Text wild = "*a*a*a*a*a*a*a*a*a*a*a*a*b";
  zuq::AddRelation("cat", wild);
  EXPECT_EQ(zuq::g_matchWords, line + wild + "|\r\n");
  zuq::AddRelation("cat", "*a*a*a*a*a*a*a*a*a*a*a*a*");  // matches the line: known
  EXPECT_EQ(zuq::g_matchWords, line + wild + "|\r\n");
}

TEST_F(Learning, SentencesMoveToTheEndOrTheFrontByPriority) {
  const Text memory = "A\r\n\r\nI like tea.\r\n\r\nB\r\n\r\n";
  zuq::g_memory = memory;
  zuq::g_memoryType = "Short";
  zuq::AddSentenceToMemoryCore("I like tea.");
  EXPECT_EQ(zuq::g_memory, "A\r\n\r\nB\r\n\r\nI like tea.\r\n\r\n");

  zuq::g_memory = memory;
  zuq::g_memoryType = "Long";
  zuq::AddSentenceToMemoryCore("I like tea.");
  EXPECT_EQ(zuq::g_memory, "I like tea.\r\n\r\nA\r\n\r\nB\r\n\r\n");
  // Now the copy stands at the very start with no line end before it: it
  // stays, and the sentence goes in front once more.
  zuq::AddSentenceToMemoryCore("I like tea.");
  EXPECT_EQ(zuq::g_memory, "I like tea.\r\n\r\nI like tea.\r\n\r\nA\r\n\r\nB\r\n\r\n");
}

TEST_F(Learning, ShortSentencesAndUnknownPrioritiesAddNothing) {
  const char* priorities[] = {"Short", "Long", "", "long", "shrt"};
  for (const char* priority : priorities) {
    zuq::g_memory = "A\r\n\r\n";
    zuq::g_memoryType = priority;
    zuq::AddSentenceToMemoryCore("Hi.");
    const bool known = Text(priority) == "Short" || Text(priority) == "Long";
    zuq::AddSentenceToMemoryCore("Hello.");
    EXPECT_EQ(zuq::g_memory.find("Hi."), Text::npos) << priority;
    EXPECT_EQ(zuq::g_memory.find("Hello.") != Text::npos, known) << priority;
  }
}

}  // namespace
