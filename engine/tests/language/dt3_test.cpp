#include "language/dt3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "base/hooks.h"
#include "core/helpers.h"
#include "core/state.h"
#include "core/tokenizers.h"
#include "dt3_reference.h"
#include "language/dt3_index.h"
#include "language/dt3_tables.h"
#include "language/grammar.h"

namespace zuq {
namespace {

const Text kTrailer = "\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n";

// Statements each followed by a blank line, then the trailer.
Text Memory(std::initializer_list<const char*> statements) {
  Text text;
  for (const char* s : statements) text += Text(s) + "\r\n\r\n";
  return text + kTrailer;
}

// Sets of ids of each size a word's partners or a line's pieces come to:
// kept inline, moved into a table of their own, and through every growth
// of it they hold what went in and nothing else.
TEST(Dt3IdSet, HoldsWhatWentInThroughItsGrowths) {
  auto id = [](std::uint32_t k) { return k * 2654435761u; };  // no two k alike, and no kNone below 2^31
  for (const std::uint32_t size : {0u, 1u, 4u, 5u, 17u, 1000u, 200000u}) {
    dt3::IdSet set;
    for (std::uint32_t k = 0; k < size; ++k) ASSERT_TRUE(set.Insert(id(k))) << size << " " << k;
    for (std::uint32_t k = 0; k < size; ++k) {
      ASSERT_FALSE(set.Insert(id(k))) << size << " " << k;
      ASSERT_TRUE(set.Contains(id(k))) << size << " " << k;
    }
    for (std::uint32_t k = size; k < size + 1000; ++k) ASSERT_FALSE(set.Contains(id(k))) << size << " " << k;
    EXPECT_EQ(set.Contains(0), size > 0) << size;  // id(0) is 0, as the unused inline room holds
  }
}

// Sentence sets as blocks, counted against each other and against lists:
// sparse and dense sets, runs of neighbouring sentences, sets that end
// where the other starts, limits that cut a word of blocks short, and the
// last sentence below the limit.
TEST(Dt3SentenceBlocks, CountAsTheListsDo) {
  std::mt19937 rng(2512);
  auto draw = [&](std::uint32_t limit) {
    std::vector<std::uint32_t> ids;
    const std::uint32_t from = rng() % limit, to = from + rng() % (limit - from) + 1;
    const std::uint32_t spread = 1 + rng() % 300;
    for (std::uint32_t k = from; k < to; k += 1 + rng() % spread) ids.push_back(k);
    if (rng() % 4 == 0) ids.push_back(limit - 1);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  };
  for (int round = 0; round < 300; ++round) {
    const std::uint32_t limit = std::vector<std::uint32_t>{1, 64, 4095, 4096, 4097, 9000, 70000}[rng() % 7];
    const std::vector<std::uint32_t> a = draw(limit), b = draw(limit);
    std::vector<std::uint32_t> both;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    const dt3::SentenceBlocks ba(a, limit), bb(b, limit);
    ASSERT_EQ(dt3::SentenceBlocks::CountBoth(ba, bb), static_cast<long>(both.size())) << "round " << round;
    ASSERT_EQ(ba.CountOf(b), static_cast<long>(both.size())) << "round " << round;
    ASSERT_EQ(bb.CountOf(a), static_cast<long>(both.size())) << "round " << round;
    ASSERT_EQ(ba.CountOf(a), static_cast<long>(a.size())) << "round " << round;
  }
  const dt3::SentenceBlocks none({}, 100), some({3, 70}, 100);
  EXPECT_EQ(dt3::SentenceBlocks::CountBoth(none, some), 0);
  EXPECT_EQ(none.CountOf({3, 70}), 0);
}

// A word whose pairs with rarer words come next is kept at hand: counts
// against it are those of the plain sets, whichever way round they are
// asked, in the sentences of a long text where words in some of them keep
// them as blocks, while the word kept at hand moves from one to another.
TEST(Dt3SentenceIndex, CountsAgainstTheWordKeptAtHandAsThePlainSets) {
  std::mt19937 rng(5011);
  // "kp00" and "kp01" in about 1 % of 20,000 sentences (blocks), "rq02" ...
  // in fewer than 64 each (lists), "dn23" in a third (bits).
  std::vector<Text> vocabulary;
  for (int k = 0; k < 24; ++k)
    vocabulary.push_back((k < 2 ? "kp" : k < 23 ? "rq" : "dn") + std::to_string(k / 10) + std::to_string(k % 10));
  std::vector<std::vector<int>> held(vocabulary.size());
  Text text;
  for (int s = 0; s < 20000; ++s) {
    for (std::size_t w = 0; w < vocabulary.size(); ++w) {
      const bool in = w < 2 ? rng() % 100 == 0 : w < 23 ? rng() % 500 == 0 : rng() % 3 == 0;
      if (!in) continue;
      text += vocabulary[w] + " ";
      held[w].push_back(s);
    }
    text += "x\r\n\r\n";
  }
  dt3::WordIds words;
  for (const Text& w : vocabulary) words.Intern(w);
  dt3::SentenceIndex index(text);
  for (std::uint32_t w = 0; w < vocabulary.size(); ++w)
    ASSERT_EQ(index.Count(w, words), static_cast<long>(held[w].size()));
  for (const std::uint32_t kept : {0u, 1u, 0u}) {
    index.KeepAtHand(kept);
    for (std::uint32_t w = 0; w < vocabulary.size(); ++w) {
      std::vector<int> both;
      std::set_intersection(held[kept].begin(), held[kept].end(), held[w].begin(), held[w].end(),
                            std::back_inserter(both));
      EXPECT_EQ(index.CountBoth(kept, w, words), static_cast<long>(both.size())) << kept << " " << vocabulary[w];
      EXPECT_EQ(index.CountBoth(w, kept, words), static_cast<long>(both.size())) << kept << " " << vocabulary[w];
    }
  }
}

// The words of a sentence as the parse used to get them: a string for each
// step and each word.
std::vector<Text> WordsStepByStep(const Text& sentence, std::size_t slots) {
  Text text = sentence;
  JoinWords2(text);
  std::erase(text, '.');
  text = LowerCopy(text);
  TextList tokens(slots);
  TokenizeSentence3(text, tokens);
  std::vector<Text> words;
  for (std::size_t k = 0; k < tokens.size() && !tokens[k].empty(); ++k) words.push_back(tokens[k]);
  return words;
}

// The one-pass split gives the words the steps gave, one by one: random
// sentences over the characters the steps treat apart (blanks of every
// kind at both ends and in runs, a blank before punctuation, apostrophes
// inside, before and after words, CP-1252 capitals), and sentences that
// fill the word slots or come one word short of them.
TEST(Dt3SplitSentenceWords, SplitsAsTheStepsDid) {
  std::mt19937 rng(2512);
  const std::vector<Text> pieces = {"a",  "Rose", "don't", "\xC9T\xC9", "\x8A", "x'",  "'",  "''", " ", "  ",   "\t",
                                    "\r", "\n",   ".",     "..",        ". ",   " .",  ",",  " ,", "?", " ?",   "!",
                                    " !", "\"",   "(",     ")",         "e.g.", "A'B", "'t", "'T", "-", "\xFF", "{"};
  std::string scratch;
  std::vector<std::string_view> split;
  for (int round = 0; round < 3000; ++round) {
    Text sentence;
    for (int k = static_cast<int>(rng() % 12); k > 0; --k) sentence += pieces[rng() % pieces.size()];
    const std::size_t slots = std::vector<std::size_t>{1001, 1001, 0, 1, 2, 3, 5}[rng() % 7];
    dt3::SplitSentenceWords(sentence, slots, scratch, split);
    ASSERT_EQ(std::vector<Text>(split.begin(), split.end()), WordsStepByStep(sentence, slots))
        << "[" << sentence << "] " << slots;
  }
  for (const int words : {998, 999, 1000, 1001, 1500}) {
    Text sentence;
    for (int k = 0; k < words; ++k) sentence += (k % 3 ? "w" : "(w) ") + std::to_string(k % 7) + " ";
    dt3::SplitSentenceWords(sentence, 1001, scratch, split);
    ASSERT_EQ(std::vector<Text>(split.begin(), split.end()), WordsStepByStep(sentence, 1001)) << words;
  }
}

// The statements cut into sentences as the parse used to: a copy of the
// text for each step.
Text SentencesStepByStep(Text text) {
  auto erase = [&](std::string_view chars) {
    std::erase_if(text, [&](char c) { return chars.find(c) != std::string_view::npos; });
  };
  auto whileFound = [&](const Text& sought, const Text& replacement) {
    while (text.find(sought) != Text::npos) text = ReplaceNoCase(text, sought, replacement);
  };
  erase("[]0123456789:;,");
  text = ReplaceNoCase(text, "\r\n", " ");
  text = ReplaceNoCase(text, ". ", ".\r\n\r\n");
  text = ReplaceNoCase(text, "! ", "!\r\n\r\n");
  text = ReplaceNoCase(text, "? ", "?\r\n\r\n");
  erase("\"");
  whileFound("  ", " ");
  whileFound("\r\n ", "\r\n");
  text = ReplaceNoCase(text, "\r\n.", "\r\n");
  text = ReplaceNoCase(text, "\r\n\r\n\r\n", "\r\n\r\n");
  text = ReplaceNoCase(text, "--", " ");
  erase("-");
  return text;
}

// The one-scan cut gives what the steps gave: random texts over the
// characters some step changes, in runs (blanks, dashes, full stops, line
// breaks of every length and CRs and LFs alone), where one step's change
// makes or breaks what a later one looks for ("\"" or a digit between
// two of them), and at both ends.
TEST(Dt3CutSentences, CutsAsTheStepsDid) {
  std::mt19937 rng(3507);
  const std::vector<Text> pieces = {
      "a", "Ab", "\xC9", " ",  "  ", ".",    "..",       ". ",           "!",    "?", "\"", "-", "--", "5",
      ",", "[",  ":",    "\r", "\n", "\r\n", "\r\n\r\n", "\r\n\r\n\r\n", "\r\r", "\t"};
  Text cut;
  for (int round = 0; round < 20000; ++round) {
    Text text;
    for (int k = static_cast<int>(rng() % 16); k > 0; --k) text += pieces[rng() % pieces.size()];
    dt3::CutSentences(text, cut);
    ASSERT_EQ(cut, SentencesStepByStep(text)) << "[" << text << "]";
  }
}

// The line breaks of a memory tidied in one pass as the two replacements
// did, one over the other's result: random texts of runs of CR LF of every
// length, CRs and LFs alone and in the other order, blanks before them and
// in runs, at both ends.
TEST(Dt3TidyBreaks, TidiesAsTheTwoReplacementsDid) {
  std::mt19937 rng(5017);
  const std::vector<Text> pieces = {"a",        "bc",           " ",      "  ",   "\r", "\n", "\r\n",
                                    "\r\n\r\n", "\r\n\r\n\r\n", "\r\r\n", "\n\r", "\t"};
  for (int round = 0; round < 20000; ++round) {
    Text text;
    for (int k = static_cast<int>(rng() % 14); k > 0; --k) text += pieces[rng() % pieces.size()];
    const Text steps = ReplaceNoCase(ReplaceNoCase(text, "\r\n\r\n\r\n", "\r\n\r\n"), " \r\n\r\n", "\r\n\r\n");
    ASSERT_EQ(dt3::TidyBreaks(text), steps) << "[" << text << "]";
  }
}

// One step of the sentence walk as it used to be taken: each separator
// searched for by comparing at every character.
bool StepBackByEveryCharacter(const Text& text, int& cursor, std::size_t& start, std::size_t& end) {
  const std::string_view separator = "\r\n\r\n";
  if (cursor <= 1) return false;
  const std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(cursor), text.size());
  if (limit < separator.size()) return false;
  const std::size_t sep = text.rfind(separator, limit - separator.size());
  if (sep == Text::npos) return false;
  std::size_t e = sep;
  while (e > 0 && static_cast<unsigned char>(text[e - 1]) < 32) --e;
  std::size_t s = 0;
  if (e >= separator.size()) {
    const std::size_t before = text.rfind(separator, e - separator.size());
    if (before != Text::npos) s = before + separator.size();
  }
  if (s >= e) return false;
  start = s;
  end = e;
  cursor = static_cast<int>(s) + 1;
  return true;
}

// The walk goes from CR to CR to find the separators: over random texts
// of words, separators, runs of CRs and LFs and other control characters,
// from every cursor (before, inside and past the text), it steps as the
// search at every character did.
TEST(Dt3StepBack, StepsAsTheSearchAtEveryCharacterDid) {
  std::mt19937 rng(5003);
  const std::vector<Text> pieces = {"a",        "bc",           " ",        "\r",   "\n", "\r\n",
                                    "\r\n\r\n", "\r\n\r\n\r\n", "\r\r\n\n", "\x01", "\t", "\r\n\r"};
  for (int round = 0; round < 5000; ++round) {
    Text text;
    for (int k = static_cast<int>(rng() % 12); k > 0; --k) text += pieces[rng() % pieces.size()];
    for (int from = -1; from <= static_cast<int>(text.size()) + 2; ++from) {
      int cursor = from, expectedCursor = from;
      std::size_t start = 7, end = 7, expectedStart = 7, expectedEnd = 7;
      const bool stepped = dt3::StepBack(text, cursor, start, end);
      ASSERT_EQ(stepped, StepBackByEveryCharacter(text, expectedCursor, expectedStart, expectedEnd))
          << "[" << text << "] from " << from;
      ASSERT_EQ(std::tie(cursor, start, end), std::tie(expectedCursor, expectedStart, expectedEnd))
          << "[" << text << "] from " << from;
    }
  }
}

const Text kRoses = Memory({"red roses grow.", "red roses smell.", "red roses wilt.", "end."});

class Dt3 : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  void TearDown() override {
    vexa::SetMessagePump({});
    vexa::SetMessageBoxPresenter({});
  }
};

