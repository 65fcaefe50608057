#include "core/search.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/hooks.h"
#include "core/wordweights_pass.h"
#include "core/workerpool.h"
#include "language/relations.h"
#include "search_reference.h"
#include "server/exports.h"
#include "server/loaders.h"

namespace {

using zuq::Text;

class StatementSearch : public ::testing::Test {
 protected:
  void SetUp() override { zuq::ResetEngineState(); }
  void TearDown() override { zuq::ResetEngineState(); }

  // Loads the statements and runs a search for the message.
  static void Search(std::vector<Text> statements, const Text& message) {
    zuq::g_memoryStatements = std::move(statements);
    zuq::g_recordCounter = 0;
    zuq::FindStatetment(message);
  }

  // The candidates, best first.
  static std::vector<Text> Ranked() {
    std::vector<Text> out;
    for (int r = 0; r < zuq::g_recordCounter; ++r) out.emplace_back(zuq::g_candidates[zuq::g_candidateOrder[r]]);
    return out;
  }

  // Runs the search and the plain one for the message: the same candidates,
  // scores and order.
  static void ExpectSameAsPlain(const Text& message, const std::string& step, int ranks = 2) {
    zuq::g_recordCounter = 0;
    zuq::FindStatetment(message);
    const int n = zuq::g_recordCounter;
    std::vector<Text> candidates(zuq::g_candidates.begin(), zuq::g_candidates.begin() + n);
    std::vector<double> scores(zuq::g_candidateScores.begin(), zuq::g_candidateScores.begin() + n);
    std::vector<int> order(zuq::g_candidateOrder.begin(), zuq::g_candidateOrder.begin() + n);
    zuq::g_recordCounter = 0;
    zuq::testing::ReferenceFindStatement(message);
    ASSERT_EQ(zuq::g_recordCounter, n) << step << " message " << message;
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(zuq::g_candidates[k], candidates[k]) << step;
      ASSERT_EQ(zuq::g_candidateScores[k], scores[k]) << step << " rank " << k;
      ASSERT_EQ(zuq::g_candidateOrder[k], order[k]) << step << " rank " << k;
    }

    // Only the best few ranked: the same candidate and score at each of
    // those ranks, then, once the rest is asked for, the same tables.
    for (int k = 0; k < n; ++k) zuq::g_candidates[k] = {};
    zuq::g_recordCounter = 0;
    zuq::FindStatetment(message, ranks);
    ASSERT_EQ(zuq::g_recordCounter, n) << step << " best ranked";
    ASSERT_GE(zuq::RankedCandidates(), std::min(n, ranks)) << step;
    for (int r = 0; r < zuq::RankedCandidates(); ++r) {
      ASSERT_EQ(zuq::g_candidates[zuq::g_candidateOrder[r]], candidates[order[r]]) << step << " best rank " << r;
      ASSERT_EQ(zuq::g_candidateScores[r], scores[r]) << step << " best rank " << r;
    }
    zuq::RankEveryCandidate();
    ASSERT_EQ(zuq::RankedCandidates(), n) << step;
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(zuq::g_candidates[k], candidates[k]) << step << " all ranked";
      ASSERT_EQ(zuq::g_candidateScores[k], scores[k]) << step << " all ranked, rank " << k;
      ASSERT_EQ(zuq::g_candidateOrder[k], order[k]) << step << " all ranked, rank " << k;
    }
  }

  // The score of a single statement (it must become a candidate).
  static double ScoreOf(const Text& statement, const Text& message) {
    zuq::g_minimumRelevance = -1e9;
    Search({statement}, message);
    EXPECT_EQ(zuq::g_recordCounter, 1) << statement;
    return zuq::g_candidateScores[0];
  }
};

TEST_F(StatementSearch, PersonTests) {
  struct Case {
    const char* text;
    bool self, selfBeforeYou;
  };
  const Case cases[] = {
      {"I love you", true, true},
      {"you and I", true, false},
      {"I like you, my friend", true, false},
      {"My dog", true, false},
      {"army of one", true, false},
      {"It is yours", true, true},
      {"tell me you know", true, true},
      {"nobody here", false, false},
      // Each form at the text's ends, and the near misses around them.
      {"ask me?", true, false},
      {"call me.", true, false},
      {"blame me", false, false},
      {"me first", false, false},
      {"a meal", false, false},
      {"enemy", true, false},
      {"Mystery", true, false},
      {"y", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zuq::HasSelfReference(c.text), c.self) << c.text;
    EXPECT_EQ(zuq::IsSelfBeforeYou(c.text), c.selfBeforeYou) << c.text;
  }
  zuq::ClassifyInputPersons("My dog");
  EXPECT_FALSE(zuq::g_inMentionsSelf);
  EXPECT_FALSE(zuq::g_inMentionsYou);
  zuq::ClassifyInputPersons("I see your point");
  EXPECT_TRUE(zuq::g_inMentionsSelf);
  EXPECT_TRUE(zuq::g_inMentionsYou);
}

TEST_F(StatementSearch, HardMatchWordsLongerThanTwoCharactersScoreOnceEach) {
  zuq::g_hardMatchEnabled = true;
  zuq::g_hardMatchWords[0] = "cat";
  zuq::g_hardMatchWords[1] = "at";
  zuq::g_hardMatchWords[2] = "sat";
  zuq::g_hardMatchWords[4] = "cat";
  EXPECT_EQ(ScoreOf("The cat sat. The cat sat.", "hello"), 100 + 60 + 20);
  EXPECT_EQ(ScoreOf("The Cat is here", "hello"), 0);
}

TEST_F(StatementSearch, HardMatchWordsCountAsWholeWordsOnly) {
  zuq::g_hardMatchEnabled = true;
  struct Case {
    const char* word;
    const char* statement;
    bool found;
  };
  const Case cases[] = {
      {"eat", "Take a deep breath.", false},
      {"eat", "I eat, you eat.", true},
      {"eat", "Eat it", false},
      {"cat", "concatenate", false},
      {"cat", "cats and dogs", true},
      {"cat", "the cat's tail", true},
      {"cat", "catering", false},
      {"cat", "cater", false},
      {"cat", "cates", false},
      {"box", "two boxes", true},
      {"bus", "(bus)", true},
      {"dog", "dog-tired", true},
      {"caf\xE9", "caf\xE9s", true},
      {"caf", "caf\xE9", false},
      {"so?", "was it so?s", true},
      {"history", "history is boring.", true},
      {"his", "history is boring.", false},
      {"don", "don't", false},
      {"hello", "hello", true},
      {"hello", "ohello", false},
      {"cat", "cat1", false},
  };
  for (const Case& c : cases) {
    zuq::g_hardMatchWords[0] = c.word;
    EXPECT_EQ(ScoreOf(c.statement, "hello"), c.found ? 100 : 0) << c.word << " in " << c.statement;
  }
}

