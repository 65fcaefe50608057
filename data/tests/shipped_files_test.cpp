// The shipped tree as a fresh installation receives it: the formats its
// readers rely on (CR LF lines, key=value settings, one word per line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/textfile.h"
#include "core/state.h"
#include "core/wordweights_pass.h"

namespace {

const std::string kTree = VEXA_SHIPPED_DIR "/";

std::string Shipped(const std::string& name) {
  std::string text;
  EXPECT_TRUE(vexa::ReadWholeFile(kTree + name, text)) << name << " is missing from the shipped tree";
  return text;
}

// Every LF is preceded by a CR, every CR followed by an LF, and the text ends with a line end.
void ExpectCrLfText(const std::string& name, const std::string& text) {
  ASSERT_FALSE(text.empty()) << name;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << ": bare LF at byte " << i;
    }
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << name << ": bare CR at byte " << i;
    }
  }
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name << " must end with CR LF";
}

// The value of a key as the program's reader takes it: first occurrence,
// letter case ignored, up to the next CR LF.
std::string SettingValue(const std::string& text, std::string key) {
  auto lower = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string t = lower(text);
  const size_t at = t.find(lower(key));
  if (at == std::string::npos) return "<absent>";
  const size_t from = at + key.size();
  const size_t end = text.find("\r\n", from);
  return end == std::string::npos ? "<no line end>" : text.substr(from, end - from);
}

TEST(ShippedFiles, TextFilesAreCrLfThroughout) {
  for (const char* name : {"Data/Settings.dat", "Data/FullScreenSettings.dat", "Data/TrivialWords.dat",
                           "Data/TrivialWords2.dat", "Data/TrivialWords3.dat", "Data/Mobypos.txt", "Data/Intro.dat",
                           "Docs/Docs.html", "Docs/WordNet.txt", "Personalities/Vexa.mem", "Personalities/Vexa.not",
                           "Personalities/Vexa.dt2", "Data/Spellchecker.dat",
                           "Data/ISayYouSay.dat", "Data/Profile.dat", "Data/Profile3.dat", "Data/Default.mtd",
                           "Data/ecv.txt", "Personalities/Vexa.wfq"}) {
    ExpectCrLfText(name, Shipped(name));
  }
}

TEST(ShippedFiles, SettingsHoldTheFirstRunValues) {
  const std::string s = Shipped("Data/Settings.dat");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"RunNum=", "1"},        {"Intro=", "True"},        {"UsersName=", "User"},
      {"BotsName=", "Vexa"},   {"Learning=", "1"},        {"MessageDelay=", "5"},
      {"HardMatch=", "True"},  {"OnTopic=", "True"},      {"Related=", "True"},
      {"WordWeights=", "True"}, {"Personality=", "Vexa"}, {"Skin=", "Venus"},
      {"SceneUI=", "Vexa5-Eiffel"},
      // The I-say/you-say pairs answer from the first run: they hold the jokes.
      {"ISayYouSayOn=", "True"},
      // Awareness values of 10 let every kind of statement through; 0 would
      // make the engine skip every statement that speaks of herself or of love.
      {"Ego=", "10"},          {"Love=", "10"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(SettingValue(s, key), value) << key;
  EXPECT_EQ(SettingValue(s, "EmotionChip="), "<absent>");
  EXPECT_EQ(SettingValue(s, "Intro=False"), "<absent>");
  EXPECT_EQ(s.substr(s.size() - 4), "\r\n\r\n") << "the writer's form ends with one further CR LF";
}

// Start-up shows a message box for a missing memory, a missing related-words
// file and, with the emotion chip switched on, a missing chip; every other
// file it reads may be absent. The shipped settings must name files that are there.
TEST(ShippedFiles, EveryFileTheFirstStartReadsIsShipped) {
  const std::string settings = Shipped("Data/Settings.dat");
  const std::string personality = SettingValue(settings, "Personality=");
  for (const std::string& name :
       {std::string("Data/FullScreenSettings.dat"), std::string("Data/Mobypos.txt"), std::string("Data/Settings.dat"),
        std::string("Data/TrivialWords.dat"), std::string("Data/TrivialWords2.dat"), std::string("Data/TrivialWords3.dat"),
        std::string("Data/Intro.dat"), std::string("Docs/Docs.html"), std::string("Sounds/toodoo.wav"),
        "Personalities/" + personality + ".mem", "Personalities/" + personality + ".dt2",
        "Personalities/" + personality + ".dt3", "Personalities/" + personality + ".not"}) {
    EXPECT_TRUE(vexa::FileExists(kTree + name)) << name;
  }
}

// The MindTweak window lists the profiles in Data\; "Default" holds what the
// shipped settings hold, in the form the window saves.
TEST(ShippedFiles, DefaultMindProfileHoldsTheShippedSettings) {
  EXPECT_EQ(Shipped("Data/Default.mtd"),
            "Profile=Default:15,50,20,01,01,01,01,00,00,00,\r\n"
            "DefaultNoteBegin--The values Vexa starts with.--DefaultNoteEnd\r\n");
  const std::string s = Shipped("Data/Settings.dat");
  for (const char* key : {"MinRelevance=15\r\n", "SameWordValue=50\r\n", "MatchWordValue=20\r\n", "HardMatch=True",
                          "OnTopic=True", "Related=True", "WordWeights=True"})
    EXPECT_NE(s.find(key), std::string::npos) << key;
  for (const char* key : {"EmotionChip=True", "ZNetOn=True", "InterestOn=True"})
    EXPECT_EQ(s.find(key), std::string::npos) << key;
}

