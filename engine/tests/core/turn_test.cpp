#include "core/turn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/com/com.h"
#include "base/hooks.h"
#include "base/msrand.h"
#include "core/reply.h"
#include "language/relations.h"
#include "server/callback.h"
#include "zuqai.h"

namespace {

using zuq::Text;

class EngineTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    zuq::ResetEngineState();
    zuq::g_onTopicEnabled = true;
    zuq::g_sameWordValue = 10;
    zuq::g_minimumRelevance = 10;
    zuq::g_memoryType = "Long";
  }
  void TearDown() override {
    vexa::SetMessagePump({});
    zuq::ResetEngineState();
  }

  static void LoadMemory(const std::vector<Text>& statements) {
    zuq::g_memoryStatements = statements;
    zuq::g_memory.clear();
    for (const Text& s : statements) zuq::g_memory += s + "\r\n\r\n";
  }
};

TEST_F(EngineTurn, ShortMessagesRunNoTurn) {
  LoadMemory({"tea time"});
  zuq::g_finalOutMessage = "Earlier reply.";
  for (const char* message : {"", "a", "\n"}) {
    zuq::g_forceReturn = false;
    zuq::DeliverMessageCore(message);
    EXPECT_EQ(zuq::g_finalOutMessage, "Earlier reply.");
    EXPECT_TRUE(zuq::g_forceReturn);
    EXPECT_TRUE(zuq::g_lastRawInMessages.empty());
  }
  // Two line-end characters are a message: the turn runs on the empty text.
  zuq::DeliverMessageCore("\r\n");
  EXPECT_EQ(zuq::g_lastRawInMessages, "\r\n");
  EXPECT_FALSE(zuq::g_forceReturn);
  EXPECT_FALSE(zuq::g_engineActive);
}

TEST_F(EngineTurn, ReplyHistory) {
  LoadMemory({"tea time", "green tea"});
  zuq::DeliverMessageCore("green tea?\r\n");
  EXPECT_EQ(zuq::g_lastResponse, "green tea");
  EXPECT_EQ(zuq::g_rawOutMessage, "Green tea.");
  EXPECT_EQ(zuq::g_finalOutMessage, "Green tea.");
  EXPECT_TRUE(zuq::g_response.empty());
  zuq::DeliverMessageCore("green tea?");
  EXPECT_EQ(zuq::g_rawOutMessage, "Tea time.");
  EXPECT_EQ(zuq::g_rawOutMessage2, "Green tea.");
  EXPECT_EQ(zuq::g_lastRawInMessages, "green tea?\r\ngreen tea?\r\n");
}

// The first seed whose fallback draw (after the three gate draws) lands in
// [from, to) of a memory text of `length` characters.
unsigned SeedDrawingInto(std::size_t length, std::size_t from, std::size_t to) {
  for (unsigned seed = 1;; ++seed) {
    vexa::MsSrand(seed);
    for (int i = 0; i < 3; ++i) vexa::MsRand();
    const std::size_t at = static_cast<std::size_t>(vexa::MsRand()) % length;
    if (at >= from && at < to) return seed;
  }
}

TEST_F(EngineTurn, FallbackParagraphCountsItsUse) {
  // No statement scores: the reply is the paragraph before a random place.
  zuq::g_memory = "Hello there\r\n\r\nNice day #[3]#\r\n\r\nGood bye\r\n\r\n";
  const std::size_t goodBye = zuq::g_memory.find("Good");
  vexa::MsSrand(SeedDrawingInto(zuq::g_memory.size(), goodBye, goodBye + 8));
  zuq::DeliverMessageCore("anything");
  EXPECT_EQ(zuq::g_lastResponse, "Nice day");
  EXPECT_EQ(zuq::g_finalOutMessage, "Nice day.");
  EXPECT_EQ(zuq::g_memory, "Hello there\r\n\r\nNice day #[4]#\r\n\r\nGood bye\r\n\r\n");
}

TEST_F(EngineTurn, RepeatedReplyFallsBackToAParagraph) {
  LoadMemory({"tea time", "Nice day", "Good bye"});
  zuq::g_lastResponse = "tea time";
  const std::size_t goodBye = zuq::g_memory.find("Good");
  vexa::MsSrand(SeedDrawingInto(zuq::g_memory.size(), goodBye, goodBye + 8));
  zuq::DeliverMessageCore("tea");
  EXPECT_EQ(zuq::g_lastResponse, "Nice day");

  // Differing only in letter case is no repeat.
  SetUp();
  LoadMemory({"Tea time"});
  zuq::g_lastResponse = "tea time";
  zuq::DeliverMessageCore("Tea");
  EXPECT_EQ(zuq::g_lastResponse, "Tea time");
}

