#include "server/loaders.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "base/hooks.h"
#include "base/testing/kill_while_saving.h"
#include "base/textfile.h"
#include "core/search.h"
#include "core/state.h"
#include "server/exports.h"

namespace zuq {
namespace {

namespace fs = std::filesystem;

const Text kTrailer = "\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n";

class Loaders : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineState();
    std::string pattern = (fs::temp_directory_path() / "loaders_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    vexa::SetMessageBoxPresenter([this](const std::string& caption, const std::string& text, int flags) {
      EXPECT_EQ(caption, "ZUQAi");
      EXPECT_EQ(flags, vexa::kMbIconError);
      boxes_.push_back(text);
      return vexa::kIdOk;
    });
  }
  void TearDown() override {
    vexa::SetMessageBoxPresenter({});
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    EXPECT_TRUE(vexa::AtomicSave(Path(name), bytes));
    return Path(name);
  }
  std::string Read(const std::string& name) const { return vexa::ReadWholeFileOr(Path(name)); }

  fs::path dir_;
  std::vector<std::string> boxes_;
};

TEST_F(Loaders, SettingsNumbersAreRoundedSixteenBitValuesEndedByACr) {
  struct Case {
    const char* text;
    short love;
  } cases[] = {
      {"Love=7.5\r\n", 8},         {"Love=-7.5\r\n", -8},
      {"Love=abc\r\n", 0},         {"Love=5", 0},  // no CR after the value: the value is empty
      {"XLove=5\r\n", 5},                          // a longer key ending the same way counts
      {"Love=3\r\nLove=4\r\n", 3},                 // the first occurrence counts
      {"Love=70000\r\n", 4464},                    // kept in 16 bits
  };
  for (const Case& c : cases) {
    g_loveValue = 99;
    LoadVexaSettings(c.text);
    EXPECT_EQ(g_loveValue, c.love) << c.text;
  }
  g_loveValue = 99;
  LoadVexaSettings("Ego=1\r\n");
  EXPECT_EQ(g_loveValue, 99);  // a missing key leaves its value alone
}

TEST_F(Loaders, SettingsSwitchesAndMemoryPriority) {
  struct Case {
    const char* text;
    const char* memoryType;
  } cases[] = {
      {"MemoryPriority=long\r\nMemoryPriority=shrt\r\n", "Long"},
      {"MemoryPriority=shrt\r\n", "Short"},
      {"MemoryPriority=long\r\n", "Long"},
      {"Other=1\r\n", "Short"},
  };
  for (const Case& c : cases) {
    g_memoryType = "x";
    LoadVexaSettings(c.text);
    EXPECT_EQ(g_memoryType, c.memoryType) << c.text;
  }

  g_wordWeightsEnabled = true;
  g_libidoBehave = g_egoBehave = true;
  g_loveBehave = false;
  LoadVexaSettings("LoveBehave=True\r\n");
  EXPECT_FALSE(g_wordWeightsEnabled);  // without "WordWeights=True" the pass goes off
  EXPECT_TRUE(g_libidoBehave);         // without "LibidoBehave=True" it stays as it was
  EXPECT_TRUE(g_egoBehave);
  EXPECT_TRUE(g_loveBehave);
  LoadVexaSettings("WordWeights=True\r\n");
  EXPECT_TRUE(g_wordWeightsEnabled);

  LoadVexaSettings("Independence=5\r\n");
  EXPECT_DOUBLE_EQ(g_themeMultiplier, 0.5);
  LoadVexaSettings("Independence=15\r\n");
  EXPECT_DOUBLE_EQ(g_themeMultiplier, 0);
  EXPECT_DOUBLE_EQ(g_themeMultiplier2, 0.5);
}

