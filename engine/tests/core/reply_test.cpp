#include "core/reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zuq::Text;

class ReplyChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    zuq::ResetEngineState();
    // Every statement holding a message token scores 10.
    zuq::g_onTopicEnabled = true;
    zuq::g_sameWordValue = 10;
    zuq::g_minimumRelevance = 10;
  }
  void TearDown() override { zuq::ResetEngineState(); }

  // Statements both as the search's list and as the memory text.
  static void LoadMemory(const std::vector<Text>& statements) {
    zuq::g_memoryStatements = statements;
    zuq::g_memory.clear();
    for (const Text& s : statements) zuq::g_memory += s + "\r\n\r\n";
    zuq::g_combinedMemory = zuq::g_memory + "\r\n\r\n";
  }

  static Text Reply(const Text& message) {
    zuq::g_inMessage = message;
    zuq::g_response.clear();
    zuq::GetResponse();
    return zuq::g_response;
  }
};

TEST_F(ReplyChoice, TakesTheBestCandidateNotRecentlyUsed) {
  LoadMemory({"tea is fine", "green tea and cake", "tea time"});
  EXPECT_EQ(Reply("tea cake"), "green tea and cake");
  EXPECT_EQ(zuq::g_lastRelevance, 20);
  EXPECT_EQ(Reply("tea cake"), "tea is fine");
  // The walk reaches the lowest-ranked candidate.
  EXPECT_EQ(Reply("tea cake"), "tea time");
  EXPECT_EQ(zuq::g_lastRelevance, 10);
  // All of them recent: the last one is taken.
  EXPECT_EQ(Reply("tea cake"), "tea time");
  EXPECT_EQ(zuq::g_prevOutMessage, "tea time");
  EXPECT_EQ(zuq::g_prevPrevOutMessage, "tea time");
  EXPECT_EQ(zuq::g_prevPrevPrevOutMessage, "tea is fine");
  EXPECT_EQ(zuq::g_lastRawOutMessages, "green tea and cake\r\ntea is fine\r\ntea time\r\ntea time\r\n");
  // The candidate tables are cleared, the count is kept.
  EXPECT_EQ(zuq::g_recordCounter, 3);
  EXPECT_TRUE(zuq::g_candidates[0].empty());
  EXPECT_EQ(zuq::g_candidateScores[0], 0);
}

// A memory holding the last reply more often than the search ranks at
// first: the choice reads on past them to the next statement.
TEST_F(ReplyChoice, RecentRepliesHeldManyTimesOver) {
  std::vector<Text> memory(700, "tea and cake");
  memory.push_back("tea alone");
  LoadMemory(memory);
  EXPECT_EQ(Reply("tea cake"), "tea and cake");
  EXPECT_EQ(Reply("tea cake"), "tea alone");
  EXPECT_EQ(zuq::g_lastRelevance, 10);
  EXPECT_EQ(zuq::g_recordCounter, 701);
  for (std::size_t k : {0u, 450u, 700u, 701u}) {
    EXPECT_TRUE(zuq::g_candidates[k].empty()) << k;
    EXPECT_EQ(zuq::g_candidateScores[k], 0) << k;
    EXPECT_EQ(zuq::g_candidateOrder[k], 0) << k;
  }
}

TEST_F(ReplyChoice, RecentIgnoresLetterCaseAndUseCounter) {
  LoadMemory({"I like tea #[2]#", "tea again"});
  zuq::g_recentResponses[5] = "I LIKE TEA";
  EXPECT_EQ(Reply("tea"), "tea again");
  // CP-1252 letters above 127 too; a reply of another length is no repeat.
  SetUp();
  LoadMemory({"\xE9t\xE9 tea", "tea tea", "tea later"});
  zuq::g_recentResponses[7] = "\xC9T\xC9 TEA";
  zuq::g_recentResponses[8] = "tea te";
  EXPECT_EQ(Reply("tea"), "tea tea");
}