TEST_F(EngineTurn, TheParagraphsFollowEveryChangeOfTheMemoryTexts) {
  // The fallback paragraph comes from the memory as it was at the turn's
  // start, however the memory changed since the turn before.
  zuq::g_memory = "Hello there\r\n\r\nNice day\r\n\r\nGood bye\r\n\r\n";
  const std::size_t goodBye = zuq::g_memory.find("Good");
  const unsigned seed = SeedDrawingInto(zuq::g_memory.size(), goodBye, goodBye + 8);
  vexa::MsSrand(seed);
  zuq::DeliverMessageCore("anything");
  EXPECT_EQ(zuq::g_lastResponse, "Nice day");
  zuq::g_memory.Edit([](Text& memory) { memory.replace(memory.find("Nice"), 4, "Fine"); });  // same size
  vexa::MsSrand(seed);
  zuq::DeliverMessageCore("anything else");
  EXPECT_EQ(zuq::g_lastResponse, "Fine day");

  struct Case {
    const char* name;
    void (*change)();
    bool setsJoinedText = false;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"memory assigned", [] { zuq::g_memory = "one\r\n\r\n"; }},
      {"memory appended", [] { zuq::g_memory += "two\r\n\r\n"; }},
      {"memory inserted", [] { zuq::g_memory.insert(0, "zero\r\n\r\n"); }},
      {"memory edited in place", [] { zuq::g_memory.Edit([](Text& m) { m[0] = 'Z'; }); }},
      {"memory cut", [] { zuq::g_memory.resize(3); }},
      {"additional memory", [] { zuq::g_additionalMemory = "more"; }},
      {"additional memory edited", [] { zuq::g_additionalMemory.Edit([](Text& m) { m[0] = 'M'; }); }},
      {"learnt at the front", [] { zuq::AddSentenceToMemoryCore("Two"); }},
      {"learnt twice",
       [] {
         zuq::AddSentenceToMemoryCore("Four");
         zuq::AddSentenceToMemoryCore("One");
       }},
      {"learnt at the end",
       [] {
         zuq::g_memoryType = "Short";
         zuq::AddSentenceToMemoryCore("One");
       }},
      {"joined text set by hand", [] { zuq::g_combinedMemory = "stale"; }, true},
      {"joined text edited by hand", [] { zuq::g_combinedMemory.Edit([](Text& m) { m[0] = 'x'; }); }, true},
      {"reset", [] { zuq::ResetEngineState(); }, true},
      {"memory cleared", [] { zuq::g_memory.clear(); }},
  };
  for (const Case& c : cases) {
    c.change();
    zuq::g_inMessage = "hello";
    zuq::Entry();
    EXPECT_EQ(zuq::g_combinedMemory, zuq::g_memory + "\r\n\r\n" + zuq::g_additionalMemory.str()) << c.name;
  }
  // Changed after a join that nothing has read yet, the texts still give
  // the joined text as they stood at the join.
  for (const Case& c : cases) {
    if (c.setsJoinedText) continue;
    zuq::g_memory = "One\r\n\r\nTwo\r\n\r\nThree\r\n\r\n";
    zuq::g_additionalMemory = "Extra";
    zuq::g_memoryType = "Long";
    const Text joined = zuq::g_memory + "\r\n\r\n" + zuq::g_additionalMemory.str();
    zuq::JoinMemoryTexts();
    c.change();
    EXPECT_EQ(zuq::g_combinedMemory, joined) << c.name;
  }
  zuq::JoinMemoryTexts();
  zuq::g_memory = "changed";
  zuq::g_combinedMemory = "set by hand";
  EXPECT_EQ(zuq::g_combinedMemory, "set by hand");
  zuq::Entry();
  // A turn that finds both texts as they were leaves the joined text alone.
  const std::uint64_t joined = zuq::g_combinedMemory.Version();
  zuq::Entry();
  EXPECT_EQ(zuq::g_combinedMemory.Version(), joined);
}

TEST_F(EngineTurn, EmptyMemoryGivesAnEmptyReply) {
  zuq::g_lastResponse = "old";
  zuq::DeliverMessageCore("hello there");
  EXPECT_EQ(zuq::g_lastResponse, "");
  EXPECT_EQ(zuq::g_finalOutMessage, "");
  EXPECT_TRUE(zuq::g_memory.empty());
}