TEST_F(Dt3, RecordsPairsSeenInMoreSentencesThanTheLevel) {
  StartDT3Parse(kRoses, "", 1);
  EXPECT_EQ(g_dt3PairLines, "red-roses- 3\r\n");
  EXPECT_EQ(g_dt3ParseResult, "%red{|roses|\r\n%roses{|red|\r\n\r\n");
  EXPECT_FALSE(g_dt3Active);
  EXPECT_EQ(GetDT3LeftToGo(), 1);  // the last sentence mined starts the text

  ResetEngineState();
  StartDT3Parse(kRoses, "", 3);  // 3 is not more than 3
  EXPECT_EQ(g_dt3PairLines, "");
  EXPECT_EQ(g_dt3ParseResult, "");
}

TEST_F(Dt3, EveryRecordedPairAddsBothRelationsToTheResult) {
  // Level 0 records every pair; the final sentence ("end.") is not walked.
  StartDT3Parse(kRoses, "", 0);
  EXPECT_EQ(g_dt3PairLines,
            "red-roses- 3\r\nred-wilt- 1\r\nroses-wilt- 1\r\nred-smell- 1\r\nroses-smell- 1\r\n"
            "red-grow- 1\r\nroses-grow- 1\r\n");
  EXPECT_EQ(g_dt3ParseResult,
            "%red{|roses|wilt|smell|grow|\r\n%roses{|red|wilt|smell|grow|\r\n%wilt{|red|roses|\r\n"
            "%smell{|red|roses|\r\n%grow{|red|roses|\r\n\r\n");
}