TEST_F(Loaders, SavedSettingsFileAndItsReadBack) {
  g_minimumRelevanceExport = 30;
  g_minimumRelevance = 12;
  g_sameWordValue = 5.7;
  g_relatedWordValue = -2;
  g_scope = 3.9;
  g_questionFrequency = 40;
  g_memoryType = "Long";
  g_wordWeightsEnabled = true;
  for (int i = 0; i < kIdeas; ++i) {
    g_ideaText[i] = "idea " + std::to_string(i + 1);
    g_ideaValue[i] = static_cast<short>(10 * (i + 1));
  }
  ASSERT_TRUE(SaveVexaSettings(Path("zuq.set")));

  Text expected =
      "MinimumRel=30\r\nSameWord=5\r\nRelatedWord=-2\r\nScope=3\r\nQuestFreq=40\r\n"
      "MemoryPriority=long\r\nWordWeights=True\r\n";
  for (int i = 1; i <= 10; ++i) expected += "Idea" + std::to_string(i) + "Text=idea " + std::to_string(i) + "\r\n";
  for (int i = 1; i <= 10; ++i) expected += "Idea" + std::to_string(i) + "Value=" + std::to_string(10 * i) + "\r\n";
  expected += "\r\n";
  const Text file = Read("zuq.set");
  EXPECT_EQ(file, expected);

  ResetEngineState();
  LoadVexaSettings(file);
  for (int i = 0; i < kIdeas; ++i) {
    EXPECT_EQ(g_ideaText[i], "idea " + std::to_string(i + 1));
    EXPECT_EQ(g_ideaValue[i], 10 * (i + 1));
  }
  EXPECT_EQ(g_minimumRelevance, 30);  // the export's value comes back into the search's
  EXPECT_EQ(g_sameWordValue, 5);
  EXPECT_EQ(g_relatedWordValue, -2);
  EXPECT_EQ(g_scope, 0);  // never read
  EXPECT_EQ(g_memoryType, "Long");

  g_memoryType = "Medium";  // neither priority: no line for it
  ASSERT_TRUE(SaveVexaSettings(Path("zuq.set")));
  EXPECT_EQ(Read("zuq.set").find("MemoryPriority"), Text::npos);
}

TEST_F(Loaders, ValueDump) {
  g_wordWeightsEnabled = true;
  g_memoryType = "Short";
  g_wordWeightsMultiplier = 3;
  g_sameWordValue = 5;
  g_memory = "abc";
  g_trivString = "the\r\na\r\n";
  g_themeMultiplier = 0.5;
  g_libidoValue = -4;
  g_ideaValue[6] = 4;
  g_ideaText[9] = "music";
  ASSERT_TRUE(SaveEngineValues(Path("dump.txt")));
  const Text dump = Read("dump.txt");

  for (const char* line :
       {"EnableWordWeights = True\r\nIdeasOnly = False\r\nMemoryPriority = Short\r\n"
        "WW3Multiplier = 3\r\nWW3Multiplier = 3\r\nMinimalRelevance = 0.000000\r\n",
        "\r\nSameWord = 5.000000\r\n", "\r\nMemory = 3\r\n", "\r\ntrivstring = the\r\r\na\r\r\n\r\ntrivstring2 = \r\n",
        "\r\nThemeMultiplier = 5.000000\r\nThemeMultiplier2 = 0.000000\r\n", "\r\nHorny= -4\r\n", "\r\nIdea7 = 4\r\n",
        "\r\nIdea10Text = music\r\n"}) {
    EXPECT_NE(dump.find(line), Text::npos) << line;
  }
  g_trivString.clear();
  ASSERT_TRUE(SaveEngineValues(Path("dump.txt")));
  const Text plain = Read("dump.txt");
  EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 43);
  EXPECT_TRUE(plain.ends_with("\r\nIdea9Text = \r\nIdea10Text = music\r\n"));
}

TEST_F(Loaders, MissingPathsAreReportedAndStopTheLoad) {
  const std::string memory = Write("m.txt", "A\r\n\r\nB\r\n" + kTrailer.substr(2));
  const std::string related = Write("r.txt", "%cat{|dog|\r\n");
  const std::string weights = Write("w.txt", "x\r\n");
  g_memory = "old memory";
  g_matchWords = "old related";
  g_wordWeights = "old weights";

  LoadVexaPersonality("", related, weights);
  LoadVexaPersonality(memory, "", weights);
  EXPECT_EQ(g_memory, "old memory");
  EXPECT_EQ(g_matchWords, "old related");
  EXPECT_EQ(g_wordWeights, "old weights");
  LoadVexaPersonality(memory, related, "");
  EXPECT_EQ(g_memory, "old memory");
  EXPECT_EQ(g_matchWords, "%cat{|dog|\r\n\r\n");
  EXPECT_EQ(g_wordWeights, "old weights");
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Personality file does not exist", "DT2 file does not exist",
                                              "DT3 file does not exist"}));
}

TEST_F(Loaders, PersonalityFilesLoadAsTheirLinesWithTheMemoryEndingInCrCr) {
  const std::string memory = Write("m.txt", "A\r\n\r\nB\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n");
  const std::string related = Write("r.txt", "%cat{|dog|\r\n\r\n\r\n\r\n%dog{|cat|\r\n");
  const std::string weights = Write("w.txt", "cat dog 3\r\r\n");
  LoadVexaPersonality(memory, related, weights);
  EXPECT_EQ(g_memory, "A\r\n\r\nB\r\r");
  EXPECT_EQ(g_matchWords, "%cat{|dog|\r\n\r\n%dog{|cat|\r\n\r\n");
  EXPECT_EQ(g_wordWeights, "cat dog 3\r\r\n\r\n");  // a CR before the line end stays
  EXPECT_TRUE(g_memoryStatements.empty());          // the statement list is LoadMemory's

  // A second load replaces the two side texts instead of adding to them.
  LoadVexaPersonality(memory, related, weights);
  EXPECT_EQ(g_matchWords, "%cat{|dog|\r\n\r\n%dog{|cat|\r\n\r\n");
  EXPECT_EQ(g_wordWeights, "cat dog 3\r\r\n\r\n");

  // Without the trailer, or with a file that cannot be read, the memory stays.
  g_memory = "kept\r\n\r\n";
  LoadVexaPersonality(Write("plain.txt", "A\r\n\r\nB\r\n"), related, weights);
  LoadVexaPersonality(Path("missing.txt"), related, weights);
  EXPECT_EQ(g_memory, "kept\r\r");
  EXPECT_EQ(boxes_.size(), 0u);
}

