#include "core/pos.h"

#include <gtest/gtest.h>

#include "base/textfile.h"

namespace {

using zuq::Text;

// One dictionary line: word, 0xD7, codes, CR LF.
Text Line(const Text& word, const Text& codes) { return word + "\xD7" + codes + "\r\n"; }

class PosDictionary : public ::testing::Test {
 protected:
  void SetUp() override {
    zuq::g_mobyDictionary = Line("first", "N") + Line("walk", "Vti") + Line("love", "Nt") + Line("kiss", "Vt") +
                            Line("cat", "N") + Line("new", "A") + Line("Dog", "N") + Line("twice", "A") +
                            Line("twice", "v") + Line("is", "V") + Line("bed", "N") + Line("loves", "X") +
                            Line("glass", "N") + Line("last", "A").substr(0, 6);
  }
  void TearDown() override { zuq::g_mobyDictionary.clear(); }
};

TEST_F(PosDictionary, LookupTable) {
  struct Case {
    const char* word;
    const char* codes;
  };
  const Case cases[] = {
      {"walk", "Vti"}, {"walked", "Vti"},  // walked, walke not listed
      {"loved", "Nt"},                     // love listed
      {"kiss", "Vt"},                      // kis not listed: the word itself
      {"cats", "N"},   {"news", "A"},      // the shortened form first
      {"loves", "Nt"},                     // love wins over the listed loves
      {"glas", ""},    {"glasses", ""},   {"Dog", "N"}, {"dog", ""},
      {"DOG", ""},     {"twice", "v"},                               // the later line wins
      {"first", ""},                                                 // no CR LF in front
      {"last", ""},                                                  // last line without CR LF
      {"jumped", ""},  {"", ""},          {"is", "V"},  {"ed", ""},  // short words looked up as they are
      {"bed", "N"},
  };
  for (const Case& c : cases) EXPECT_EQ(zuq::LookupWordFlags(c.word), c.codes) << c.word;
}

TEST_F(PosDictionary, StemHelpers) {
  EXPECT_EQ(zuq::StemEdLookup("walked"), "walk");
  EXPECT_EQ(zuq::StemEdLookup("loved"), "love");
  EXPECT_EQ(zuq::StemEdLookup("bed"), "bed");
  EXPECT_EQ(zuq::StemEdLookup("jumped"), "");
  EXPECT_EQ(zuq::StemSLookup("cats"), "cat");
  EXPECT_EQ(zuq::StemSLookup("kiss"), "kiss");
  EXPECT_EQ(zuq::StemSLookup("glas"), "");
  EXPECT_EQ(zuq::StemSLookup("glasss"), "glass");
  EXPECT_EQ(zuq::ExactWordFlags("loves"), "X");
  EXPECT_TRUE(zuq::IsListedWord("last"));  // listed, but its line has no end
  EXPECT_FALSE(zuq::IsListedWord("first"));
}

TEST_F(PosDictionary, FollowsAReplacedDictionary) {
  EXPECT_EQ(zuq::LookupWordFlags("cat"), "N");
  zuq::g_mobyDictionary = "x\r\n" + Line("cat", "V");
  EXPECT_EQ(zuq::LookupWordFlags("cat"), "V");
  // Same length, same buffer, other bytes.
  zuq::g_mobyDictionary.Edit([](Text& t) { t[t.size() - 3] = 'A'; });
  EXPECT_EQ(zuq::LookupWordFlags("cat"), "A");
  zuq::g_mobyDictionary.clear();
  EXPECT_EQ(zuq::LookupWordFlags("cat"), "");
}

TEST_F(PosDictionary, LinesSeparatedByLineFeedAloneAreNotFound) {
  zuq::g_mobyDictionary = "\r\nhead\xD7N\nfox\xD7N\r\n";
  EXPECT_EQ(zuq::LookupWordFlags("fox"), "");
  EXPECT_EQ(zuq::LookupWordFlags("head"), "N\nfox\xD7N");
  // A word spanning the line end matches the text as it stands.
  EXPECT_EQ(zuq::ExactWordFlags("head\xD7N\nfox"), "N");
}

TEST(PosLargeDictionary, IndexAgreesWithAScanOfTheText) {
  // A dictionary large enough that change checks sample the text.
  Text dict = "header\r\n";
  for (int i = 0; i < 30000; ++i) dict += Line("w" + std::to_string(i), i % 2 ? "N" : "V");
  dict += Line("w77", "Z");
  zuq::g_mobyDictionary = dict;
  EXPECT_EQ(zuq::LookupWordFlags("w0"), "V");
  EXPECT_EQ(zuq::LookupWordFlags("w29999"), "N");
  EXPECT_EQ(zuq::LookupWordFlags("w77"), "Z");
  EXPECT_EQ(zuq::LookupWordFlags("w30000"), "");
  dict += Line("w30000", "Q");
  zuq::g_mobyDictionary = dict;
  EXPECT_EQ(zuq::LookupWordFlags("w30000"), "Q");
  zuq::g_mobyDictionary.clear();
}

TEST(PosShippedDictionary, FollowsEveryReplacementOfTheShippedList) {
  Text a;
  ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Data/Mobypos.txt", a));
  ASSERT_GT(a.size(), 1u << 20);
  // A word from the middle of the list, where a check that samples the text
  // would not look.
  const std::size_t line = a.find("\r\n", a.size() / 2 + 12345) + 2;
  const std::size_t mark = a.find('\xD7', line);
  const Text word = a.substr(line, mark - line);
  zuq::g_mobyDictionary = a;
  const Text flags = zuq::ExactWordFlags(word);
  ASSERT_FALSE(flags.empty()) << word;

  zuq::g_mobyDictionary = a + Line("zzqqxy", "N");
  EXPECT_EQ(zuq::ExactWordFlags("zzqqxy"), "N");
  // The list again with the word's first code letter changed: the same length.
  Text c = a;
  c[mark + 1] = c[mark + 1] == 'Q' ? 'R' : 'Q';
  const Text changed = c.substr(mark + 1, flags.size());
  zuq::g_mobyDictionary = c;
  EXPECT_EQ(zuq::ExactWordFlags(word), changed) << word;
  // Changed in place, in the same buffer.
  zuq::g_mobyDictionary.Edit([&](Text& t) { t[mark + 1] = 'W'; });
  EXPECT_EQ(zuq::ExactWordFlags(word)[0], 'W') << word;
  zuq::g_mobyDictionary.clear();
  EXPECT_EQ(zuq::ExactWordFlags(word), "");
}

}  // namespace
