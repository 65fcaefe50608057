#include "language/nlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "base/hooks.h"
#include "core/state.h"
#include "nlg_reference.h"

namespace zuq {
namespace {

const Text kLoveMemory = "I love you.\r\n\r\nI really love you.\r\n\r\nYou love me.\r\n\r\nI love you too.\r\n\r\n";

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

struct NlgOutcome {
  Text output1, output2, output3, label;
  TextList statements;
  bool operator==(const NlgOutcome&) const = default;
};

NlgOutcome Outcome() { return {g_nlgOutput1, g_nlgOutput2, g_nlgOutput3, g_nlgLabel, g_nlgStatements}; }

// One build from the state as it stands, then the plain build from that same
// state: both must leave exactly the same.
::testing::AssertionResult SameAsPlainBuild(int type) {
  const NlgOutcome before = Outcome();
  ProcessNLGWeightsCore(type);
  const NlgOutcome fast = Outcome();
  g_nlgOutput1 = before.output1;
  g_nlgOutput2 = before.output2;
  g_nlgOutput3 = before.output3;
  g_nlgLabel = before.label;
  g_nlgStatements = before.statements;
  testing::ReferenceProcessNLGWeights(type);
  if (fast == Outcome()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "type " << type << "\n"
                                       << g_memory.str() << "\nfast:\n"
                                       << fast.output1 << "|" << fast.output2 << "|" << fast.output3 << "|"
                                       << fast.label << "\nplain:\n"
                                       << g_nlgOutput1 << "|" << g_nlgOutput2 << "|" << g_nlgOutput3 << "|"
                                       << g_nlgLabel;
}

// Random memories of words that stand inside each other ("love" in
// "glove"), hold the table's own marks ("-", "^", digits) or sentence marks,
// with doubled blanks, bare line ends and statements without a pair: the
// counts (a text found anywhere in a statement) and the lines left out
// (found anywhere in the table so far) must be the plain build's, build
// after build and in any order of types.
TEST_F(Nlg, AgreesWithThePlainBuild) {
  std::mt19937 rng(20261220);
  auto pick = [&](const std::vector<Text>& from) { return from[rng() % from.size()]; };
  const std::vector<Text> words = {"I",  "xI",  "love", "glove", "you", "you-", "-", "2",  "-1", "a^b", "^",
                                   "me", "ove", "u",    "e.g.",  "Hi!", "a?b",  "",  "lo", "I.", "x",   "\xE9t\xE9"};
  for (int round = 0; round < 150; ++round) {
    ResetEngineState();
    Text memory;
    // Now and then a memory of one word over and over, so that long runs of
    // the memory repeat each other.
    const std::vector<Text> from = rng() % 5 ? words : std::vector<Text>{pick(words), pick(words)};
    for (int s = static_cast<int>(rng() % 25); s > 0; --s) {
      for (int w = static_cast<int>(rng() % (rng() % 8 ? 8 : 40)); w > 0; --w) memory += pick(from) + " ";
      memory += pick({"", ".", "?", "!", "x", ". "}) + pick({"\r\n\r\n", "\r\n", "\r", "\n", "\r\n\r\n\r\n"});
    }
    g_memory = memory;
    for (int build = 0; build < 4; ++build) {
      const int type = build == 0 && rng() % 4 ? 1 : static_cast<int>(rng() % 4);
      ASSERT_TRUE(SameAsPlainBuild(type)) << "round " << round << " build " << build;
    }
  }
}

// The host sees the same statements left, in the same order, while either
// build drains its queue (the pump is slowed so that no drain is skipped).
TEST_F(Nlg, HostSeesTheStatementsLeftOfThePlainBuild) {
  g_memory = "Hi.\r\n" + kLoveMemory + "One.\r\nWe sing songs.\r\nTwo.\r\n";
  for (int type = 1; type <= 3; ++type) {
    std::vector<Text> seen[2];
    for (int run = 0; run < 2; ++run) {
      vexa::SetMessagePump([&] {
        if (seen[run].empty() || seen[run].back() != g_nlgLabel) seen[run].push_back(g_nlgLabel);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
      if (run == 0) {
        ProcessNLGWeightsCore(type);
      } else {
        testing::ReferenceProcessNLGWeights(type);
      }
    }
    EXPECT_EQ(seen[0], seen[1]) << "type " << type;
    EXPECT_FALSE(seen[0].empty());
  }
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
