/*
 * Checks how three tokenizers split a sentence into a caller-supplied array of texts. Each writes
 * its tokens from the front and marks the end with an empty entry, so most checks go through a
 * helper that collects entries up to that mark. The capacity checks look at the raw array instead,
 * because the helper would hide what lies behind the mark.
 */
#include "core/tokenizers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zuq::Text;
using Tokens = std::vector<Text>;
using Tokenizer = void (*)(std::string_view, std::span<Text>);

// Runs a tokenizer on a 101-entry array and reads it up to the first empty entry.
Tokens Tokens101(Tokenizer tokenize, std::string_view text, std::size_t size = 101) {
  // The filler is not empty, so a tokenizer that failed to write its end mark would show up as
  // extra "stale" tokens.
  std::vector<Text> words(size, "stale");
  tokenize(text, words);
  Tokens out;
  for (const Text& w : words) {
    if (w.empty()) break;
    out.push_back(w);
  }
  return out;
}

TEST(Tokenizers, CharacterRules) {
  struct Case {
    const char* text;
    Tokens tokens;
  };
  // An exclamation mark splits words but yields no token, while semicolon, colon, hyphen and tab
  // stay inside the word. The apostrophe stays in "John's" but splits "JOHN'S" into three tokens.
  const Case cases[] = {
      {"Hello, world. How are you?", {"Hello", ",", "world", ". ", "How", "are", "you", "?"}},
      {"Wow! Great", {"Wow", "Great"}},
      {"Yes!No", {"Yes", "No"}},
      {"'quoted' text", {"'", "quoted", "'", "text"}},
      {"'tis", {"'", "tis"}},
      {"don't John's", {"don't", "John's"}},
      {"JOHN'S", {"JOHN", "'", "S"}},
      {"say \"hi\" (now)", {"say", "\"", "hi", "\"", "(", "now", ")"}},
      {"a;b:c-d\te", {"a;b:c-d\te"}},
      {"", {}},
      {"   ", {}},
      {"end.", {"end", ". "}},
      {"3.14", {"3. 14"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens101(&zuq::TokenizeSentence, c.text), c.tokens) << c.text;
  }
}

TEST(Tokenizers, TokenStepsDifferOnPeriodsAndQuestionMarks) {
  struct Case {
    const char* text;
    Tokens first, second, third;
  };
  // For a period the first tokenizer stores ". ", the second ".", and the third nothing, so "3.14"
  // becomes "3. 14", "3.14" and "314", a single token each time.
  const Case cases[] = {
      {"3.14", {"3. 14"}, {"3.14"}, {"314"}},
      {"Go home.", {"Go", "home", ". "}, {"Go", "home", "."}, {"Go", "home"}},
      {"Why? Because", {"Why", "?", "Because"}, {"Why", "?", "Because"}, {"Why", "Because"}},
      {"Hello, world. How are you?",
       {"Hello", ",", "world", ". ", "How", "are", "you", "?"},
       {"Hello", ",", "world", ".", "How", "are", "you", "?"},
       {"Hello", ",", "world", "How", "are", "you"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens101(&zuq::TokenizeSentence, c.text), c.first) << c.text;
    EXPECT_EQ(Tokens101(&zuq::TokenizeSentence2, c.text), c.second) << c.text;
    EXPECT_EQ(Tokens101(&zuq::TokenizeSentence3, c.text), c.third) << c.text;
  }
}

TEST(Tokenizers, FullArrayBlanksTheLastStoredToken) {
  std::vector<Text> four(4, "stale");
  // Only size minus two tokens survive an overflow: "c" is blanked to form the end mark and the
  // fourth entry stays untouched.
  zuq::TokenizeSentence("a b c d", four);
  EXPECT_EQ(four, (std::vector<Text>{"a", "b", "", "stale"}));

  // Two tokens fit in four entries exactly: the entry after them is the end mark.
  std::vector<Text> fits(4, "stale");
  zuq::TokenizeSentence("a b", fits);
  EXPECT_EQ(fits, (std::vector<Text>{"a", "b", "", "stale"}));

  // Entries after the end mark keep what they held.
  std::vector<Text> longer(6, "stale");
  zuq::TokenizeSentence2("x", longer);
  EXPECT_EQ(longer, (std::vector<Text>{"x", "", "stale", "stale", "stale", "stale"}));

  // 150 words into the statement search's 101 entries leave 99.
  std::string many;
  for (int i = 0; i < 150; ++i) many += "w" + std::to_string(i) + " ";
  const Tokens kept = Tokens101(&zuq::TokenizeSentence, many);
  ASSERT_EQ(kept.size(), 99u);
  // Numbering starts at w0, so the 99th word is w98.
  EXPECT_EQ(kept.back(), "w98");
}

}  // namespace