TEST_F(Dt3, TrivialPatternsKeepWordsOutOfPairs) {
  const Text memory = Memory({"an apple pie.", "an apple pie.", "an apple pie.", "end."});
  const Text all = "an-apple- 3\r\nan-pie- 3\r\napple-pie- 3\r\n";
  struct Case {
    const char* trivials;
    Text lines;
  } cases[] = {
      {"", all},
      {"a*\r\n", ""},                             // an, apple: only pie is left
      {"A*\r\n", all},                            // words are lower-cased before the test
      {"an\r\n\r\npie\r\n", "apple-pie- 3\r\n"},  // an empty line ends the list
      {"pie", all},                               // a line without a CR is not taken
      {"[!p]*\r\n", ""},
  };
  for (const Case& c : cases) {
    ResetEngineState();
    StartDT3Parse(memory, c.trivials, 1);
    EXPECT_EQ(g_dt3PairLines, c.lines) << c.trivials;
  }
}

TEST_F(Dt3, TrivialListKeepsLaterEntriesOfAnEarlierParse) {
  ParseDT3Trivials("x\r\nroses\r\n", 1);
  ParseDT3Trivials("red\r\n", 1);
  EXPECT_EQ(g_dt3Trivials[0], "red");
  EXPECT_EQ(g_dt3Trivials[1], "roses");
  ParseDT3Trivials("red", 1);  // no line at all: the list is switched off
  EXPECT_EQ(g_dt3Trivials[0], "");
}