TEST_F(StatementSearch, OnTopicCountsEveryUntrivialTokenAsTyped) {
  zuq::g_onTopicEnabled = true;
  zuq::g_sameWordScore = 10;
  zuq::g_trivString = "the\r\n";
  EXPECT_EQ(ScoreOf("my cat, the best", "cat cat"), 20);
  EXPECT_EQ(ScoreOf("my cat, the best", "a cat, the"), 10 + 10 + 10);  // "a", "cat", ","; "the" is trivial
  EXPECT_EQ(ScoreOf("my cat", "Cat"), 0);
  zuq::g_trivString += ",\r\n";
  EXPECT_EQ(ScoreOf("my cat, the best", "cat,"), 10);
}

TEST_F(StatementSearch, RelatedWordsScoreAsStoredAndCapitalised) {
  zuq::g_relatedEnabled = true;
  zuq::g_relatedWordScore = 7;
  zuq::g_matchWords = "%pet{|cat|dog|\r\n";
  // Row of "pets": pets, pet (its stem, whose line is used), cat, dog; the
  // message word and column 1 do not score.
  EXPECT_EQ(ScoreOf("Cat and dog", "pets"), 14);
  EXPECT_EQ(ScoreOf("CAT", "pets"), 0);
  EXPECT_EQ(ScoreOf("my pets", "pets"), 0);
  zuq::g_trivString2 = "dog\r\n";
  EXPECT_EQ(ScoreOf("Cat and dog", "pets"), 7);
}

TEST_F(StatementSearch, WordWeightsAreCappedAndChipWeightsAreNot) {
  zuq::g_wordWeightsEnabled = true;
  zuq::g_ww3Words = "\r\nlove-you 70\r\r\nlove-tea 50\r\r\nlove-me -30\r\r\n";
  EXPECT_EQ(ScoreOf("you and tea", "love"), 100);
  // The cap applies after every addition, so a later negative weight lowers it.
  EXPECT_EQ(ScoreOf("you and tea, me", "love"), 70);
  EXPECT_EQ(ScoreOf("Tea", "love"), 50);

  zuq::g_wordWeightsEnabled = false;
  zuq::g_emotionChipEnabled = true;
  zuq::g_emotionChip = zuq::EncodeChipText("\r\nlove-you 70\r\r\nlove-tea 50\r\r\n");
  EXPECT_EQ(ScoreOf("you and tea", "love"), 120);
  zuq::g_trivString3 = "tea\r\n";
  EXPECT_EQ(ScoreOf("you and tea", "love"), 70);
}

TEST_F(StatementSearch, SkipRules) {
  struct Case {
    const char* statement;
    bool skipped;
  };
  const Case questions[] = {
      {"Do I love you?", true}, {"Am I happy?", true}, {"Do you love me?", false},
      {"I love you.", false},   {"Is it late?", true},  // "I" inside "Is"
  };
  for (const Case& c : questions) {
    Search({c.statement}, "hello");
    EXPECT_EQ(zuq::g_recordCounter == 0, c.skipped) << c.statement;
  }

  zuq::g_loveGate = 1;
  Search({"take care", "take a walk"}, "hello");
  EXPECT_EQ(Ranked(), std::vector<Text>{"take a walk"});
  zuq::g_loveGate = 0;
  zuq::g_loveBehave = true;
  Search({"take care", "take a walk"}, "hello");
  EXPECT_EQ(Ranked(), std::vector<Text>{"take a walk"});
  zuq::g_inLoveFlag = true;  // the message holds a love word itself
  Search({"take care", "take a walk"}, "I care");
  EXPECT_EQ(zuq::g_recordCounter, 2);
  zuq::g_loveBehave = false;

  zuq::g_egoBehave = true;
  Search({"my cat", "a dog"}, "hello");
  EXPECT_EQ(Ranked(), std::vector<Text>{"a dog"});
  Search({"my cat", "a dog"}, "hello?");  // a question lets first-person statements through
  EXPECT_EQ(zuq::g_recordCounter, 2);
  zuq::g_egoBehave = false;

  // An idea of one character is ignored by its gate.
  zuq::g_ideaText[0] = "c";
  zuq::g_ideaText[1] = "dog";
  zuq::g_ideaGate[0] = zuq::g_ideaGate[1] = 1;
  Search({"my cat", "a dog"}, "hello");
  EXPECT_EQ(Ranked(), std::vector<Text>{"my cat"});
  zuq::g_ideaGate[0] = zuq::g_ideaGate[1] = 0;

  // Ideas only: statements that hold an idea text (in lower case) stay.
  zuq::g_ideasOnly = true;
  Search({"My Cat", "a Dog", "a bird"}, "hello");
  EXPECT_EQ(Ranked(), (std::vector<Text>{"My Cat", "a Dog"}));
  for (Text& idea : zuq::g_ideaText) idea.clear();
  Search({"My Cat", "a Dog", "a bird"}, "hello");
  EXPECT_EQ(zuq::g_recordCounter, 0);
}

TEST_F(StatementSearch, ScoresEveryStatementAndRanksStably) {
  zuq::g_onTopicEnabled = true;
  zuq::g_sameWordScore = 10;
  zuq::g_minimumRelevance = 10;
  Search({"tea", "a cat", "tea and a cat", "the tea", "cat"}, "cat tea");
  EXPECT_EQ(Ranked(), (std::vector<Text>{"tea and a cat", "tea", "a cat", "the tea", "cat"}));
  EXPECT_EQ(zuq::g_candidateScores[0], 20);
  EXPECT_EQ(zuq::g_candidateScores[4], 10);
  // Candidates themselves stay in memory order.
  EXPECT_EQ(zuq::g_candidates[0], "tea");
  EXPECT_EQ(zuq::g_candidates[4], "cat");

  Search({"a cat"}, "cat");
  EXPECT_EQ(zuq::g_recordCounter, 1);

  // An empty statement ends the walk.
  Search({"a cat", "", "cat"}, "cat");
  EXPECT_EQ(zuq::g_recordCounter, 1);
}