TEST_F(Loaders, SavedPersonalityLoadsBack) {
  LoadMemory("A\r\n\r\nI like tea.\r\n\r\nB\r\n\r\n");
  g_matchWords = "%cat{|dog|\r\n";
  g_wordWeights = "cat dog 3\r\n";
  ASSERT_TRUE(SaveVexaPersonality(Path("m.txt"), Path("r.txt"), Path("w.txt")));
  EXPECT_EQ(
      Read("m.txt"),
      "A\r\r\n\r\r\nI like tea.\r\r\n\r\r\nB\r\r\n\r\r\n\r\r\n\r\r\n$MEMORY DISPATCH VERSION 3.07\r\r\n\r\r\n\r\r\n");
  EXPECT_EQ(Read("w.txt"), "cat dog 3\r\r\n");

  ResetEngineState();
  LoadVexaPersonality(Path("m.txt"), Path("r.txt"), Path("w.txt"));
  EXPECT_EQ(g_memory, "A\r\n\r\nI like tea.\r\n\r\nB\r\r");
  EXPECT_EQ(g_wordWeights, "cat dog 3\r\r\n\r\n");  // the word-weights text keeps its CR CR LF

  // And again: what was loaded saves and loads to the same memory.
  ASSERT_TRUE(SaveVexaPersonality(Path("m.txt"), Path("r.txt"), Path("w.txt")));
  LoadVexaPersonality(Path("m.txt"), Path("r.txt"), Path("w.txt"));
  EXPECT_EQ(g_memory, "A\r\n\r\nI like tea.\r\n\r\nB\r\r");
}

TEST_F(Loaders, FailedSaveStopsAndLeavesOldFilesWhole) {
  Write("w.txt", "old weights");
  g_memory = "A\r\n";
  const std::string noDir = Path("missing/r.txt");
  EXPECT_FALSE(SaveVexaPersonality(Path("m.txt"), noDir, Path("w.txt")));
  EXPECT_TRUE(vexa::FileExists(Path("m.txt")));
  EXPECT_EQ(Read("w.txt"), "old weights");  // not reached

  EXPECT_FALSE(SaveVexaSettings(Path("missing/s.set")));
  EXPECT_FALSE(SaveEngineValues(Path("missing/d.txt")));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_TRUE(boxes_.empty());

  // The exports give their callers no result: the user is told instead,
  // in the same words under a French locale (where it is installed), whose
  // own wording would not survive the message's code page.
  std::string m = Path("m.txt"), r = noDir, w = Path("w.txt");
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    boxes_.clear();
    std::setlocale(LC_ALL, locale);
    ::SaveVexaPersonality(m.data(), r.data(), w.data());
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(boxes_.size(), 1u) << locale;
    EXPECT_EQ(boxes_[0],
              "The personality could not be saved: No such file or directory. The file keeps what it held before.")
        << locale;
  }
}

TEST_F(Loaders, MemoryAndRelatedWordsTexts) {
  LoadMemory("A\r\n\r\nB\r\nC\n\nD");
  EXPECT_EQ(g_memoryStatements, (TextList{"A", "B", "C", "D"}));
  EXPECT_EQ(g_memory, "A\r\n\r\nB\r\nC\n\nD");
  LoadMemory("");
  EXPECT_TRUE(g_memoryStatements.empty());

  LoadDT2("%a{|b|\r\n\r\n\r\n%c{|d| \r\n\r\n%e{|f|\r\n");
  EXPECT_EQ(g_matchWords, "%a{|b|\r\n\r\n%c{|d|\r\n\r\n%e{|f|\r\n");

  g_memory = "kept";
  SplitPersonalityText("no trailer");
  EXPECT_EQ(g_memory, "kept");
  SplitPersonalityText("A$MEMORY DISPATCH VERSION 3.07");
  EXPECT_EQ(g_memory, "");
  SplitPersonalityText("A\r\n\r\nB\r\n" + kTrailer + "ignored");
  EXPECT_EQ(g_memory, "A\r\n\r\nB\r\n\r\n");
}