TEST_F(ReplyChoice, UseCounterOfTheChosenStatement) {
  struct Case {
    const char* statement;
    const char* reply;
    const char* memoryAfter;
  };
  const Case cases[] = {
      {"I like tea #[3]#", "I like tea", "x\r\n\r\nI like tea #[4]#\r\n\r\n"},
      {"I like tea #[many]#", "I like tea", "x\r\n\r\nI like tea #[1]#\r\n\r\n"},
      {"I like tea #[ -7]#", "I like tea", "x\r\n\r\nI like tea #[-6]#\r\n\r\n"},
      {"I like tea #[3", "I like tea #[3", "x\r\n\r\nI like tea #[3\r\n\r\n"},
      {"#[3]# tea", "#[3]# tea", "x\r\n\r\n#[3]# tea\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    LoadMemory({"x", c.statement});
    EXPECT_EQ(Reply("tea"), c.reply) << c.statement;
    EXPECT_EQ(zuq::g_prevOutMessage, c.statement);
    EXPECT_EQ(zuq::g_memory, c.memoryAfter) << c.statement;
    EXPECT_EQ(zuq::g_recentResponses[0], c.reply);
  }

  // At the very start of the memory text the statement keeps its count.
  LoadMemory({"I like tea #[3]#"});
  EXPECT_EQ(Reply("tea"), "I like tea");
  EXPECT_EQ(zuq::g_memory, "I like tea #[3]#\r\n\r\n");
}

TEST_F(ReplyChoice, NoCandidate) {
  zuq::g_onTopicEnabled = false;
  LoadMemory({"first", "second", "third"});
  zuq::g_memoryCursor = 0;
  zuq::g_prevOutMessage = "before";
  // Not in the memory text: nothing is chosen and no history moves.
  EXPECT_EQ(Reply("nowhere"), "");
  // At the very start of the text it counts as not found either.
  EXPECT_EQ(Reply("first!"), "");
  EXPECT_EQ(zuq::g_prevOutMessage, "before");
  EXPECT_TRUE(zuq::g_lastRawOutMessages.empty());
  EXPECT_EQ(zuq::g_recentIndex, 0);
  EXPECT_EQ(zuq::g_lastRelevance, 0);
  // Found further on: the paragraph before the cursor.
  zuq::g_memoryCursor = 21;  // inside "third"
  EXPECT_EQ(Reply("hird"), "second");
}

TEST_F(ReplyChoice, RingOfTheLastHundredReplies) {
  std::vector<Text> statements;
  for (int i = 0; i < 101; ++i) statements.push_back("tea " + std::to_string(i));
  LoadMemory(statements);
  for (int i = 0; i < 101; ++i) EXPECT_EQ(Reply("tea"), statements[i]);
  EXPECT_EQ(zuq::g_recentResponses[0], "tea 100");
  EXPECT_EQ(zuq::g_recentIndex, 1);
  EXPECT_EQ(Reply("tea"), "tea 0");  // no longer among the last 100
}

TEST_F(ReplyChoice, ParagraphAtCursor) {
  zuq::g_combinedMemory = "aa\r\n\r\nbb\r\n\r\ncc";
  struct Case {
    double cursor;
    const char* paragraph;
    double movedTo;
  };
  const Case cases[] = {
      {1, "aa", 1},           {2.7, "aa", 1},
      {3, "aa", 1},                                    // up to the separator's first character
      {4, "aa\r\n\r\nbb", 1}, {5, "aa\r\n\r\nbb", 1},  // its second and third
      {6, "bb", 7},           {8, "bb", 7},            // its fourth, the next paragraph
      {13, "", 13},           {0, "", 0},
      {40, "", 40},  // the last paragraph, outside
  };
  for (const Case& c : cases) {
    double cursor = c.cursor;
    zuq::g_memoryCursor = -5;
    EXPECT_EQ(zuq::GetParagraphAtCursor(cursor), c.paragraph) << c.cursor;
    EXPECT_EQ(cursor, c.movedTo) << c.cursor;
    if (*c.paragraph) {
      EXPECT_EQ(zuq::g_memoryCursor, c.movedTo) << c.cursor;
    }
  }
}

TEST_F(ReplyChoice, PreviousParagraphWalksTowardTheStart) {
  zuq::g_combinedMemory = "one\r\n\r\ntwo\r\n\r\nthree\r\n\r\n";
  zuq::g_memoryCursor = 17;  // inside "three"
  EXPECT_EQ(zuq::GetPreviousParagraph(), "two");
  EXPECT_EQ(zuq::g_memoryCursor, 8);
  EXPECT_EQ(zuq::GetPreviousParagraph(), "one");
  EXPECT_EQ(zuq::g_memoryCursor, 1);
  EXPECT_EQ(zuq::GetPreviousParagraph(), "");

  // A first paragraph of one character is never returned.
  zuq::g_combinedMemory = "a\r\n\r\nbb\r\n\r\n";
  zuq::g_memoryCursor = 7;
  EXPECT_EQ(zuq::GetPreviousParagraph(), "");
  EXPECT_EQ(zuq::g_memoryCursor, 7);
}

}  // namespace