TEST_F(Dt3, WordsCountWhereverTheyOccurInsideASentence) {
  // "red" is inside "bored", so (red, roses) is counted twice; a sentence
  // that holds a word twice counts once, and the word pairs with itself.
  StartDT3Parse(Memory({"red roses red.", "bored roses.", "end."}), "", 1);
  EXPECT_EQ(g_dt3PairLines, "red-roses- 2\r\nred-red- 2\r\n");
  EXPECT_EQ(g_dt3ParseResult, "%red{|roses|red|\r\n%roses{|red|\r\n\r\n");
}

TEST_F(Dt3, RecordedPairsStayKnownAcrossParses) {
  StartDT3Parse(kRoses, "", 1);
  const Text result = g_dt3ParseResult;
  StartDT3Parse(kRoses, "", 1);
  EXPECT_EQ(g_dt3PairLines, "red-roses- 3\r\n");
  EXPECT_EQ(g_dt3ParseResult, result);

  // A pair is known when its "A-B-" stands anywhere in the lines:
  // "bored-roses-" holds "red-roses-".
  ResetEngineState();
  StartDT3Parse(Memory({"bored roses.", "bored roses.", "end."}), "", 1);
  ASSERT_EQ(g_dt3PairLines, "bored-roses- 2\r\n");
  StartDT3Parse(Memory({"red roses.", "red roses.", "end."}), "", 1);
  EXPECT_EQ(g_dt3PairLines, "bored-roses- 2\r\n");
}

