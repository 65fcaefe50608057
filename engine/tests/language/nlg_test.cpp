#include "language/nlg.h"

#include <gtest/gtest.h>

#include <set>

#include "base/hooks.h"
#include "core/state.h"

namespace zuq {
namespace {

const Text kLoveMemory =
    "I love you.\r\n\r\nI really love you.\r\n\r\nYou love me.\r\n\r\nI love you too.\r\n\r\n";

class Nlg : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override { vexa::SetMessagePump({}); }
};

TEST_F(Nlg, BuildsTheThreeTablesOfTheLoveExample) {
  g_memory = kLoveMemory;
  ProcessNLGWeightsCore(1);
  ProcessNLGWeightsCore(2);
  ProcessNLGWeightsCore(3);
  EXPECT_EQ(g_nlgOutput1, "I love^you-2\r\nI really^love you-1\r\nYou love^me-1\r\nI love^you too-1\r\n");
  EXPECT_EQ(g_nlgOutput2, "I love you-2\r\nI really love you-1\r\nYou love me-1\r\nI love you too-1\r\n");
  EXPECT_EQ(g_nlgOutput3, " love you-3\r\nreally love you-1\r\n love me-1\r\nlove you too-1\r\n");
  EXPECT_EQ(g_memory, kLoveMemory);
  EXPECT_EQ(g_nlgLabel, "1");
}

TEST_F(Nlg, RepeatedTypeOneBuildCountsEachStatementOnce) {
  g_memory = kLoveMemory;
  ProcessNLGWeightsCore(1);
  const Text first = g_nlgOutput1;
  ProcessNLGWeightsCore(1);
  EXPECT_EQ(g_nlgOutput1, first);
  EXPECT_EQ(g_nlgStatements.size(), 4u);

  // A new memory replaces the old statements rather than adding to them; a
  // pair met again is written once.
  g_memory = "We sing songs.\r\nWe sing songs.\r\n";
  ProcessNLGWeightsCore(1);
  EXPECT_EQ(g_nlgOutput1, "We sing^songs-2\r\n");
}

TEST_F(Nlg, TypesTwoAndThreeBeforeTypeOneAndOtherTypesChangeNothing) {
  g_memory = kLoveMemory;
  g_nlgOutput2 = g_nlgOutput3 = "stale";
  ProcessNLGWeightsCore(2);
  ProcessNLGWeightsCore(3);
  EXPECT_EQ(g_nlgOutput2, "");
  EXPECT_EQ(g_nlgOutput3, "");

  g_nlgOutput1 = "kept";
  ProcessNLGWeightsCore(0);
  ProcessNLGWeightsCore(4);
  EXPECT_EQ(g_nlgOutput1, "kept");
  EXPECT_TRUE(g_nlgStatements.empty());
}

TEST_F(Nlg, OnlyGroupsThatStatementsHoldMakeLines) {
  // One word; no final mark (the last word has no blank after it); a mark
  // inside that leaves the group "Hi " ending in a blank, which no statement
  // holds: only "How are you" makes a line.
  g_memory = "Hello.\r\nI love you\r\nHi! How are you?\r\n";
  ProcessNLGWeightsCore(1);
  EXPECT_EQ(g_nlgOutput1, "How are^you-1\r\n");
}

TEST_F(Nlg, ShowsStatementsLeftWhileItDrainsTheQueue) {
  g_memory = kLoveMemory;
  std::set<Text> seen;
  vexa::SetMessagePump([&] { seen.insert(g_nlgLabel); });
  ProcessNLGWeightsCore(1);
  ASSERT_FALSE(seen.empty());
  for (const Text& label : seen) EXPECT_TRUE(label >= "1" && label <= "4") << label;
}

TEST(NlgSplit, ChunksOfTwoWords) {
  struct Case {
    const char* text;
    std::vector<Text> groups;
    int pairs;
  } cases[] = {
      {"I really love you ", {"I really", "love you"}, 2},
      {"I love you ", {"I love", "you"}, 1},
      {"a b c d e f", {"a b", "c d", "e"}, 2},
      {"I love you", {"I love"}, 1},
      {"word", {}, 0},
  };
  for (const Case& c : cases) {
    TextList groups;
    EXPECT_EQ(SplitNLGChunks(c.text, groups), c.pairs) << c.text;
    EXPECT_EQ(groups, c.groups) << c.text;
  }
}

TEST(NlgSplit, LastWords) {
  struct Case {
    const char* text;
    Text group0, group1;
  } cases[] = {
      {"I really love you", "really", "love you"},
      {"I love you", "", "love you"},
      {"love you", "", ""},
      {"you", "", ""},
  };
  for (const Case& c : cases) {
    TextList groups;
    SplitNLGLastWords(c.text, groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], c.group0) << c.text;
    EXPECT_EQ(groups[1], c.group1) << c.text;
  }
}

}  // namespace
}  // namespace zuq