TEST_F(EngineTurn, FallbackReachesTheWholeOfALongMemory) {
  std::vector<Text> paragraphs;
  for (int i = 0; i < 5000; ++i) paragraphs.push_back("paragraph " + std::to_string(100000 + i));
  LoadMemory(paragraphs);
  zuq::g_memoryStatements.clear();  // nothing scores
  ASSERT_GT(zuq::g_memory.size(), 80000u);
  std::size_t farthest = 0;
  for (int turn = 0; turn < 40; ++turn) {
    zuq::DeliverMessageCore("no such words");
    farthest = std::max(farthest, zuq::g_memory.find(zuq::g_lastResponse));
  }
  EXPECT_GT(farthest, 50000u);
}

TEST_F(EngineTurn, LearnsStatementsAndQuestionsAboutPersons) {
  struct Case {
    const char* message;
    bool learned;
  };
  const Case cases[] = {
      {"Do you like tea?", true},
      {"what time is it?", false},
      {"Is it late?", true},  // the capital I counts as "I"
      {"it is late.", true},
      // A line without a word is never learned, whatever its blanks and marks.
      {"      ", false},
      {"\t \t \t", false},
      {" .  . ", false},
      {"....!!", false},
      {" -- ,, ", false},
  };
  for (const Case& c : cases) {
    SetUp();
    zuq::g_learningEnabled = true;
    zuq::DeliverMessageCore(c.message);
    EXPECT_EQ(!zuq::g_memory.empty(), c.learned) << c.message;
  }
  SetUp();
  zuq::DeliverMessageCore("it is late.");  // learning off
  EXPECT_TRUE(zuq::g_memory.empty());
}

// What the user said is found by the search from the next turn on, in front
// of her statements or after them as the memory priority puts it, without a
// new load of the memory; a load makes it one of the memory's statements.
TEST_F(EngineTurn, LearntSentencesAnswerFromTheNextTurnOn) {
  for (const std::string priority : {"Long", "Short"}) {
    SetUp();
    zuq::g_memoryType = priority;
    zuq::g_learningEnabled = true;
    zuq::g_trivString = "my\r\nis\r\nwhat\r\nyour\r\n";
    LoadMemory({"The colour of tea is a secret.", "Tea time", "Nice day"});
    zuq::DeliverMessageCore("My scarf is green.");
    const auto& learnt =
        priority == "Long" ? zuq::g_memoryStatements.LearntInFront() : zuq::g_memoryStatements.LearntAfter();
    ASSERT_EQ(learnt.size(), 1u) << priority;
    EXPECT_EQ(*learnt[0], "Your scarf is green.") << priority;
    zuq::DeliverMessageCore("What colour is my scarf?");
    // Her own line ties with it: the memory's order decides.
    EXPECT_EQ(zuq::g_finalOutMessage, priority == "Long" ? "Your scarf is green." : "The colour of tea is a secret.")
        << priority;
    zuq::g_memoryStatements = std::vector<Text>{"Tea time"};
    EXPECT_TRUE(zuq::g_memoryStatements.LearntInFront().empty() && zuq::g_memoryStatements.LearntAfter().empty());
  }
}

// A short answer is searched as her last reply, so that she stays on its
// topic; what is learnt is the answer the user typed, not her reply turned
// into the user's words (which would give her the user's scarf as her own).
TEST_F(EngineTurn, AShortAnswerIsSearchedAsHerReplyAndLearntAsTyped) {
  zuq::g_learningEnabled = true;
  zuq::g_trivString = "my\r\nis\r\nyour\r\nthe\r\nof\r\n";
  LoadMemory({"Your scarf sounds warm.", "Nice day"});
  zuq::DeliverMessageCore("My scarf is green.");
  ASSERT_EQ(zuq::g_finalOutMessage, "Your scarf sounds warm.");
  for (const char* answer : {"ok", "yes", "that is true."}) {
    zuq::DeliverMessageCore(answer);
    EXPECT_NE(zuq::g_finalOutMessage.find("scarf"), Text::npos) << answer << ": " << zuq::g_finalOutMessage;
    for (const Text* learnt : zuq::g_memoryStatements.LearntInFront())
      EXPECT_EQ(learnt->find("My scarf"), Text::npos) << answer << ": " << *learnt;
    EXPECT_EQ(zuq::g_memory.find("My scarf"), Text::npos) << answer;
  }
  // "Ok." is too short to be learnt.
  std::vector<Text> learnt;
  for (const Text* l : zuq::g_memoryStatements.LearntInFront()) learnt.push_back(*l);
  EXPECT_EQ(learnt, (std::vector<Text>{"That is true.", "Yes.", "Your scarf is green."}));
}

