#include "language/relations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/cp1252.h"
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

// Learning as a plain model has it: each "\r\n<sentence>\r\n" found by a
// left-to-right find loop taken out, then the sentence put at the front
// ("Long") or at the end ("Short") with its blank line; a sentence without a
// letter or digit is not learned.
Text ReferenceLearn(Text memory, const Text& type, const Text& sentence) {
  const bool front = type == "Long";
  if ((!front && type != "Short") || sentence.size() <= 3) return memory;
  if (std::none_of(sentence.begin(), sentence.end(),
                   [](char c) { return vexa::Cp1252IsAlpha(c) || (c >= '0' && c <= '9'); }))
    return memory;
  const Text sought = "\r\n" + sentence + "\r\n";
  Text out;
  std::size_t from = 0;
  for (std::size_t at; (at = memory.find(sought, from)) != Text::npos; from = at + sought.size())
    out += memory.substr(from, at - from);
  out += memory.substr(from);
  return front ? sentence + "\r\n\r\n" + out : out + sentence + "\r\n\r\n";
}

TEST_F(Learning, LearntSentencesMatchAPlainModelOnRandomMemories) {
  // Few short pieces, so that sentences stand in the memory 0, 1 or many
  // times, at its start and end, side by side and inside longer lines.
  const std::vector<Text> pieces = {"I like tea.", "tea", "I like tea", "Hi.",   "a\r\nb",
                                    "\r",          "\n",  "\r\n",       "x\xE9", ""};
  const std::vector<Text> types = {"Long", "Short", "long", ""};
  std::mt19937 rng(23);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  for (int round = 0; round < 3000; ++round) {
    Text memory;
    for (std::size_t n = pick(12); n > 0; --n) {
      memory += pieces[pick(pieces.size())];
      memory += pick(3) == 0 ? "\r\n" : "\r\n\r\n";
    }
    if (pick(4) == 0) memory = "\r\n" + memory;
    zuq::g_memory = memory;
    zuq::g_additionalMemory = pieces[pick(pieces.size())];
    zuq::g_memoryType = types[pick(types.size())];
    for (int step = 0; step < 3; ++step) {
      const Text sentence = pieces[pick(pieces.size())];
      const Text expected = ReferenceLearn(zuq::g_memory, zuq::g_memoryType, sentence);
      // Learning in a turn, right after the turn's join, or outside one.
      const bool inTurn = pick(2) == 0;
      if (inTurn) zuq::JoinMemoryTexts();
      const std::uint64_t before = zuq::g_memory.Version();
      zuq::AddSentenceToMemoryCore(sentence);
      ASSERT_EQ(zuq::g_memory.str(), expected) << "round " << round << " type " << zuq::g_memoryType;
      ASSERT_TRUE(zuq::MemoryLinesMatchText()) << "round " << round;
      // Whatever reads the memory text follows when it changed.
      if (expected != memory) {
        EXPECT_NE(zuq::g_memory.Version(), before);
      }
      // The joined text holds the memory as it stood at the join.
      if (inTurn) {
        ASSERT_EQ(zuq::g_combinedMemory.str(), memory + "\r\n\r\n" + zuq::g_additionalMemory.str());
      }
      memory = expected;
    }
  }
}

TEST_F(Learning, LongRunsOfLearningMatchThePlainModelWhateverElseChangesTheMemory) {
  // One memory learns on and on, so that each step finds the text as the
  // steps before left it, with joins between; the texts are read only now
  // and then, so that what learning holds apart builds up between reads.
  // Now and then another path changes or reads the text.
  const std::vector<Text> pieces = {"I like tea.", "tea.", "I like", "tea\r", "\ntea",  "a\r\nb\r\nc",
                                    "\r\nI like",  "Hi.",  "\r\n",   "",      "x\xE9y."};
  const std::vector<void (*)()> otherChanges = {
      [] { zuq::g_memory += "tea.\r\n\r\n"; },
      [] { zuq::g_memory.insert(0, "\r\nI like\r\n"); },
      [] { zuq::g_memory.Edit([](Text& m) { m.erase(0, m.size() / 3); }); },
      [] { zuq::g_memory = "I like tea.\r\n\r\nI like tea.\r\n\r\n"; },
      [] { zuq::g_additionalMemory = "I like\r\n\r\n"; },
      [] { static_cast<void>(zuq::g_memory.size()); },
      [] { static_cast<void>(zuq::g_combinedMemory.size()); },
  };
  // Copies both among the sentences learnt since the last read and in the
  // text before them: a sentence standing first in the text gains a line
  // end before it when another is learnt in front.
  struct Sequence {
    const char* memory;
    std::vector<Text> learnt;
  };
  const Sequence sequences[] = {
      {"tea.\r\n\r\nA\r\n\r\n", {"tea.", "I like", "tea."}},
      {"tea.\r\n\r\ntea.\r\n\r\n", {"I like", "tea.", "I like", "tea.", "I like"}},
      {"I like\r\n", {"tea.", "I like", "tea.", "I like"}},
  };
  for (const Sequence& sequence : sequences) {
    zuq::g_memory = sequence.memory;
    zuq::g_memoryType = "Long";
    Text memory = sequence.memory;
    for (const Text& sentence : sequence.learnt) {
      zuq::AddSentenceToMemoryCore(sentence);
      memory = ReferenceLearn(memory, "Long", sentence);
    }
    EXPECT_EQ(zuq::g_memory.str(), memory) << sequence.memory;
    EXPECT_TRUE(zuq::MemoryLinesMatchText()) << sequence.memory;
  }

  std::mt19937 rng(7);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  for (int run = 0; run < 30; ++run) {
    zuq::g_memory.clear();
    zuq::g_additionalMemory.clear();
    Text memory, joined;
    bool joinedInRun = false;
    for (int step = 0; step < 300; ++step) {
      if (pick(25) == 0) {
        otherChanges[pick(otherChanges.size())]();
        memory = zuq::g_memory.str();
      }
      if (pick(3) == 0) {
        zuq::JoinMemoryTexts();
        joined = memory + "\r\n\r\n" + zuq::g_additionalMemory.str();
        joinedInRun = true;
      }
      zuq::g_memoryType = pick(4) == 0 ? "Short" : "Long";
      const Text sentence = pieces[pick(pieces.size())] + (pick(2) ? pieces[pick(pieces.size())] : Text());
      zuq::AddSentenceToMemoryCore(sentence);
      memory = ReferenceLearn(memory, zuq::g_memoryType, sentence);
      if (joinedInRun && pick(6) == 0) {
        ASSERT_EQ(zuq::g_combinedMemory.str(), joined) << "run " << run << " step " << step;
      }
      if (pick(6) == 0) {
        ASSERT_EQ(zuq::g_memory.str(), memory) << "run " << run << " step " << step;
        ASSERT_TRUE(zuq::MemoryLinesMatchText()) << "run " << run << " step " << step;
      }
    }
    ASSERT_EQ(zuq::g_memory.str(), memory) << "run " << run;
  }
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