TEST_F(Dt3, PreparationCutsTheStatementsIntoSentences) {
  StartDT3Parse(Memory({"Hello, world! How are  you? [1] Fine: thanks.", "A--b - c \"q\". .x", "Last one"}), "", 100);
  EXPECT_EQ(g_dt3ParseText,
            "Hello world!\r\n\r\nHow are you?\r\n\r\nFine thanks.\r\n\r\nA b  c q.\r\n\r\nx Last one\r\r");
}

TEST_F(Dt3, NothingChangesWithoutStatementsBeforeTheTrailer) {
  ParseDT3Trivials("keep\r\n", 1);
  g_dt3LeftToGo = 42;
  for (const Text& memory : {Text("red roses grow.\r\n\r\nred roses grow.\r\n\r\n"),  // no trailer
                             kTrailer, "a\r\n\r\n" + kTrailer}) {
    StartDT3Parse(memory, "red\r\n", 0);
    EXPECT_EQ(g_dt3LeftToGo, 42);
    EXPECT_EQ(g_dt3Trivials[0], "keep");
    EXPECT_EQ(g_dt3PairLines, "");
    EXPECT_FALSE(g_dt3Active);
  }
}

TEST_F(Dt3, HostCanWatchRefuseASecondStartAndStopFromThePump) {
  std::vector<std::string> boxes;
  vexa::SetMessageBoxPresenter([&](const std::string& caption, const std::string& text, int flags) {
    EXPECT_EQ(caption, "ZUQAi");
    EXPECT_EQ(flags, vexa::kMbIconError);
    boxes.push_back(text);
    return vexa::kIdOk;
  });
  int calls = 0;
  int leftWhenStopped = -1;
  vexa::SetMessagePump([&] {
    ++calls;
    if (calls == 1) {
      StartDT3Parse(kRoses, "", 0);  // refused while the first one runs
      // Let the pump's throttle pass so the next drain reaches this hook.
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    } else if (calls == 2) {
      leftWhenStopped = GetDT3LeftToGo();
      StopDT3Parse();
    }
  });
  StartDT3Parse(kRoses, "", 0);

  const int length = static_cast<int>(g_dt3ParseText.size());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "DT3 Parser already active. " + std::to_string(length) + " left to go.");
  ASSERT_EQ(calls, 2);
  // The stop came after the first sentence walked (the last but one of the
  // text, "red roses wilt."): only its pairs are there.
  EXPECT_EQ(leftWhenStopped, static_cast<int>(g_dt3ParseText.find("red roses wilt.")) + 1);
  EXPECT_EQ(g_dt3PairLines, "red-roses- 3\r\nred-wilt- 1\r\nroses-wilt- 1\r\n");
  EXPECT_EQ(GetDT3LeftToGo(), 0);
  EXPECT_FALSE(g_dt3Active);
}