// Delivers "tea cake" against 20000 statements scoring 10 and one scoring 20
// at the end, with a pump hook that runs `onSecondPump` at its second call.
template <class F>
void DeliverWithPump(F onSecondPump) {
  std::vector<Text> statements(20000, "tea");
  statements.push_back("tea and cake");
  zuq::g_memoryStatements = statements;
  zuq::g_memory = "tea\r\n\r\ntea and cake\r\n\r\n";
  int pumps = 0;
  vexa::SetMessagePump([&] {
    if (++pumps == 2)
      onSecondPump();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  zuq::DeliverMessageCore("tea cake");
  vexa::SetMessagePump({});
  EXPECT_GE(pumps, 2);
}

TEST_F(EngineTurn, LearningTurnsReadTheMemoryAsItStoodAtTheirStart) {
  zuq::g_learningEnabled = true;
  LoadMemory({"tea time", "green tea", "Nice day"});
  zuq::g_additionalMemory = "Extra words\r\n\r\n";
  const char* messages[] = {"green tea is fine.", "green tea is fine.", "what is it?",
                            "a cake is nice.",    "green tea is fine.", "nothing matches here."};
  for (const char* message : messages) {
    const Text joined = zuq::g_memory + "\r\n\r\n" + zuq::g_additionalMemory.str();
    zuq::DeliverMessageCore(message);
    EXPECT_EQ(zuq::g_combinedMemory, joined) << message;
    // The paragraphs a host walks after the turn are those of that text.
    std::vector<Text> walked, expected;
    zuq::g_memoryCursor = static_cast<double>(joined.size());
    for (Text p = zuq::GetPreviousParagraph(); !p.empty(); p = zuq::GetPreviousParagraph()) walked.push_back(p);
    zuq::g_combinedMemory = joined;  // the same walk over a text set by hand
    zuq::g_memoryCursor = static_cast<double>(joined.size());
    for (Text p = zuq::GetPreviousParagraph(); !p.empty(); p = zuq::GetPreviousParagraph()) expected.push_back(p);
    EXPECT_EQ(walked, expected) << message;
    EXPECT_FALSE(walked.empty());
  }
  // A sentence learnt again moves to the front; the question is not learnt.
  EXPECT_EQ(zuq::g_memory,
            "Nothing matches here.\r\n\r\nGreen tea is fine.\r\n\r\nA cake is nice.\r\n\r\n"
            "tea time\r\n\r\ngreen tea\r\n\r\nNice day\r\n\r\n");

  // The host replaces the memory while the turn searches: the turn's joined
  // text is still the one of its start, and the learnt sentence goes into
  // the host's memory.
  SetUp();
  zuq::g_learningEnabled = true;
  zuq::g_additionalMemory = "Extra";
  DeliverWithPump([] { zuq::g_memory = "host text\r\n\r\n"; });
  EXPECT_EQ(zuq::g_combinedMemory, "tea\r\n\r\ntea and cake\r\n\r\n\r\n\r\nExtra");
  EXPECT_NE(zuq::g_memory.find("\r\n\r\nhost text\r\n\r\n"), Text::npos) << zuq::g_memory.str();
}

TEST_F(EngineTurn, LearningTurnsGiveTheSameTextsAndRepliesWhetherReadAfterEachOrNot) {
  // Sentences new and learnt before, questions, messages that score nothing
  // (their reply comes from the joined text), both priorities.
  const char* messages[] = {"green tea is fine.",    "a cake is nice.", "green tea is fine.", "what is it?",
                            "nothing matches here.", "tea for two.",    "zzz qqq.",           "a cake is nice.",
                            "tea time again.",       "zzz qqq.",        "I like green tea.",  "tea time again."};
  auto run = [&](bool readEachTurn) {
    SetUp();
    zuq::g_learningEnabled = true;
    LoadMemory({"tea time", "green tea", "Nice day"});
    zuq::g_additionalMemory = "Extra words\r\n\r\n";
    vexa::MsSrand(5);
    std::vector<Text> seen;
    int turn = 0;
    for (const char* message : messages) {
      zuq::g_memoryType = ++turn % 5 == 0 ? "Short" : "Long";
      zuq::DeliverMessageCore(message);
      seen.push_back(zuq::g_lastResponse);
      if (readEachTurn) {
        seen.push_back(zuq::g_memory.str());
        seen.push_back(zuq::g_combinedMemory.str());
      }
    }
    if (!readEachTurn) {
      seen.push_back(zuq::g_combinedMemory.str());
      seen.push_back(zuq::g_memory.str());
    }
    return seen;
  };
  const std::vector<Text> eachTurn = run(true);
  const std::vector<Text> atTheEnd = run(false);
  const std::size_t turns = std::size(messages);
  ASSERT_EQ(eachTurn.size(), 3 * turns);
  ASSERT_EQ(atTheEnd.size(), turns + 2);
  for (std::size_t i = 0; i < turns; ++i) EXPECT_EQ(atTheEnd[i], eachTurn[3 * i]) << messages[i];
  EXPECT_EQ(atTheEnd[turns], eachTurn.back());              // the joined text of the last turn
  EXPECT_EQ(atTheEnd[turns + 1], eachTurn[3 * turns - 2]);  // the memory text
  EXPECT_TRUE(atTheEnd[turns + 1].starts_with("Tea time again.\r\n\r\nYou like green tea.\r\n\r\n"));
}

TEST_F(EngineTurn, StopFromTheHostGivesTheBestReplySoFar) {
  DeliverWithPump([] { zuq::g_forceReturn = true; });
  EXPECT_EQ(zuq::g_lastResponse, "tea");
  EXPECT_FALSE(zuq::g_forceReturn);  // cleared at the end of the turn
  SetUp();
  DeliverWithPump([] {});
  EXPECT_EQ(zuq::g_lastResponse, "tea and cake");
}

TEST_F(EngineTurn, MessageDeliveredInsideATurnIsRefused) {
  Text seen;
  DeliverWithPump([&] {
    zuq::DeliverMessageCore("something else");
    seen = zuq::g_inMessage;
  });
  EXPECT_EQ(seen, "tea cake");
  EXPECT_EQ(zuq::g_lastRawInMessages, "tea cake\r\n");
  EXPECT_EQ(zuq::g_lastResponse, "tea and cake");  // the search was not stopped
}

struct CallbackRecord {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Text> replies;
  bool activeInside = false;
};
CallbackRecord* g_record = nullptr;

LONG RecordReply(BSTR reply) {
  std::lock_guard lock(g_record->mutex);
  g_record->replies.push_back(vexa::com::BstrToCp1252(reply));
  SysFreeString(reply);
  g_record->activeInside = g_record->activeInside || zuq::g_engineActive;
  g_record->arrived.notify_all();
  return 0;
}

TEST_F(EngineTurn, CallbackModeRunsTurnsOnWorkersInOrder) {
  CallbackRecord record;
  g_record = &record;
  LoadMemory({"green tea", "black coffee", "red wine"});
  zuq::g_callbackMode = true;
  zuq::SetReplyCallback(&zuq::InvokeMessageCallback);  // as the library does when it loads
  zuq::g_callbackAddress = reinterpret_cast<std::intptr_t>(static_cast<ZUQAiMessageCallback>(&RecordReply));
  auto waitFor = [&](std::size_t count) {
    std::unique_lock lock(record.mutex);
    return record.arrived.wait_for(lock, std::chrono::seconds(30), [&] { return record.replies.size() == count; });
  };
  // The callback gets the grammar-fixed reply after the turn has ended.
  zuq::DeliverMessageCore("tea");
  ASSERT_TRUE(waitFor(1));
  EXPECT_EQ(record.replies[0], "Green tea.");
  EXPECT_FALSE(record.activeInside);
  // Messages sent at once are answered one turn at a time, in order.
  for (const char* message : {"coffee", "wine", "tea"}) zuq::DeliverMessageCore(message);
  ASSERT_TRUE(waitFor(4));
  EXPECT_EQ(record.replies, (std::vector<Text>{"Green tea.", "Black coffee.", "Red wine.", "Green tea."}));
  EXPECT_EQ(zuq::g_lastRawInMessages, "tea\r\ncoffee\r\nwine\r\ntea\r\n");
  g_record = nullptr;
}

TEST_F(EngineTurn, TestSub1ShowsTheStatementCount) {
  LoadMemory({"a", "b", "c"});
  std::string caption, text;
  auto previous = vexa::SetMessageBoxPresenter([&](const std::string& c, const std::string& t, int) {
    caption = c;
    text = t;
    return vexa::kIdOk;
  });
  zuq::TestSub1Core();
  vexa::SetMessageBoxPresenter(previous);
  EXPECT_EQ(caption, "hi");
  EXPECT_EQ(text, "3");
}

}  // namespace