// The talk-about line draws one of the first 51 words: the list holds more,
// most frequent first, each "#word count".
TEST(ShippedFiles, WordFrequenciesListTheMemoryWordsByCount) {
  const std::string wfq = Shipped("Personalities/Vexa.wfq");
  ASSERT_GE(wfq.size(), 4u);
  EXPECT_EQ(wfq.substr(wfq.size() - 4), "\r\n\r\n");
  int lines = 0, previous = 1 << 30;
  for (size_t p = 0; p + 2 < wfq.size(); ++lines) {
    const size_t e = wfq.find("\r\n", p);
    const std::string line = wfq.substr(p, e - p);
    const size_t blank = line.find(' ');
    ASSERT_TRUE(line.size() > 3 && line[0] == '#' && blank != std::string::npos) << line;
    const int count = std::stoi(line.substr(blank + 1));
    EXPECT_LE(count, previous) << line;
    previous = count;
    p = e + 2;
  }
  EXPECT_GT(lines, 51);
  for (const char* word : {"\r\n#music ", "\r\n#Paris ", "\r\n#stars "})
    EXPECT_NE(wfq.find(word), std::string::npos) << word;
}

// The chip is complete by the size the switch asks for, and the chip pass
// reads from it, as start-up hands it over, the pairs and weights the
// word-weight pass reads from the word weights.
TEST(ShippedFiles, EmotionChipHoldsTheWordWeights) {
  std::string chip = Shipped("Data/tdat1.dt4");
  EXPECT_GE(chip.size(), 57953077u);
  EXPECT_EQ(Shipped("Data/ecv.txt"), "1\r\n");
  chip.resize(chip.size() - 2);
  zuq::g_emotionChip = chip;
  zuq::g_ww3Words = Shipped("Personalities/Vexa.dt3");
  zuq::WeightTableSet weights, fromChip;
  const std::string message = "I love music and the stars in Paris";
  zuq::BuildWordWeightTables(message, weights);
  zuq::BuildEmotionChipTables(message, fromChip);
  ASSERT_EQ(fromChip.RowCount(), weights.RowCount());
  size_t cells = 0;
  for (int row = 0; row < weights.RowCount(); ++row) {
    ASSERT_EQ(fromChip.Row(row).size(), weights.Row(row).size()) << weights.MessageWord(row);
    for (size_t c = 0; c < weights.Row(row).size(); ++c) {
      EXPECT_EQ(fromChip.Row(row)[c].word, weights.Row(row)[c].word);
      EXPECT_EQ(fromChip.Row(row)[c].weight, weights.Row(row)[c].weight);
    }
    cells += weights.Row(row).size();
  }
  EXPECT_GT(cells, 100u);
  zuq::g_emotionChip.clear();
  zuq::g_ww3Words.clear();
}

TEST(ShippedFiles, FullScreenSettingsHoldTheNineteenDefaultLines) {
  const std::string s = Shipped("Data/FullScreenSettings.dat");
  std::vector<std::string> lines;
  for (size_t p = 0; p < s.size();) {
    const size_t e = s.find("\r\n", p);
    lines.push_back(s.substr(p, e - p));
    p = e + 2;
  }
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "BotFontFullName=Arial");
  EXPECT_EQ(lines[1], "BotFontFullSize=36");
  EXPECT_EQ(lines[8], "UserFontFullName=Arial");
  EXPECT_EQ(lines[16], "DesktopTextOn=False");
  EXPECT_EQ(lines[18], "FullMenuSize=100");
  EXPECT_EQ(lines[19], "");
}

TEST(ShippedFiles, TrivialListsAreSingleWordsAndModest) {
  std::string joined;
  for (const char* name : {"Data/TrivialWords.dat", "Data/TrivialWords2.dat", "Data/TrivialWords3.dat"}) {
    const std::string s = Shipped(name);
    size_t count = 0;
    for (size_t p = 0; p < s.size(); ++count) {
      const size_t e = s.find("\r\n", p);
      const std::string word = s.substr(p, e - p);
      EXPECT_FALSE(word.empty()) << name << " line " << count + 1;
      EXPECT_EQ(word.find(' '), std::string::npos) << name << ": " << word;
      p = e + 2;
    }
    EXPECT_LE(count, 200u) << name << ": the engine keeps 200 entries of a level";
    joined += s;
  }
  // A token is trivial when it occurs anywhere in the joined lists, so the
  // lists must not swallow the words a conversation is about.
  for (const char* word : {"love", "music", "time", "Paris", "star", "book", "travel", "Hello", "hello",
                           "happy", "feel", "night", "morning", "name", "friend"}) {
    EXPECT_EQ(joined.find(word), std::string::npos) << word << " would count as trivial";
  }
}

}  // namespace