// What a parse leaves behind, for comparing two parses.
struct Dt3Outcome {
  Text pairLines, result, parseText;
  int leftToGo, cursor, cursor2;
  std::vector<Text> trivials;
  bool operator==(const Dt3Outcome&) const = default;
};

Dt3Outcome Outcome() {
  return {g_dt3PairLines, CurrentDT3ParseResult(), g_dt3ParseText, g_dt3LeftToGo, g_dt3Cursor, g_dt3Cursor2,
          g_dt3Trivials};
}

// One parse from the state as it stands, then the plain parse from that same
// state: both must leave exactly the same (afterwards the state is the plain
// parse's).
::testing::AssertionResult SameAsPlainParse(const Text& text, const Text& trivial, short level) {
  const Dt3Outcome before = Outcome();
  StartDT3Parse(text, trivial, level);
  const Dt3Outcome fast = Outcome();
  g_dt3PairLines = before.pairLines;
  g_dt3ParseResult = before.result;
  std::copy(before.trivials.begin(), before.trivials.end(), g_dt3Trivials.begin());
  testing::ReferenceDT3Parse(text, trivial, level);
  if (fast == Outcome()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "level " << level << "\n"
                                       << text << "\nfast:\n"
                                       << fast.result << "\nplain:\n"
                                       << g_dt3ParseResult << "\nfast pairs:\n"
                                       << fast.pairLines << "\nplain pairs:\n"
                                       << g_dt3PairLines;
}

// Random memories, trivial lists, levels and earlier results (of the shape a
// parse writes, or any other): the parse must leave exactly what the plain
// one leaves, pair lines, result text and counts, one parse after another.
TEST_F(Dt3, AgreesWithThePlainParse) {
  std::mt19937 rng(20261219);
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  const std::vector<Text> words = {"red",     "Red",       "roses",  "rose", "bored", "a",    "an",   "and", "the",
                                   "grow",    "wilt",      "it's",   "'tis", "a-b",   "x--y", "w?",   "q*",  "#",
                                   "[b]",     "say:",      "\"hi\"", "%x",   "{y",    "|z|",  "e.g.", "1st", "caf\xE9",
                                   "CAF\xC9", "\xC9t\xE9", "me",     "you",  "sky",   "blue", "%",    "a%",  "b%x",
                                   "x",       "50%",       "({",     "a{",   "%a{"};
  auto memory = [&] {
    Text text;
    for (int s = 1 + static_cast<int>(rng() % 30); s > 0; --s) {
      for (int w = 1 + static_cast<int>(rng() % 7); w > 0; --w) text += words[rng() % words.size()] + " ";
      text += std::vector<Text>{". ", "! ", "? ", ".", ""}[rng() % 5];
      text += chance(80) ? "\r\n\r\n" : chance(50) ? "\r\n" : "\r\n\r\n\r\n";
    }
    return text + kTrailer;
  };
  auto trivials = [&] {
    Text text;
    for (int k = static_cast<int>(rng() % 4); k > 0; --k)
      text += std::vector<Text>{"a*", "th?", "the", "[!r]*", "#", "", "r*s"}[rng() % 7] + "\r\n";
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    ResetEngineState();
    if (chance(20))
      g_dt3ParseResult = std::vector<Text>{"junk",
                                           "\r\n",
                                           "%a{|b|",
                                           "%a{|b|\r\n%a{|c|\r\n\r\n",
                                           "%red{|roses|\r\n\r\n",
                                           "x%red{|y|\r\n\r\n",
                                           "%b%x{|a%|\r\n\r\n",
                                           "%b%x{|y|\r\n%x{|b%x|\r\n\r\n"}[rng() % 8];
    if (chance(20)) g_dt3PairLines = "red-roses- 2\r\n";
    ParseDT3Trivials(trivials(), 1);
    for (int parse = 0; parse < 2; ++parse) {
      const Text text = memory(), trivial = trivials();
      const auto level = static_cast<short>(static_cast<int>(rng() % 4) - 1);
      ASSERT_TRUE(SameAsPlainParse(text, trivial, level)) << "round " << round << " parse " << parse;
    }
  }
}

// Memories that press on the parse's own bookkeeping: the same pairs over
// and over, words that differ only in case (CP-1252 letters too) or that are
// endings of each other, long statements and ones beyond the word slots,
// empty statements, words that clean down to nothing or hold "%" and "{" (so
// the search for a word's line can find another one), and earlier pair lines
// and results that do not end where a parse would end them.
TEST_F(Dt3, AgreesWithThePlainParseOnHardMemories) {
  std::mt19937 rng(19122026);
  auto pick = [&](const std::vector<Text>& from) { return from[rng() % from.size()]; };
  const std::vector<Text> words = {"rose",   "Rose", "ROSE", "roses",  "bros", "ros\xE9", "ROS\xC9", "\xC0la",
                                   "\xE0la", "la",   "a",    "ab",     "ba",   "aba",     "bab",     "=",
                                   "+/",     "==",   "%",    "%%x{{",  "x",    "%x",      "{%a{",    "a{",
                                   "%a",     "\xFF", "\xDF", "z\xFFz", "'",    "e.g",     "I"};
  // "i" is trivial: a statement beyond the word slots is mostly "i", so that
  // the plain parse is not all afternoon about it.
  const Text trivial = "i\r\n";
  for (int round = 0; round < 40; ++round) {
    ResetEngineState();
    g_dt3PairLines = pick({"", "", "ro-rose- 3\r\n", "x-rose- 2", "b-ab- 2\r\nab-a-"});
    g_dt3ParseResult = pick({"", "", "%%{|b|\r\n\r\n", "%x{|a|\r\n%b%x{|c\r\n\r\n", "%rose{\r\n\r\n"});
    for (int parse = 0; parse < 2; ++parse) {
      Text text;
      bool tried = false;  // a statement with many pairs to try
      const std::vector<Text> seen = {pick(words) + " " + pick(words), pick(words) + " " + pick(words)};
      for (int s = 1 + static_cast<int>(rng() % 12); s > 0; --s) {
        switch (rng() % 7) {
          case 0:
            for (int w = 40 + static_cast<int>(rng() % 80); w > 0; --w) text += pick(words) + " ";
            tried = true;
            break;
          case 1:
            for (int w = 1000 + static_cast<int>(rng() % 30); w > 0; --w)
              text += rng() % 100 ? Text("i ") : pick(words) + " ";
            break;
          case 2: break;  // empty
          case 3:
          case 4: text += pick(seen) + " " + pick(seen); break;
          default:
            for (int w = 1 + static_cast<int>(rng() % 6); w > 0; --w) text += pick(words) + " ";
        }
        text += pick({". ", "! ", ".", ""}) + pick({"\r\n\r\n", "\r\n\r\n", "\r\n\r\n\r\n", "\r\n"});
      }
      text += kTrailer;
      // Where many pairs are tried, most are recorded at once (and then known).
      const auto level = static_cast<short>(tried ? -1 : rng() % 3);
      ASSERT_TRUE(SameAsPlainParse(text, trivial, level)) << "round " << round << " parse " << parse;
    }
  }
}

// Words that hold "%" and "{" after an earlier result line without a "|":
// the related word appended there runs on from the line's head, and the
// search for another word's line finds it there first.
TEST_F(Dt3, AgreesWithThePlainParseWhereALineHasNoBar) {
  for (const char* earlier : {"%rose{\r\n\r\n", "%rose{|\r\n\r\n", "%x{a\r\n%rose{\r\n\r\n"}) {
    ResetEngineState();
    g_dt3ParseResult = earlier;
    const Text memory = Memory({"x rose %%x{{ x.", "rose %%x{{ x.", "%%x{{ rose x.", "end."});
    EXPECT_TRUE(SameAsPlainParse(memory, "", 0)) << earlier;
  }
}

// A memory of hundreds of statements over a few words: words held by many
// sentences, counted in the hundreds, recorded with their counts.
TEST_F(Dt3, AgreesWithThePlainParseOnALongMemory) {
  std::mt19937 rng(1912);
  const std::vector<Text> words = {"red", "Red", "bored", "roses", "rose", "ROSE",
                                   "sky", "sk",  "y",     "blue",  "ue",   "\xE9t\xE9"};
  for (int round = 0; round < 3; ++round) {
    ResetEngineState();
    Text text;
    for (int s = 300 + static_cast<int>(rng() % 300); s > 0; --s) {
      for (int w = 1 + static_cast<int>(rng() % 4); w > 0; --w) text += words[rng() % words.size()] + " ";
      text += ".\r\n\r\n";
    }
    ASSERT_TRUE(SameAsPlainParse(text + kTrailer, "", static_cast<short>(rng() % 200))) << "round " << round;
  }
}

// The host reads the result while a parse runs: it gets the text as it
// stands after the sentences mined so far.
TEST_F(Dt3, ResultReadDuringTheParseIsTheTextSoFar) {
  const Text memory = Memory({"red roses grow.", "red roses smell.", "blue sky here.", "blue sky there.",
                              "red roses wilt.", "blue sky now.", "end."});
  Text seen[2];
  for (int run = 0; run < 2; ++run) {
    ResetEngineState();
    int calls = 0;
    vexa::SetMessagePump([&] {
      // The pump is throttled: let the next drain through, then look at the
      // result after the first two sentences.
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      if (++calls == 3) {
        seen[run] = CurrentDT3ParseResult();
        StopDT3Parse();
      }
    });
    if (run == 0)
      StartDT3Parse(memory, "", 1);
    else
      testing::ReferenceDT3Parse(memory, "", 1);
    vexa::SetMessagePump({});
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], "%blue{|sky|\r\n%sky{|blue|\r\n%red{|roses|\r\n%roses{|red|\r\n\r\n");
}