// The search's index of a loaded memory is made beside the rest of the
// load: a search right after the load, or after a second load that comes
// while the first memory is still being indexed, scores the statements of
// the memory loaded last.
TEST_F(Loaders, ASearchRightAfterALoadScoresTheMemoryLoadedLast) {
  g_onTopicEnabled = true;
  g_sameWordScore = 20;
  g_minimumRelevance = 15;
  auto memory = [](const std::string& word) {
    Text text;
    for (int k = 0; k < 20000; ++k) text += "statement " + std::to_string(k) + " of the " + word + " memory\r\n\r\n";
    return text;
  };
  auto found = [](const std::string& message) {
    g_recordCounter = 0;
    FindStatetment(message);
    return g_recordCounter;
  };
  LoadMemory(memory("zebra"));
  EXPECT_EQ(found("zebra"), 20000);
  LoadMemory(memory("zebra"));
  LoadMemory(memory("yak"));
  EXPECT_EQ(found("zebra"), 0);
  EXPECT_EQ(found("yak"), 20000);
  EXPECT_EQ(g_candidates[0], "statement 0 of the yak memory");
  LoadMemory(memory("gnu"));
  g_memoryStatements = TextList{"a gnu alone"};  // replaced while it is indexed
  EXPECT_EQ(found("gnu"), 1);
}

// The statements' traits are worked out beside the load as well: a search
// right after a load, after a second load that comes while the first is
// still worked on, or over a list set by hand after a load, drops the
// first-person statements of the list it searches, and those only.
TEST_F(Loaders, TraitsWorkedOutBesideALoadAreThoseOfTheListSearched) {
  g_onTopicEnabled = true;
  g_sameWordScore = 20;
  g_minimumRelevance = 15;
  g_egoGate = 1;  // statements with a first-person word are skipped
  auto lines = [](int selfEvery) {
    TextList out;
    for (int k = 0; k < 20000; ++k) out.push_back((k % selfEvery == 0 ? "my zebra " : "a zebra ") + std::to_string(k));
    return out;
  };
  auto memory = [&](int selfEvery) {
    Text text;
    for (const Text& line : lines(selfEvery)) text += line + "\r\n\r\n";
    return text;
  };
  auto found = [] {
    g_recordCounter = 0;
    FindStatetment("zebra");
    return g_recordCounter;
  };
  LoadMemory(memory(2));
  EXPECT_EQ(found(), 10000);
  EXPECT_EQ(g_candidates[0], "a zebra 1");
  LoadMemory(memory(3));
  LoadMemory(memory(4));
  EXPECT_EQ(found(), 15000);
  EXPECT_EQ(g_candidates[2], "a zebra 3");
  LoadMemory(memory(2));
  g_memoryStatements = lines(5);
  EXPECT_EQ(found(), 16000);
  EXPECT_EQ(g_candidates[3], "a zebra 4");
}

TEST_F(Loaders, TrivialListsTakeCrLfLines) {
  ParseTrivials("a\r\nb\r\nc\r\n", 1);
  ParseTrivials("x\r\ny", 1);  // "y" has no CR after it
  EXPECT_EQ(TrivialWordList(1)[0], "x");
  EXPECT_EQ(TrivialWordList(1)[1], "b");
  EXPECT_EQ(TrivialWordList(1)[2], "c");
  LoadTrivials("the\r\n", 3);
  EXPECT_EQ(TrivialWordList(3)[0], "the");
  EXPECT_EQ(TrivialWordList(2)[0], "");
  ParseTrivials("z\r\n", 4);  // no such level
  EXPECT_EQ(TrivialWordList(1)[0], "x");

  Text many;
  for (int i = 0; i < 250; ++i) many += "w" + std::to_string(i) + "\r\n";
  ParseTrivials(many, 2);
  EXPECT_EQ(TrivialWordList(2).size(), 200u);
  EXPECT_EQ(TrivialWordList(2)[199], "w199");
}

}  // namespace
}  // namespace zuq

namespace zuq {
namespace {

// The personality's auto-save killed part-way: each of its three files is
// whole, old or new.
TEST_F(Loaders, PersonalitySaveKilledPartWayLeavesEveryFileWhole) {
  const std::string mem = Path("p.mem"), dt2 = Path("p.dt2"), dt3 = Path("p.dt3");
  vexa::testing::KilledSaves(
      [&](int round) {
        const Text line = round % 2 ? "The second content of this file.\r\n" : "First.\r\n";
        g_memory.clear();
        g_matchWords.clear();
        g_wordWeights.clear();
        for (int i = 0; i < 3000; ++i) {
          g_memory += line;
          g_matchWords += line;
          g_wordWeights += line;
        }
        SaveVexaPersonality(mem, dt2, dt3);
      },
      {mem, dt2, dt3})
      .Run();
}

}  // namespace
}  // namespace zuq
