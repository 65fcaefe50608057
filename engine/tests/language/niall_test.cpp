#include "language/niall.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/msrand.h"
#include "core/state.h"

namespace zuq {
namespace {

const Text& Word(int i) { return g_niallWords[2 * i]; }
const Text& Successors(int i) { return g_niallWords[2 * i + 1]; }

// Seeds the generator so that its next draw is 32767, a random fraction of
// exactly 1.
void SeedForFullDraw() {
  for (unsigned seed = 1;; ++seed) {
    vexa::MsSrand(seed);
    if (vexa::MsRand() == vexa::kMsRandMax) {
      vexa::MsSrand(seed);
      return;
    }
  }
}

class Niall : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    vexa::MsSrand(1);
  }
};

TEST_F(Niall, LearnsTheRosesExampleIntoWordsAndSuccessorLists) {
  NiallLearn("I like red roses.");
  NiallLearn("I like cats!");
  NiallLearn("Red roses grow.");

  EXPECT_EQ(g_niallKnownWords, 8);
  EXPECT_EQ(g_niallSize, 3000);
  const char* words[] = {" ", "i", "like", "red", "roses", "", "cats", "grow", ""};
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(Word(i), words[i]) << "entry " << i;
  EXPECT_EQ(Word(3000), ".");
  EXPECT_EQ(Successors(0), " 3| 1( 2) 3(1)");
  EXPECT_EQ(Successors(2), " 2| 3(1) 6(1)");
  EXPECT_EQ(Successors(4), " 2| 5(1) 7(1)");
  EXPECT_EQ(Successors(6), "1| 3000(1)");
  EXPECT_EQ(Successors(7), "1| 8(1)");
}

TEST_F(Niall, SplitsWordsAtSingleBlanksAndPiecesAtFullStops) {
  NiallLearn("hello  world");
  EXPECT_EQ(Word(1), "hello ");
  EXPECT_EQ(Word(2), "world");
  EXPECT_EQ(g_niallKnownWords, 2);

  NiallClear();
  NiallLearn("hi. how are you");
  // Two pieces: "hi", then " how are you" with an empty first word.
  const char* words[] = {" ", "hi", "", "how", "are", "you"};
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(Word(i), words[i]) << "entry " << i;
  EXPECT_EQ(Successors(0), " 2| 1(1) 2(1)");
  EXPECT_EQ(Successors(1), "1| 3000(1)");
}

TEST_F(Niall, StripsPunctuationButKeepsCommasAndApostrophes) {
  NiallLearn(
      "Don't \"stop\", (\xA3"
      "5) me = you");
  EXPECT_EQ(Word(1), "don't");
  EXPECT_EQ(Word(2), "stop,");
  EXPECT_EQ(Word(3), "5");
  EXPECT_EQ(Word(4), "me ");  // the "=" went; of its two blanks one stays in "me "
  EXPECT_EQ(Word(5), "you");
}

TEST_F(Niall, RepliesFollowOnlyLearnedChains) {
  NiallLearn("I like red roses.");
  NiallLearn("I like cats!");
  NiallLearn("Red roses grow.");
  // From the start, 2 of 3 draws pick "i" (the first word learned), which
  // ends the walk at once; the third picks "red".
  std::set<Text> replies;
  for (int i = 0; i < 200; ++i) {
    NiallReply();
    replies.insert(g_niallOutMessage);
  }
  EXPECT_EQ(replies, (std::set<Text>{"", "red roses", "red roses grow"}));
}

TEST_F(Niall, WordIUsedInAReplyBecomesCapitalAndNoLongerMatches) {
  NiallLearn("x.");  // word 1 ends every walk that picks it, so keep "i" off it
  NiallLearn("you and i run.");
  for (int i = 0; i < 100 && g_niallOutMessage.empty(); ++i) NiallReply();
  ASSERT_EQ(g_niallOutMessage, "you and I run");
  EXPECT_EQ(Word(5), "I");
  NiallLearn("i.");
  EXPECT_EQ(Word(8), "i");
}

TEST_F(Niall, EmptyOrClearedTableGivesAnEmptyReply) {
  g_niallOutMessage = "old reply";
  NiallReply();  // nothing learned yet: must not wait for a successor forever
  EXPECT_EQ(g_niallOutMessage, "");

  NiallLearn("x.");
  NiallLearn("b c.");
  for (int i = 0; i < 100 && g_niallOutMessage.empty(); ++i) NiallReply();
  ASSERT_EQ(g_niallOutMessage, "b c");
  NiallClear();
  EXPECT_EQ(g_niallKnownWords, 0);
  EXPECT_EQ(g_niallSize, 0);
  EXPECT_TRUE(g_niallInput.empty());
  EXPECT_EQ(Successors(0), "");
  EXPECT_EQ(Word(1), "");
  EXPECT_EQ(g_niallOutMessage, "b c");  // the last reply survives the clear
  NiallReply();
  EXPECT_EQ(g_niallOutMessage, "");
}

TEST_F(Niall, FullDrawPicksTheLastSuccessorInsteadOfRunningPast) {
  NiallLearn("x y.");  // x = 1, y = 2, empty word 3
  NiallLearn("z.");    // z = 4, empty word 5
  ASSERT_EQ(Successors(0), " 2| 1(1) 4(1)");
  SeedForFullDraw();
  NiallReply();
  // A draw of total + 1 must not read past the items (which would take the
  // total, 2, as the next index and answer "y").
  EXPECT_EQ(g_niallOutMessage, "z");
}

TEST_F(Niall, FullTableKeepsTheEndWordAndStopsLearning) {
  Text message;
  for (int i = 0; i < 3005; ++i) message += "w" + std::to_string(i) + " ";
  message += "last";
  NiallLearn(message);

  EXPECT_EQ(g_niallKnownWords, 2999);
  EXPECT_EQ(Word(2999), "w2998");
  EXPECT_EQ(Word(3000), ".");
  EXPECT_EQ(Successors(2999), "1| 3000(1)");
  EXPECT_EQ(Successors(3000), "");

  NiallLearn("more words.");
  EXPECT_EQ(g_niallKnownWords, 2999);
  NiallReply();  // the walk ends at 2999 or the end, never inside the table's tail
  EXPECT_EQ(g_niallOutMessage.find("w2998"), Text::npos);
}

}  // namespace
}  // namespace zuq