TEST_F(StatementSearch, StopFlagEndsTheWalk) {
  zuq::g_forceReturn = true;
  Search({"a", "b"}, "hello");
  EXPECT_EQ(zuq::g_recordCounter, 0);
  zuq::g_forceReturn = false;

  // A stop requested from the host's event handling keeps what was found.
  // The hook waits out the pump's throttle, so its second call comes at the
  // search's next chance to pump.
  int pumps = 0;
  vexa::SetMessagePump([&] {
    if (++pumps == 2)
      zuq::g_forceReturn = true;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Search(std::vector<Text>(20000, "a statement"), "hello");
  vexa::SetMessagePump({});
  EXPECT_EQ(pumps, 2);
  EXPECT_GT(zuq::g_recordCounter, 0);
  EXPECT_LT(zuq::g_recordCounter, 20000);
  zuq::g_forceReturn = false;
}

TEST_F(StatementSearch, MemoryReplacedWhileTheHostRuns) {
  // The host loads a shorter memory from inside the search: the walk goes on
  // over the new list and ends there. The host is only ever entered on the
  // searching thread. So too when the statements score and only the best
  // are ranked: those found before the new list came stay.
  for (const int ranks : {zuq::kMaxCandidates, 10}) {
    SetUp();
    zuq::g_onTopicEnabled = ranks != zuq::kMaxCandidates;
    zuq::g_sameWordScore = 10;
    int pumps = 0;
    const std::thread::id searching = std::this_thread::get_id();
    vexa::SetMessagePump([&] {
      EXPECT_EQ(std::this_thread::get_id(), searching);
      if (++pumps == 2) {
        Text memory;
        for (int i = 0; i < 5000; ++i) memory += "a new statement\r\n";
        zuq::LoadMemory(memory);
      } else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    zuq::g_memoryStatements = std::vector<Text>(20000, "an old statement that is rather longer");
    zuq::g_recordCounter = 0;
    zuq::FindStatetment("statement", ranks);
    vexa::SetMessagePump({});
    ASSERT_GE(pumps, 2);
    ASSERT_EQ(zuq::g_recordCounter, 5000);
    ASSERT_EQ(zuq::RankedCandidates(), 5000);
    EXPECT_EQ(zuq::g_candidates[0], "an old statement that is rather longer");
    EXPECT_EQ(zuq::g_candidates[4999], "a new statement");
  }
}

TEST_F(StatementSearch, StopFromAnotherThreadKeepsTheStatementsBeforeIt) {
  // However the statements are shared out while they are scored, a search
  // stopped from outside keeps the candidates of an unbroken run of
  // statements from the start of the memory.
  std::vector<Text> memory;
  for (int i = 0; i < 60000; ++i) memory.push_back("statement " + std::to_string(i) + (i % 3 ? " cat" : " dog"));
  zuq::g_onTopicEnabled = true;
  zuq::g_sameWordScore = 10;
  zuq::g_minimumRelevance = 10;
  Search(memory, "cat");
  const std::vector<Text> all(zuq::g_candidates.begin(), zuq::g_candidates.begin() + zuq::g_recordCounter);
  ASSERT_EQ(all.size(), 40000u);

  for (int wait : {0, 200, 1000, 3000}) {
    zuq::g_forceReturn = false;
    std::thread stopper([wait] {
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      zuq::g_forceReturn = true;
    });
    Search(memory, "cat");
    stopper.join();
    const int n = zuq::g_recordCounter;
    ASSERT_LE(n, 40000);
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(zuq::g_candidates[k], all[static_cast<std::size_t>(k)]) << "wait " << wait;
      ASSERT_EQ(zuq::g_candidateOrder[k], k) << "wait " << wait;
    }
  }
  zuq::g_forceReturn = false;
}

// Random memories, messages and settings: the fast search must give what the
// plain one gives.
TEST_F(StatementSearch, AgreesWithThePlainSearch) {
  std::mt19937 rng(20261218);
  auto pick = [&](const std::vector<Text>& from) { return from[rng() % from.size()]; };
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  const std::vector<Text> words = {
      "cat", "Cat", "cats", "dog", "tea", "I", "you", "You", "me", "my", "My", "love", "care", "sex", "hug", "the", "a",
      "is", "run", "running", "jogs", "ice", "cream", ",", "?", ".", "It", "army", "your", "happy", "a-b", "'tis",
      "Kiss", "CAT", "tag", "ass", "fine", "me?", "care.", "hello", "x", "caring", "happiest",
      // Pieces that only make a word across two statements, texts of one and
      // two characters, and letters above 127 in both cases.
      "ca", "ts", "at", "b", "ab", "Ab", "\xC9T\xC9", "\xE9t\xE9", "caf\xE9", "CAF\xC9", "\x8A", "\x9A"};
  auto sentence = [&](int most) {
    Text s;
    const int n = 1 + static_cast<int>(rng() % most);
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + pick(words);
    if (chance(20)) s += pick({"?", ".", "!", " #[3]#"});
    return s;
  };

  for (int round = 0; round < 400; ++round) {
    zuq::ResetEngineState();
    zuq::g_hardMatchEnabled = chance(50);
    zuq::g_onTopicEnabled = chance(70);
    zuq::g_relatedEnabled = chance(60);
    zuq::g_wordWeightsEnabled = chance(60);
    zuq::g_emotionChipEnabled = chance(50);
    for (Text& w : zuq::g_hardMatchWords) w = chance(50) ? pick(words) : Text();
    zuq::g_sameWordScore = rng() % 3 == 0 ? 0 : 10 + rng() % 20;
    // Now and then values whose sums come near or pass what 32 bits hold.
    if (chance(6)) zuq::g_sameWordScore = std::array{3e8, 1.5e9, -1.2e9}[rng() % 3];
    // Now and then a value with a fraction: the sums then keep the order of
    // a scan.
    zuq::g_relatedWordScore = static_cast<double>(rng() % 20) + (chance(15) ? 0.5 : 0.0);
    zuq::g_minimumRelevance = rng() % 4 == 0 ? -1.0 : static_cast<double>(rng() % 50);
    zuq::g_libidoBehave = chance(30);
    zuq::g_loveBehave = chance(30);
    zuq::g_egoBehave = chance(30);
    zuq::g_libidoGate = chance(30);
    zuq::g_loveGate = chance(30);
    zuq::g_egoGate = chance(20);
    zuq::g_inLoveFlag = chance(50);
    zuq::g_inLibidoFlag = chance(50);
    for (int k = 0; k < zuq::kIdeas; ++k) {
      zuq::g_ideaText[k] = chance(30) ? pick(words) : Text();
      zuq::g_ideaGate[k] = chance(30);
    }
    zuq::g_ideasOnly = chance(15);
    if (chance(60)) zuq::g_trivString = "the\r\na\r\nis\r\n";
    if (chance(30)) zuq::g_trivString2 = pick(words) + "\r\n";
    if (chance(20)) zuq::g_trivString3 = pick(words);

    Text related, weights = "\r\n";
    for (int i = 0; i < 12; ++i) {
      related += "%" + pick(words) + "{|";
      for (int j = static_cast<int>(rng() % 4); j > 0; --j) related += pick(words) + "|";
      related += "\r\n";
      weights += pick(words) + "-" + pick(words) + " " + std::to_string(static_cast<int>(rng() % 120) - 20) +
                 (chance(90) ? "\r\r\n" : "\r\n");
    }
    zuq::g_matchWords = related;
    zuq::g_ww3Words = weights;
    zuq::g_emotionChip = zuq::EncodeChipText(weights);

    std::vector<Text> memory;
    // Now and then a memory of several batches, shared out among threads.
    for (int i = static_cast<int>(chance(8) ? 300 + rng() % 700 : rng() % 40); i > 0; --i) {
      if (!memory.empty() && chance(10)) {
        memory.push_back(memory[rng() % memory.size()]);  // a statement again
      } else if (chance(4)) {
        // Any bytes at all: more kinds of character than the index keeps apart.
        Text s;
        for (int k = 1 + static_cast<int>(rng() % 12); k > 0; --k) s += static_cast<char>(1 + rng() % 255);
        memory.push_back(s);
      } else {
        memory.push_back(sentence(8));
      }
    }
    zuq::g_memoryStatements = memory;
    // Now and then sentences learnt since, in front of the statements or
    // after them, a sentence learnt twice among them.
    for (int i = chance(30) ? 1 + static_cast<int>(rng() % 4) : 0; i > 0; --i)
      zuq::g_memoryStatements.Learn(chance(20) && !memory.empty() ? memory[rng() % memory.size()] : sentence(8),
                                    chance(50));
    if (chance(10) && !zuq::g_memoryStatements.LearntAfter().empty())
      zuq::g_memoryStatements.Learn(*zuq::g_memoryStatements.LearntAfter().front(), true);

    // Two messages over the same memory: the second finds some of its texts
    // among those the first looked up.
    for (int turn = 0; turn < 2; ++turn) {
      ExpectSameAsPlain(sentence(6), "round " + std::to_string(round));
      if (HasFatalFailure()) return;
    }
  }
}

// Lines learnt turn by turn into one list: each new line goes into the
// learnt lines' index as it comes, a line learnt again moves, now and then
// the index is built whole, and a line may hold characters no line before
// it held. Every search finds what the plain search finds.
TEST_F(StatementSearch, AgreesWithThePlainSearchWhileLinesAreLearntTurnByTurn) {
  std::mt19937 rng(41);
  const std::vector<Text> words = {"cat", "Cat", "tea",     "green",     "I", "you", "love", "run", "a",
                                   "the", "?",   "caf\xE9", "\xC9T\xC9", "x", "zz",  "7",    "q"};
  auto sentence = [&](int most) {
    Text s;
    for (int i = 1 + static_cast<int>(rng() % most); i > 0; --i)
      s += (s.empty() ? "" : " ") + words[rng() % words.size()];
    return s;
  };
  zuq::g_hardMatchEnabled = zuq::g_onTopicEnabled = zuq::g_relatedEnabled = zuq::g_wordWeightsEnabled = true;
  zuq::g_hardMatchWords[0] = "love";
  zuq::g_sameWordScore = 10;
  zuq::g_relatedWordScore = 5;
  zuq::g_minimumRelevance = 10;
  zuq::g_matchWords = "%tea{|green|cat|\r\n%run{|you|\r\n";
  zuq::g_ww3Words = "\r\ncat-tea 30\r\r\ngreen-tea 20\r\r\nyou-love -10\r\r\n";
  std::vector<Text> memory;
  for (int i = 0; i < 40; ++i) memory.push_back(sentence(5));
  zuq::g_memoryStatements = memory;
  std::vector<Text> learnt;
  for (int turn = 0; turn < 150; ++turn) {
    Text line = !learnt.empty() && rng() % 5 == 0 ? learnt[rng() % learnt.size()] : sentence(5);
    if (turn == 70) line = "\xDF\xDF words of a letter no line held";
    if (rng() % 8 == 0) line += "\r\n" + sentence(3);  // two lines at once
    learnt.push_back(line);
    zuq::g_memoryStatements.Learn(line, rng() % 2 == 0);
    ExpectSameAsPlain(turn % 3 == 0 ? "\xDF green tea" : sentence(4), "turn " + std::to_string(turn));
    if (HasFatalFailure()) return;
  }
}

// After a load, the statements of the memory's common words are found on
// the thread that indexes it, for the first turns to take: a search right
// after the load, while they are being found, or once they are, finds what
// the plain search finds, the lists of words met in every case (as typed,
// capitalised, related, in weight and chip rows) among them.
TEST_F(StatementSearch, AgreesWithThePlainSearchWhileTheWordsOfALoadAreFoundAhead) {
  std::mt19937 rng(9);
  const std::vector<Text> words = {"cat", "Cat", "cats", "tea",     "Tea",     "the",     "The", "a",    "green",
                                   "run", "7",   "x",    "caf\xE9", "CAF\xC9", "catalog", "me",  "love", "?"};
  zuq::g_onTopicEnabled = zuq::g_relatedEnabled = zuq::g_wordWeightsEnabled = zuq::g_emotionChipEnabled = true;
  zuq::g_sameWordScore = 10;
  zuq::g_relatedWordScore = 5;
  zuq::g_minimumRelevance = 20;
  zuq::g_matchWords = "%cat{|tea|run|\r\n%tea{|cat|green|caf\xE9|\r\n";
  zuq::g_ww3Words = "\r\ncat-tea 30\r\r\ncat-the 20\r\r\ntea-a 20\r\r\ntea-7 15\r\r\ngreen-caf\xE9 25\r\r\n";
  zuq::g_emotionChip = zuq::EncodeChipText("\r\ncat-love 3\r\r\ntea-green 2\r\r\n");
  Text memory;
  for (int i = 0; i < 6000; ++i) {
    for (int k = 1 + static_cast<int>(rng() % 6); k > 0; --k) memory += words[rng() % words.size()] + " ";
    memory += std::to_string(i) + "\r\n\r\n";
  }
  const std::vector<Text> messages = {"cat tea", "Tea and the green cat", "caf\xE9 7 run"};
  for (const int afterMs : {0, 1, 5, 20, 100, 500}) {
    zuq::LoadMemory(memory);
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    for (const Text& message : messages) {
      ExpectSameAsPlain(message, std::to_string(afterMs) + " ms after the load");
      if (HasFatalFailure()) return;
    }
  }
}

// A memory long enough to be scored in ranges by several threads, with
// weights below 0 after the cap and a minimum that few statements reach.
TEST_F(StatementSearch, AgreesWithThePlainSearchOnLongMemories) {
  std::mt19937 rng(5);
  const std::vector<Text> words = {"cat", "Cat", "tea", "the", "a", "I", "me", "love", "run", "x", "\xE9t\xE9", "?"};
  zuq::g_onTopicEnabled = zuq::g_relatedEnabled = zuq::g_wordWeightsEnabled = zuq::g_emotionChipEnabled = true;
  zuq::g_sameWordScore = 10;
  zuq::g_relatedWordScore = 5;
  zuq::g_matchWords = "%cat{|tea|run|\r\n%tea{|Cat|x|\r\n";
  zuq::g_ww3Words = "\r\ncat-tea 70\r\r\ncat-the 50\r\r\ncat-me -30\r\r\ntea-a 20\r\r\n";
  zuq::g_emotionChip = zuq::EncodeChipText("\r\ncat-love 3\r\r\n");
  std::vector<Text> memory;
  for (int i = 0; i < 40000; ++i) {
    Text s;
    for (int k = 1 + static_cast<int>(rng() % 6); k > 0; --k) s += words[rng() % words.size()] + " ";
    memory.push_back(s);
  }
  zuq::g_memoryStatements = memory;
  for (double minimum : {125.0, 95.0}) {
    zuq::g_minimumRelevance = minimum;
    ExpectSameAsPlain("cat tea", "minimum " + std::to_string(minimum));
    EXPECT_GT(zuq::g_recordCounter, 20);
    EXPECT_LT(zuq::g_recordCounter, 15000);
  }
  // Each message gets tables of its own from all three passes, which run
  // beside each other on the pool's threads at this length: a pass left
  // out, or one that read another message, would leave the tables of the
  // message before.
  for (const char* message : {"tea run", "cat love me", "Cat x", "cat tea"})
    ExpectSameAsPlain(message, std::string("the passes of ") + message);
  // A minimum every statement reaches, and a hundred ranked: many of the
  // best share their score with statements that are not among them.
  zuq::g_minimumRelevance = -1;
  ExpectSameAsPlain("cat tea", "every statement, the best hundred", 100);

  // Forty words, each held by one statement in forty: every statement scores
  // through a short list, wherever the ranges part.
  zuq::ResetEngineState();
  zuq::g_onTopicEnabled = true;
  zuq::g_sameWordScore = 10;
  zuq::g_minimumRelevance = 10;
  Text message;
  for (int w = 0; w < 40; ++w)
    message += Text("z") + static_cast<char>('a' + w / 20) + static_cast<char>('a' + w % 20) + " ";
  memory.clear();
  for (int i = 0; i < 40000; ++i)
    memory.push_back(message.substr(static_cast<std::size_t>(i % 40) * 4, 3) + " and more");
  zuq::g_memoryStatements = memory;
  ExpectSameAsPlain(message, "a word each");
  EXPECT_EQ(zuq::g_recordCounter, 40000);

  // The best statements lie in the later ranges, so the best of the whole
  // memory are not those of its first range.
  memory.assign(40000, "cat and more");
  for (int i : {20000, 30000}) memory[static_cast<std::size_t>(i)] = "cat dog";
  for (int i : {39990, 39999}) memory[static_cast<std::size_t>(i)] = "cat dog owl";
  zuq::g_memoryStatements = memory;
  ExpectSameAsPlain("cat dog owl", "the best at the end");
  EXPECT_EQ(zuq::g_candidateScores[0], 30);

  // When only the best are asked for, the ranges gather those above a score
  // guessed from a sample of every 39th statement of these: one that scores
  // above the rest stands at each of the first sampled places, too few to
  // fill the best, so that the guess lets too few pass; and a hundred
  // statements above the rest, the best, none of them sampled.
  memory.assign(40000, "cat and more");
  for (std::size_t i = 0; i < 20; ++i) memory[19 + 39 * i] = "cat dog";
  zuq::g_memoryStatements = memory;
  ExpectSameAsPlain("cat dog", "a sample above the best", 100);
  for (std::size_t i = 0; i < 100; ++i) memory[20000 + 39 * i] = "cat dog owl";
  zuq::g_memoryStatements = memory;
  ExpectSameAsPlain("cat dog owl", "the best unsampled", 100);
}

// On one core a single range covers the whole memory and is added in blocks:
// a memory longer than one block, whose lists name every statement, scores
// the statements of each block as the plain search does, those past the first
// block's border included. The search runs in a child process held to one
// processor before its worker pool starts.
TEST_F(StatementSearch, AgreesWithThePlainSearchOnOneCoreOverSeveralBlocks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0 || zuq::WorkerPool::Shared().Threads() != 1) return 2;
    zuq::g_onTopicEnabled = true;
    zuq::g_sameWordScore = 10;
    zuq::g_minimumRelevance = 20;
    // Every statement holds "the", one in seven "cat", one in a thousand
    // "zebra" and so do those around 131072, the first block's end; those
    // past it end in "late".
    const std::vector<Text> words = {"cat", "dog", "tea", "sun", "map", "cup", "owl"};
    std::vector<Text> memory;
    for (int i = 0; i < 140000; ++i)
      memory.push_back("the " + words[static_cast<std::size_t>(i % 7)] +
                       (i % 1000 == 0 || (i >= 131060 && i < 131080) ? " zebra" : "") +
                       (i >= 131072 ? " late" : " early"));
    zuq::g_memoryStatements = memory;
    ExpectSameAsPlain("the cat zebra", "one core");
    bool late = false;
    for (int k = 0; k < zuq::g_recordCounter; ++k) late = late || zuq::g_candidates[k].ends_with("late");
    return ::testing::Test::HasFailure() || zuq::g_recordCounter < 20000 || !late ? 1 : 0;
  };
  EXPECT_EXIT(std::exit(run()), ::testing::ExitedWithCode(0), "");
}

// On a long memory the walk over the statements that reached the minimum is
// shared out: the candidates the threads find join in memory order, without
// the statements skipped for their kind on either side of a share's border,
// and the table stops filling where one thread walking them would stop.
// The memory is longer than the first stretch between two pumps, so that
// the walk goes on over the shares counted at its start.
TEST_F(StatementSearch, AgreesWithThePlainSearchWhenTheWalkIsShared) {
  zuq::g_onTopicEnabled = true;
  zuq::g_sameWordScore = 10;
  zuq::g_minimumRelevance = 10;
  std::vector<Text> memory;
  for (int i = 0; i < 70000; ++i)
    memory.push_back(i % 5 == 0 || i / 700 % 9 == 0 ? "Do I like the cat?" : "the cat " + std::to_string(i));
  zuq::g_memoryStatements = memory;
  // The table counted on from what the caller left there (ranked above
  // the new ones): empty, filled up part way through the walk, and full
  // after one more.
  for (const int before : {0, zuq::kMaxCandidates - 20000, zuq::kMaxCandidates - 1}) {
    auto search = [before](auto&& find) {
      for (int k = 0; k < before; ++k) {
        zuq::g_candidates[k] = {};
        zuq::g_candidateScores[k] = 1000;
        zuq::g_candidateOrder[k] = k;
      }
      zuq::g_recordCounter = before;
      find();
      const auto n = static_cast<std::size_t>(zuq::g_recordCounter);
      return std::tuple(std::vector<Text>(zuq::g_candidates.begin(), zuq::g_candidates.begin() + n),
                        std::vector<double>(zuq::g_candidateScores.begin(), zuq::g_candidateScores.begin() + n),
                        std::vector<int>(zuq::g_candidateOrder.begin(), zuq::g_candidateOrder.begin() + n));
    };
    const auto fast = search([] { zuq::FindStatetment("cat"); });
    const auto plain = search([] { zuq::testing::ReferenceFindStatement("cat"); });
    EXPECT_GT(std::get<0>(plain).size(), static_cast<std::size_t>(before)) << before;
    EXPECT_TRUE(fast == plain) << "counted on from " << before;
  }
}

// The search follows the statement list through every change of the memory
// between turns: learning, texts put straight into the memory and statement
// replacements leave the list as it was; a load or a new list replaces it.
TEST_F(StatementSearch, FollowsTheMemoryBetweenTurns) {
  zuq::g_onTopicEnabled = zuq::g_relatedEnabled = true;
  zuq::g_sameWordScore = 10;
  zuq::g_relatedWordScore = 5;
  zuq::g_minimumRelevance = 10;
  zuq::g_matchWords = "%tea{|coffee|drink|\r\n";
  zuq::g_memoryType = "Long";
  zuq::LoadMemory("I like green tea.\r\n\r\nCoffee is a drink.\r\n\r\nThe cat sleeps.\r\n\r\n");
  ExpectSameAsPlain("green tea", "loaded");
  const Text loaded(zuq::g_candidates[0]);

  zuq::AddSentenceToMemoryCore("Tea with milk is a drink too.");
  ExpectSameAsPlain("green tea", "learned");
  zuq::g_memory = "Tea tea tea.\r\n\r\n";  // the memory text put straight in
  ExpectSameAsPlain("green tea", "put");
  Text from = "I like green tea.", to = "I like black tea.";
  ReplaceMemorySentence(from.data(), to.data());
  ExpectSameAsPlain("green tea", "replaced");
  EXPECT_EQ(zuq::g_candidates[0], loaded);  // none of these reach the search

  zuq::LoadMemory(zuq::g_memory + "A drink of tea.\r\n\r\n");
  ExpectSameAsPlain("green tea", "loaded again");
  EXPECT_EQ(zuq::g_recordCounter, 2);
  zuq::g_memoryStatements = std::vector<Text>{"green", "tea", "TEA", "coffee cup"};
  ExpectSameAsPlain("green tea", "new list");
  EXPECT_EQ(zuq::g_recordCounter, 2);  // "green" and "tea"; the related word alone stays below
  zuq::g_memoryStatements.clear();
  ExpectSameAsPlain("green tea", "emptied");
  EXPECT_EQ(zuq::g_recordCounter, 0);
}

// A table long enough to be ranked in slices by several threads: highest
// score first, equal scores in memory order, every candidate once.
TEST_F(StatementSearch, RanksLongTablesStably) {
  std::mt19937 rng(11);
  const char* words[] = {"cat", "dog", "bird", "fish", "love", "music"};
  std::vector<Text> memory;
  for (int i = 0; i < 40000; ++i) {
    Text s = "statement " + std::to_string(i);
    for (const char* w : words)
      if (rng() % 3 == 0) s += std::string(" ") + w;
    memory.push_back(s);
  }
  zuq::g_onTopicEnabled = zuq::g_hardMatchEnabled = true;
  zuq::g_sameWordScore = 10;
  zuq::g_hardMatchWords[0] = "love";
  zuq::g_hardMatchWords[1] = "music";
  zuq::g_minimumRelevance = 10;
  Search(memory, "cat dog bird fish");
  const int n = zuq::g_recordCounter;
  ASSERT_GT(n, 30000);
  std::vector<bool> seen(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    const int c = zuq::g_candidateOrder[r];
    ASSERT_TRUE(c >= 0 && c < n && !seen[static_cast<std::size_t>(c)]) << "rank " << r;
    seen[static_cast<std::size_t>(c)] = true;
    if (r == 0) continue;
    ASSERT_LE(zuq::g_candidateScores[r], zuq::g_candidateScores[r - 1]) << "rank " << r;
    if (zuq::g_candidateScores[r] == zuq::g_candidateScores[r - 1]) {
      ASSERT_GT(c, zuq::g_candidateOrder[r - 1]) << "rank " << r;
    }
  }
  EXPECT_EQ(zuq::g_candidateScores[0], 220);  // both hard-match words and all four tokens
  // Each rank keeps its own candidate's score, at the slices' borders too.
  for (int r = 0; r < n; ++r) {
    const std::string_view s = zuq::g_candidates[static_cast<std::size_t>(zuq::g_candidateOrder[r])];
    double score = 0;
    for (const auto& [w, value] :
         {std::pair("cat", 10), {"dog", 10}, {"bird", 10}, {"fish", 10}, {"love", 100}, {"music", 80}})
      score += s.find(w) == std::string_view::npos ? 0 : value;
    ASSERT_EQ(zuq::g_candidateScores[r], score) << "rank " << r;
  }
}

// Weight tables of thousands of words (a matcher too large for its compact
// form) over memories longer than one batch of statements. Rows this long
// are added up as a whole and kept between turns (those of weights below 0
// only for the chip): kept rows come back for a message again, for another
// message that shares some of its words, for a word twice in one message,
// and are not taken for another memory of as many statements, nor for the
// same words at the same places of a weight text whose weights changed, nor
// once other trivial words change which cells of a chip row score.
TEST_F(StatementSearch, AgreesWithThePlainSearchOnLargeTables) {
  std::mt19937 rng(7);
  std::vector<Text> vocabulary;
  for (int i = 0; i < 6000; ++i) {
    // Every fourth word shares its first eight letters with many others.
    Text w = i % 4 == 0 ? "interstellar" : "";
    for (int k = 3 + static_cast<int>(rng() % 6); k > 0; --k) w += static_cast<char>('a' + rng() % 26);
    vocabulary.push_back(w);
  }
  struct Case {
    int rowsPerMessage;
    int lowestWeight;
    bool moreTurns;
    int statements;
  };
  // More long rows than a turn adds up as a whole: the rest cell by cell.
  for (const Case c :
       {Case{3, -5, true, 150}, Case{12, -5, false, 150}, Case{4, 0, true, 150}, Case{26, 0, false, 40}}) {
    const std::string step = std::to_string(c.rowsPerMessage) + " rows from " + std::to_string(c.lowestWeight);
    zuq::ResetEngineState();
    zuq::g_onTopicEnabled = zuq::g_wordWeightsEnabled = zuq::g_emotionChipEnabled = true;
    zuq::g_sameWordScore = 10;
    zuq::g_minimumRelevance = 30;
    zuq::g_trivString = vocabulary[5000] + "\r\n";  // in chip rows, a trivial word does not score
    Text message, weights = "\r\n";
    for (int r = 0; r < c.rowsPerMessage; ++r) {
      const Text& key = vocabulary[r];
      message += key + " ";
      // The last row is not full, and ends the text with an entry without a
      // blank after its second word: a cell of no word, in every statement.
      const bool last = r + 1 == c.rowsPerMessage;
      for (int cell = 0; cell < (last ? 300 : 800); ++cell)
        weights += key + "-" + (cell == 3 ? vocabulary[5000] : vocabulary[rng() % vocabulary.size()]) + " " +
                   std::to_string(static_cast<int>(rng() % 40) + c.lowestWeight) + "\r\r\n";
      if (last) weights += key + "-" + vocabulary[1] + "\r\r\n";
    }
    zuq::g_ww3Words = weights;
    zuq::g_emotionChip = zuq::EncodeChipText(weights);
    std::vector<Text> memory;
    for (int i = 0; i < c.statements; ++i) {
      Text s;
      for (int k = 1 + static_cast<int>(rng() % 20); k > 0; --k) s += vocabulary[rng() % vocabulary.size()] + " ";
      if (i % 8 == 0) s += vocabulary[5000];  // the trivial word scores once it is no longer trivial
      memory.push_back(s);
    }
    zuq::g_memoryStatements = memory;
    ExpectSameAsPlain(message, step);
    ASSERT_GT(zuq::g_recordCounter, 10) << step;
    if (!c.moreTurns) continue;
    ExpectSameAsPlain(message, step + ", again");
    const Text& first = vocabulary[0];
    const Text& last = vocabulary[static_cast<std::size_t>(c.rowsPerMessage) - 1];
    ExpectSameAsPlain(last + " " + first + " " + vocabulary[5999] + " " + last, step + ", rows shared");
    std::reverse(memory.begin(), memory.end());
    zuq::g_memoryStatements = memory;
    ExpectSameAsPlain(message, step + ", another memory");
    for (char& ch : weights)
      if (ch >= '0' && ch <= '9') ch = static_cast<char>('9' - (ch - '0'));
    zuq::g_ww3Words = weights;
    zuq::g_emotionChip = zuq::EncodeChipText(weights);
    ExpectSameAsPlain(message, step + ", other weights in place");
    zuq::g_trivString.clear();
    ExpectSameAsPlain(message, step + ", no trivial word");
    if (HasFatalFailure()) return;
  }
}

// A long weight row whose cells weigh as much as 32 bits hold (a weight
// text's number is taken up to that): a statement holding several of them
// scores the weight cap, as the plain search scores it, rather than a sum
// that ran past 32 bits.
TEST_F(StatementSearch, LongRowsOfHugeWeightsScoreTheCap) {
  for (const char* weight : {"2147483647", "2000000000", "99999999999", "1100000000"}) {
    zuq::ResetEngineState();
    zuq::g_wordWeightsEnabled = true;
    zuq::g_minimumRelevance = -1;
    Text weights = "\r\n";
    for (int cell = 0; cell < 200; ++cell) weights += "cat-dog" + std::to_string(cell) + "x " + weight + "\r\r\n";
    zuq::g_ww3Words = weights;
    std::vector<Text> memory;
    for (int i = 0; i < 50; ++i)
      memory.push_back("dog" + std::to_string(i) + "x dog" + std::to_string(i + 1) + "x dog" + std::to_string(i + 2) +
                       "x");
    zuq::g_memoryStatements = memory;
    ExpectSameAsPlain("cat", weight);
    if (HasFatalFailure()) return;
    ASSERT_EQ(zuq::g_recordCounter, 50) << weight;
    for (int r = 0; r < 50; ++r) EXPECT_EQ(zuq::g_candidateScores[r], 100) << weight << " rank " << r;
  }
}

// Workers woken ahead of a job take its tasks like any others, and go back
// to sleep when the caller says the job has come, when their time is up or
// when the caller says no job comes soon: a pool that kept looking would
// hold processors the user's programs need. Told to rest, the workers still
// take the next job's tasks.
TEST(WorkerPool, WokenAheadTakeTheJobAndSleepAfter) {
  const auto processorMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  };
  // What the process uses over 200 ms with nothing to do, once the workers
  // had 50 ms to settle.
  const auto idleMs = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double before = processorMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return processorMs() - before;
  };
  zuq::WorkerPool pool(3);
  enum class Then { kEnded, kTimedOut, kRested };
  for (const Then then : {Then::kEnded, Then::kTimedOut, Then::kRested}) {
    const int at = static_cast<int>(then);
    pool.WakeAhead(8, std::chrono::milliseconds(then == Then::kTimedOut ? 20 : 5000));
    std::vector<int> runs(64, 0);
    pool.Run(runs.size(), [&](std::size_t task, int) { ++runs[task]; });
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 64) << at;
    if (then == Then::kEnded) pool.EndWakeAhead();
    if (then == Then::kRested) pool.Rest();
    // Three workers looking would use about 600 ms.
    EXPECT_LT(idleMs(), 60) << at;
  }
  // Rested, the workers are woken by the next job: a job whose tasks wait
  // for each other ends only when every one of its tasks runs on a thread of
  // its own.
  pool.Rest();
  std::atomic<int> arrived{0};
  pool.Run(4, [&](std::size_t, int) {
    arrived.fetch_add(1);
    while (arrived.load() < 4) std::this_thread::yield();
  });
  EXPECT_EQ(arrived.load(), 4);
  // A pool destroyed while its workers are kept awake ends them.
  pool.WakeAhead(4, std::chrono::milliseconds(5000));
}

