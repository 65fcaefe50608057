#include "language/person.h"

#include <gtest/gtest.h>

#include <string>

#include "core/state.h"

namespace {

using zuq::Text;

struct Case {
  const char* in;
  const char* out;
};

class PersonSwitch : public ::testing::Test {
 protected:
  void SetUp() override { zuq::g_mobyDictionary.clear(); }
  void TearDown() override { zuq::g_mobyDictionary.clear(); }
  // Part-of-speech lines: CR LF, word, 0xD7, codes.
  static void UseDictionary(std::initializer_list<std::pair<const char*, const char*>> lines) {
    Text text = "header\r\n";
    for (const auto& [word, codes] : lines) text += Text(word) + "\xD7" + codes + "\r\n";
    zuq::g_mobyDictionary = text;
  }
};

TEST_F(PersonSwitch, CoreSwitchesPersonsByItsOwnRules) {
  const Case cases[] = {
      {"I think you are right", "you think I are right"},
      {"are you happy?", "am I happy?"},
      {"I am sure", "you are sure"},
      {"I've done it", "you've done it"},
      {"and My dog", "and your dog"},
      {"I was there.", "you were there."},
      {"that is mine", "that is yours"},
      {"tell you", "tell me"},         // a word that wants "me" before "you"
      {"you would know", "I would know"},
      {"stop bugging you", "stop bugging me"},  // "-ing" before "you"
      {"something you said", "something I said"},  // ... unless it is "some-"
      // Words between quote marks stay as they are; the blanks inside close.
      {"he said \" I love you \"", "he said \"I love you\""},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    Text text = c.in;
    zuq::SwitchYouMeCore(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(PersonSwitch, PartOfSpeechDecidesBetweenIAndMe) {
  Text text = "I trust you";
  zuq::SwitchYouMeCore(text);
  EXPECT_EQ(text, "you trust I");  // "trust" unknown

  UseDictionary({{"trust", "t"}, {"and", "C"}, {"run", "V"}});
  text = "I trust you";
  zuq::SwitchYouMeCore(text);
  EXPECT_EQ(text, "you trust me");  // after a transitive verb
  text = "He trusts you";
  zuq::SwitchYouMeCore(text);
  EXPECT_EQ(text, "he trusts me");  // the "s" comes off before the lookup
  text = "me trust you run";
  zuq::SwitchYouMeCore(text);
  EXPECT_EQ(text, "you trust I run");  // a verb after "you" wins
  // "me and you" first, then the final fix makes it "you and I".
  text = "You and I";
  zuq::SwitchYouMeCore(text);
  EXPECT_EQ(text, "you and I");
}

TEST_F(PersonSwitch, SwitchPersonsAndSwapPronounWords) {
  const Case persons[] = {
      {"i am here", "you are here"},
      {"You are nice", "I are nice"},
      {"I'm sure", "you are sure"},
      {"you like me", "I like you"},
      {"I was there", "you was there"},  // no "was" rule here
      {"is it Mine or Your dog", "is it Mine or Your dog"},  // only the lower-case forms
  };
  for (const Case& c : persons) {
    Text text = c.in;
    zuq::SwitchPersons(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
  const Case swaps[] = {
      {"I like you", "you like me"},
      {"Your house is mine", "my house is yours"},
      {"I'm sure you're right", "i'm sure I am right"},
      {"give it to Me .", "give it to you."},
      {"", ""},
  };
  for (const Case& c : swaps) {
    Text text = c.in;
    zuq::SwapPronounWords(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(PersonSwitch, InterfaceAndExportChains) {
  const Case full[] = {
      {"I think you are right", "You think I am right."},
      {"are you happy?", "Am I happy?"},
      {"?", "?"},
      {"", ""},
      {"Wow!", "Wow."},
  };
  for (const Case& c : full) EXPECT_EQ(zuq::SwitchYouMeForInterface(c.in), c.out) << c.in;
  EXPECT_EQ(zuq::SwitchYouMeForExport("I think you are right"), "You think I are right.");
}

TEST_F(PersonSwitch, KeepsOnlyTheTokensTheWordListHolds) {
  Text text;
  for (int i = 0; i < 150; ++i) text += "w" + std::to_string(i) + " ";
  zuq::SwitchYouMeCore(text);
  EXPECT_EQ(text.substr(text.rfind(' ') + 1), "w98");  // 99 of the 101 slots
  text.clear();
  for (int i = 0; i < 150; ++i) text += "w" + std::to_string(i) + " ";
  zuq::SwapPronounWords(text);
  EXPECT_EQ(text.substr(text.rfind(' ') + 1), "w149");  // room for all
}

}  // namespace
