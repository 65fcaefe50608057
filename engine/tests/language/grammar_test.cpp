#include "language/grammar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zuq::Text;

struct Case {
  const char* in;
  const char* out;
};

TEST(FixGrammar, CorrectsPairsAndRaisesCapitalsAfterMarks) {
  const Case cases[] = {
      {"you was right. i'm sure", "you were right. I'm sure"},
      {"I are happy. you know", "I am happy. You know"},
      // Only the letter after the first ". " decides what is raised.
      {"hi. we know. they care", "hi. We know. they care"},
      {"hi. we know. we care", "hi. We know. We care"},
      {"what? no way? no", "what? No way? No"},
      {". no", ". no"},                // the mark starts the text
      {"I ARE happy", "I ARE happy"},  // the pairs are case-sensitive
      {"Am you sure I really are?", "Are you sure I really am?"},
      {"can you help I?", "can you help me?"},
      {"Me want cake", "I want cake"},
      {"ok. ", "ok. "},
      {"", ""},
  };
  for (const Case& c : cases) {
    Text text = c.in;
    const Text result = zuq::FixGrammar(text);
    EXPECT_EQ(text, c.out) << c.in;
    EXPECT_EQ(result, c.out) << c.in;
  }
}

TEST(FixGrammar, LeavesWordsThatOnlyContainAPairAlone) {
  const Case cases[] = {
      {"Some want cake", "Some want cake"},      // not "me want"
      {"they were about", "they were about"},    // not "were a"
      {"I don't mean it", "I don't mean it"},    // not "don't me"
      {"gadget I saw", "gadget I saw"},          // not "get I"
      {"HI? there", "HI? There"},                // not "I?"
      {"Mimi i'mitates", "Mimi i'mitates"},      // not "i'm"
      {"forget I said it", "forget I said it"},  // not "get I"
      {"ok. Meanwhile", "ok. Meanwhile"},        // not ". Me"
      // The same pairs still apply where they stand as words.
      {"come get I now", "come get me now"},
      {"thanks to I.", "thanks to me."},
      // English that a pair would make wrong stays as it is.
      {"they were a team", "they were a team"},
      {"so am I.", "so am I."},
      {"Am I? Can I?", "Am I? Can I?"},
      {"if I were you", "if I were you"},
      {"you like me very much", "you like me very much"},
      {"it makes me want to sing", "it makes me want to sing"},
      {"they treat me like a child", "they treat me like a child"},
      {"you and me are friends", "you and me are friends"},
      {"You and I are friends", "You and I are friends"},
      {"Me too.", "Me too."},
      {"I was there for I am your friend", "I was there for I am your friend"},
  };
  for (const Case& c : cases) {
    Text text = c.in;
    zuq::FixGrammar(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(FixYouAndI, FixesTheFormsAtWordBoundsInAnyCase) {
  const Case cases[] = {
      {"Me and you", "Me and you"},  // the trigger is case-sensitive
      {"me and you and Me and you", "you and I and you and I"},
      {"I and you went", "you and I went"},
      {"you and I and you", "you and I and you"},
      {"you and I am here", "you and I are here"},
      {"Hi. I.", "Hi. I."},  // "Hi." is no "I.", and this "I." no object
      {"so am I.", "so am I."},
      {"you gave it to I.", "you gave it to me."},
      {"he talks with me and you", "he talks with me and you"},
      {"AI and you", "AI and you"},  // "AI" is no "I"
      {"HI. i.", "HI. i."},          // no "I." as a word, so no step at all
      {"", ""},
  };
  for (const Case& c : cases) {
    Text text = c.in;
    zuq::FixYouAndI(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(SentenceFinish, CapitalizesAndEndsSentences) {
  struct FinishCase {
    const char* in;
    const char* capitalized;
    const char* ended;
    const char* finished;
  };
  const FinishCase cases[] = {
      {"hello there", "Hello there", "hello there.", "Hello there."},
      {"Wow!", "Wow!", "Wow!.", "Wow!."},  // "!" is no end mark here
      {"why? because", "Why? because", "why? because", "Why? because"},
      {" hello ", " hello ", "hello.", "hello."},  // trimmed, not capitalised
      {"   ", "   ", ".", "."},
      {"done.", "Done.", "done.", "Done."},
      {"", "", "", ""},
  };
  for (const FinishCase& c : cases) {
    Text a = c.in, b = c.in, d = c.in;
    zuq::CapitalizeFirstLetter(a);
    zuq::EnsureEndPunctuation(b);
    zuq::FinishSentence(d);
    EXPECT_EQ(a, c.capitalized) << c.in;
    EXPECT_EQ(b, c.ended) << c.in;
    EXPECT_EQ(d, c.finished) << c.in;
  }
}

TEST(JoinWords, ClosesBlanksAroundMarksAndInsideQuotes) {
  const Case cases[] = {
      {"he said , ' hi there ' and left .", "he said, 'hi there' and left."},
      {"he said , \" hi there \" and left .", "he said, \"hi there\" and left."},
      {"  a   b  ", "a b"},
      {"it 's", "it 's"},                   // an opening mark, no blank after it
      {"the dogs' toys", "the dogs'toys"},  // also read as an opening mark
      {"I don't know", "I don't know"},
      // The apostrophe of "I'm" fails the in-word test and opens a quote, so
      // the free-standing mark after it closes one.
      {"I'm \" here", "I'm\" here"},
      {"' hi", "'hi"},
      {"hi '", "hi '"},
      {"' hi '", "'hi'"},
      {"", ""},
  };
  for (const Case& c : cases) {
    Text text = c.in;
    zuq::JoinWords(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(JoinWords2, TidiesBlanksButLeavesQuotes) {
  Text text = "a  , b .";
  zuq::JoinWords2(text);
  EXPECT_EQ(text, "a, b.");
  text = " ' hi ' ";
  zuq::JoinWords2(text);
  EXPECT_EQ(text, "' hi '");
}

}  // namespace