// The host changes what the parse works from while it runs: it empties
// the pair lines, so that pairs known before are tried and recorded again,
// or moves the walk past a sentence, so that a pair first met there is
// first met later, and a pair recorded before is met again. The parse
// follows as the plain parse does.
TEST_F(Dt3, FollowsTheHostChangingThePairLinesOrTheWalk) {
  const Text memory = Memory({"blue sky.", "red roses grow.", "red roses smell.", "blue sky.", "end."});
  const std::vector<std::function<void()>> changes = {
      [] { g_dt3PairLines.clear(); },
      [] { g_dt3Cursor2 = static_cast<int>(g_dt3ParseText.find("red roses smell.")) + 1; },
  };
  for (std::size_t c = 0; c < changes.size(); ++c) {
    Dt3Outcome seen[2];
    for (int run = 0; run < 2; ++run) {
      ResetEngineState();
      bool changed = false;
      vexa::SetMessagePump([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));         // past the pump's throttle
        if (!changed && g_dt3PairLines.find("blue-sky-") != Text::npos) {  // after the walk's first "blue sky."
          changes[c]();
          changed = true;
        }
      });
      if (run == 0)
        StartDT3Parse(memory, "", 1);
      else
        testing::ReferenceDT3Parse(memory, "", 1);
      vexa::SetMessagePump({});
      seen[run] = Outcome();
    }
    EXPECT_EQ(seen[0], seen[1]) << "change " << c << "\n" << seen[0].pairLines << "plain:\n" << seen[1].pairLines;
  }
}

}  // namespace
}  // namespace zuq