// Every thread takes the task of its own index first: in a job of as many
// tasks as threads whose tasks wait for each other, task t runs on thread t,
// awake or woken. Jobs of other sizes, one after another (the tasks of
// their own first, the rest by the counter, the late ones' taken by the
// others), run each task once, never two at once on one thread index.
TEST(WorkerPool, EachThreadTakesItsOwnTaskFirst) {
  zuq::WorkerPool pool(3);
  for (const bool ahead : {true, false, true}) {
    if (ahead) pool.WakeAhead(4, std::chrono::milliseconds(5000));
    std::array<int, 4> ranOn{-1, -1, -1, -1};
    std::atomic<int> arrived{0};
    pool.Run(4, [&](std::size_t task, int thread) {
      ranOn[task] = thread;
      arrived.fetch_add(1);
      while (arrived.load() < 4) std::this_thread::yield();
    });
    EXPECT_EQ(ranOn, (std::array<int, 4>{0, 1, 2, 3})) << ahead;
    pool.Rest();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::array<std::atomic<int>, zuq::WorkerPool::kMaxThreads> inUse{};
  std::atomic<int> overlaps{0};
  std::vector<std::atomic<int>> runs(70);
  for (int round = 0; round < 300; ++round) {
    for (const std::size_t tasks : {2, 3, 4, 5, 9, 64}) {
      for (auto& r : runs) r.store(0);
      pool.Run(tasks, [&](std::size_t task, int thread) {
        if (inUse[static_cast<std::size_t>(thread)].fetch_add(1) != 0) overlaps.fetch_add(1);
        runs[task].fetch_add(1);
        if (task % 3 == 0) std::this_thread::yield();
        inUse[static_cast<std::size_t>(thread)].fetch_sub(1);
      });
      for (std::size_t task = 0; task < runs.size(); ++task)
        ASSERT_EQ(runs[task].load(), task < tasks ? 1 : 0) << "round " << round << ", " << tasks << " tasks";
    }
    if (round % 50 == 0) pool.Rest();
  }
  EXPECT_EQ(overlaps.load(), 0);
}

// Workers woken ahead, one waking the next, stay within reach through the
// jobs that come meanwhile, smaller or larger, and through their sleeps
// between searches: in every round a job whose tasks wait for each other
// finds each worker, however late a wake came to it (a worker that took a
// late wake for a job it had seen, and slept on unmarked, would never be
// woken again, and its task's wait would run out).
TEST(WorkerPool, WorkersWokenAheadAreWokenForEveryLaterJob) {
  constexpr int kWorkers = 7;
  zuq::WorkerPool pool(kWorkers);
  std::mt19937 random(7);
  int stuck = 0;
  for (int round = 0; round < 400 && stuck == 0; ++round) {
    const std::size_t wanted = 2 + random() % kWorkers;
    pool.WakeAhead(wanted, std::chrono::milliseconds(random() % 2 == 0 ? 1 : 50));
    std::atomic<int> small{0};
    pool.Run(2 + random() % 3, [&](std::size_t, int) { small.fetch_add(1); });
    for (const std::size_t tasks : {wanted, static_cast<std::size_t>(kWorkers + 1)}) {
      std::atomic<std::size_t> arrived{0};
      std::atomic<bool> waitedOut{false};
      pool.Run(tasks, [&](std::size_t, int) {
        arrived.fetch_add(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arrived.load() < tasks)
          if (std::chrono::steady_clock::now() > until) {
            waitedOut = true;
            return;
          } else {
            std::this_thread::yield();
          }
      });
      if (waitedOut.load()) ++stuck;
    }
    if (random() % 2 == 0) pool.EndWakeAhead();
    pool.Rest();
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
  }
  EXPECT_EQ(stuck, 0);
}

}  // namespace
