// The shipped part-of-speech list as the engine reads it: lookups of common
// words and the person switching that depends on them.
#include <gtest/gtest.h>

#include <string>

#include "base/textfile.h"
#include "core/pos.h"
#include "core/state.h"
#include "language/person.h"

namespace {

class ShippedLanguage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Data/Mobypos.txt", dictionary()));
  }
  static std::string& dictionary() {
    static std::string text;
    return text;
  }
  void SetUp() override { zuq::g_mobyDictionary = dictionary(); }
  void TearDown() override { zuq::g_mobyDictionary.clear(); }
};

TEST_F(ShippedLanguage, CommonWordsHaveTheirPartsOfSpeech) {
  // word, letters its codes must hold, letters they must not hold
  const struct { const char* word; const char* has; const char* hasNot; } cases[] = {
      {"trust", "Vt", ""},   {"like", "VtP", ""},  {"want", "Vt", ""},   {"love", "VtN", ""},
      {"and", "C", "V"},     {"but", "C", "V"},    {"because", "C", "V"}, {"if", "C", "V"},
      {"to", "P", "V"},      {"with", "P", "V"},   {"about", "P", "V"},  {"for", "P", "V"},
      {"the", "D", "V"},     {"a", "I", "V"},      {"an", "I", "V"},
      {"I", "r", "V"},       {"you", "r", "V"},    {"me", "r", "V"},
      {"am", "V", ""},       {"are", "V", "N"},    {"is", "V", ""},      {"can", "V", ""},
      {"happy", "A", "V"},   {"beautiful", "A", ""}, {"quickly", "v", "V"},
      {"music", "N", "V"},   {"Paris", "N", ""},   {"star", "N", ""},    {"hello", "!", "V"},
      // Inflected forms: plurals through the "s" retry, past forms listed as verbs.
      {"stars", "N", ""},    {"books", "N", ""},   {"walked", "V", ""},  {"made", "V", ""},
      {"helped", "V", ""},   {"gave", "V", ""},
  };
  for (const auto& c : cases) {
    const std::string codes = zuq::LookupWordFlags(c.word);
    EXPECT_FALSE(codes.empty()) << c.word << " is not listed";
    for (const char* l = c.has; *l; ++l) EXPECT_NE(codes.find(*l), std::string::npos) << c.word << " " << codes;
    for (const char* l = c.hasNot; *l; ++l) EXPECT_EQ(codes.find(*l), std::string::npos) << c.word << " " << codes;
  }
  EXPECT_EQ(zuq::LookupWordFlags("xyzzyq"), "");
  // The first line names the list and is never found.
  EXPECT_FALSE(zuq::IsListedWord(dictionary().substr(0, dictionary().find('\r'))));
}

TEST_F(ShippedLanguage, PersonSwitchingTurnsTheUsersSentences) {
  const struct { const char* in; const char* out; } cases[] = {
      {"I trust you", "you trust me"},
      {"I like you", "you like me"},
      {"I want you", "you want me"},
      {"I need you", "you need me"},
      {"I think you are right", "you think I am right"},
      {"You and I", "you and I"},
      {"Do you like me?", "do you like me?"},  // a question asks the same from either side
      {"I missed you", "you missed me"},
      {"I told you about my day", "you told me about your day"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    zuq::SwitchYouMeCore(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
  EXPECT_EQ(zuq::SwitchYouMeForInterface("I think you are right"), "You think I am right.");
}

}  // namespace
