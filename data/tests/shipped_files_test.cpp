// The shipped tree as a fresh installation receives it: the formats its
// readers rely on (CR LF lines, key=value settings, one word per line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/textfile.h"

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
                           "Data/ISayYouSay.dat", "Data/Profile.dat", "Data/Profile3.dat"}) {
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
  EXPECT_EQ(SettingValue(settings, "EmotionChip=True"), "<absent>") << "no chip is shipped";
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
