/*
 * Pins down how an incoming message is judged and used: word lists set flags, short answers are
 * swapped for an earlier reply, stated relations are learned, and random draws set the gates.
 * BehaviourGate, CheckYes and XMeansY take no arguments, so a test fills the engine globals, makes
 * the call and compares the globals afterwards. The gate tests also depend on the shared random
 * generator, which must be seeded just before the call. GetBetween gets its input as arguments and
 * runs without the fixture.
 */
#include "core/checks.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

#include "base/msrand.h"

namespace {

using zuq::Text;

// Resets on both sides of a test, so that it neither inherits globals from an earlier test nor
// leaves its own behind.
class InputChecks : public ::testing::Test {
 protected:
  void SetUp() override { zuq::ResetEngineState(); }
  void TearDown() override { zuq::ResetEngineState(); }
};

TEST_F(InputChecks, LoveAndLibidoWordsAreCaseSensitiveSubstrings) {
  struct Case {
    const char* text;
    bool love, libido;
  };
  // Blanks count as part of a listed word: "a hug" matches where "hug" does not, and "kick ass
  // now" where "ass" alone does not.
  const Case cases[] = {
      {"Essex", false, true},
      {"careful", true, false},
      {"handle", true, false},
      {"arose", true, false},
      {"necklace", true, false},
      {"Love you", false, false},
      {"give you a hug", true, false},
      {"a hug", true, false},
      {"hug", false, false},
      {"ass", false, false},
      {"kick ass now", false, true},
      {"an anal", false, true},
      {"anal", false, false},
      {"I love sex", true, true},
      // Words at either end, cut short, or beside others of the same first letters.
      {"kiss", true, false},
      {"a kis", false, false},
      {"", false, false},
      {"l", false, false},
      {"document", false, true},
      {"cocoa and clocks", false, false},
      {"a good neck", true, false},
      {"romanc", false, false},
      {"romance", true, false},
  };
  for (const Case& c : cases) {
    // Nothing is reset between cases, so the call must also clear flags: "careful" has to turn off
    // the libido flag that "Essex" set.
    zuq::CheckInMessage(c.text);
    EXPECT_EQ(zuq::g_inLoveFlag, c.love) << c.text;
    EXPECT_EQ(zuq::g_inLibidoFlag, c.libido) << c.text;
    EXPECT_EQ(zuq::HasLoveWord(c.text), c.love) << c.text;
    EXPECT_EQ(zuq::HasLibidoWord(c.text), c.libido) << c.text;
  }
}

// KindsOf finds in one pass what the word lists and the first-person forms
// find one by one: texts pieced together from the words, their parts and
// the forms, at either end and beside each other.
TEST_F(InputChecks, KindsInOnePassAreThoseOfEachCheck) {
  // Neighbouring pieces can form a word across their joint, as "lo" and "ve" do, which catches a
  // scan that loses its place after a partial match.
  const std::vector<std::string_view> pieces = {
      "co",   "ck", "cock", " anal", "an", " ass ", "as", "s ",  "love", "lo", "ve",  "give you", "give",
      " hug", "hu", "g",    "kiss",  "ki", "I",     "my", "My",  "m",    "y",  " me", " me ",     " me?",
      " me.", "me", "e",    " ",     "?",  ".",     "x",  "sex", "se",   "ro", "ss",  "rose",     "\xE9",
  };
  const auto selfAsEachForm = [](std::string_view text) {
    for (std::string_view form : {" me ", "My", "my", " me?", " me.", "I"})
      if (text.find(form) != std::string_view::npos) return true;
    return false;
  };
  // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
  std::mt19937 rng(3);
  for (int t = 0; t < 20000; ++t) {
    Text text;
    for (int k = static_cast<int>(rng() % 6); k > 0; --k) text += pieces[rng() % pieces.size()];
    const zuq::TextKinds kinds = zuq::KindsOf(text);
    ASSERT_EQ(kinds.love, zuq::HasLoveWord(text)) << text;
    ASSERT_EQ(kinds.libido, zuq::HasLibidoWord(text)) << text;
    ASSERT_EQ(kinds.self, selfAsEachForm(text)) << text;
  }
}

// The draws the gates will see after seeding, one rand() % 11 each.
std::vector<int> Draws(int count) {
  // Seeds twice: first to read the draws ahead, then to rewind, so that the engine's next draws
  // are the ones returned.
  vexa::MsSrand(1);
  std::vector<int> r;
  for (int i = 0; i < count; ++i) r.push_back(vexa::MsRand() % 11);
  vexa::MsSrand(1);
  return r;
}

TEST_F(InputChecks, GatesAtTheEndsOfTheScale) {
  for (short v : {0, 10, 25}) {
    zuq::g_libidoValue = zuq::g_egoValue = zuq::g_loveValue = v;
    // 7 is neither gate result, so a gate that was left unwritten would show.
    zuq::g_libidoGate = zuq::g_egoGate = zuq::g_loveGate = 7;
    // Called only for the seeding it ends with; the returned draws are not used.
    Draws(3);
    zuq::BehaviourGate();
    const short expected = v == 0 ? 1 : 0;
    EXPECT_EQ(zuq::g_libidoGate, expected) << v;
    EXPECT_EQ(zuq::g_egoGate, expected) << v;
    EXPECT_EQ(zuq::g_loveGate, expected) << v;
    // Exactly three draws were made (idea texts are empty).
    const int next = vexa::MsRand();
    // Replays the sequence past three draws; its fourth must equal the number drawn right after
    // the gates.
    vexa::MsSrand(1);
    for (int i = 0; i < 3; ++i) vexa::MsRand();
    EXPECT_EQ(next, vexa::MsRand());
  }
}

TEST_F(InputChecks, GatesFollowTheDrawsAndSkippedIdeasShiftThem) {
  // r[0] to r[2] go to libido, ego and love. Idea 0 takes none, so ideas 1 and 2 get r[3] and
  // r[4].
  const std::vector<int> r = Draws(5);
  zuq::g_libidoValue = 1;
  zuq::g_egoValue = 5;
  zuq::g_loveValue = -1;
  zuq::g_loveGate = 7;
  zuq::g_ideaText[0] = "a";  // one character: no draw, gate kept
  zuq::g_ideaGate[0] = 5;
  zuq::g_ideaText[1] = "music";
  zuq::g_ideaValue[1] = 9;
  zuq::g_ideaText[2] = "art";
  zuq::g_ideaValue[2] = 2;
  zuq::BehaviourGate();
  EXPECT_EQ(zuq::g_libidoGate, r[0] == 9 ? 0 : 1);
  EXPECT_EQ(zuq::g_egoGate, r[1] < 5 ? 1 : 0);
  EXPECT_EQ(zuq::g_loveGate, 7);  // below 0: drawn, but unchanged
  EXPECT_EQ(zuq::g_ideaGate[0], 5);
  // An idea's gate opens when the draw is below 10 minus its value: value 9 needs a draw of 0,
  // value 2 takes 0 to 7.
  EXPECT_EQ(zuq::g_ideaGate[1], r[3] < 1 ? 1 : 0);
  EXPECT_EQ(zuq::g_ideaGate[2], r[4] < 8 ? 1 : 0);
}

TEST_F(InputChecks, CheckYesTable) {
  struct Case {
    const char* message;
    const char* result;  // L = last reply, B = the one before it, "" = unchanged
  };
  const Case cases[] = {
      {"yes", "L"},
      {"yes I think so", ""},
      {"no.", "B"},
      {"No.", "B"},
      {"ok?", "B"},
      {"that is nice", "L"},
      {"I like that", ""},
      {"why?", "L"},
      {"why is that?", ""},
      {"what?", "L"},
      {"Yeah, really long answer here", "L"},
      {"I don't know", "B"},
      {"do they?", "B"},
      {"what do you think?", "L"},
      {"this one", "L"},
      {"I think this", ""},
      {"hello there", ""},
      {"not really", "B"},
  };
  for (const Case& c : cases) {
    zuq::g_rawOutMessage = "Last reply.";
    zuq::g_rawOutMessage2 = "Reply before.";
    // Set anew for each case, because CheckYes overwrites the message with the reply it picks.
    zuq::g_inMessage = c.message;
    zuq::CheckYes();
    // Wrapping the result in Text compares characters; two plain char pointers would be compared
    // by address.
    const Text expected = Text(c.result) == "L" ? "Last reply." : Text(c.result) == "B" ? "Reply before." : c.message;
    EXPECT_EQ(zuq::g_inMessage, expected) << c.message;
  }
  // Without a last reply there is nothing to put in place of "yes", so the message stays.
  zuq::g_rawOutMessage.clear();
  zuq::g_inMessage = "yes";
  zuq::CheckYes();
  EXPECT_EQ(zuq::g_inMessage, "yes");
}

TEST(GetBetween, Table) {
  struct Case {
    const char* start;
    const char* end;
    const char* source;
    const char* result;
  };
  // An empty start marker begins at the front, an empty end marker runs to the end, and the result
  // is trimmed: " animals" becomes "animals".
  const Case cases[] = {
      {"", "relates to", "cats relates to animals.", "cats"},
      {"relates to", ".", "cats relates to animals.", "animals"},
      {"=", ".", "cat=animal", "animal"},
      {"x", "", "abc", "bc"},  // absent start marker: its length is skipped
      {"abcdef", "", "abc", ""},
      {"b", "a", "abca", "c"},  // the end marker is looked for after the start
      {"", "", "  both  ", "both"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zuq::GetBetween(c.start, c.end, c.source), c.result) << c.source << " / " << c.start;
  }
}

TEST_F(InputChecks, XMeansYLearnsStatedRelationsBothWays) {
  struct Case {
    const char* message;
    const char* learned;  // what follows the related-words text
  };
  // "relates to" is tried ahead of "=", and only the first "=" splits, so "a=b=c." pairs "a" with
  // "b=c". Blanks around "=", a question or a missing left side teach nothing.
  const Case cases[] = {
      {"cats relates to animals.", "%cats{|animals|\r\n%animals{|cats|\r\n\r\n"},
      {"cat=animal", "%cat{|animal|\r\n%animal{|cat|\r\n\r\n"},
      {"a=b=c.", "%a{|b=c|\r\n%b=c{|a|\r\n\r\n"},
      {"x=y relates to z.", "%x=y{|z|\r\n%z{|x=y|\r\n\r\n"},
      {"cat = animal", nullptr},
      {"does cat=animal?", nullptr},
      {"relates to dogs", nullptr},
  };
  for (const Case& c : cases) {
    zuq::g_matchWords = "%dog{|pup|\r\n\r\n";
    zuq::g_inMessage = c.message;
    zuq::XMeansY();
    // New lines go in front of the closing empty line, which stays last.
    const Text expected = c.learned ? "%dog{|pup|\r\n" + Text(c.learned) : "%dog{|pup|\r\n\r\n";
    EXPECT_EQ(zuq::g_matchWords, expected) << c.message;
  }
}

TEST_F(InputChecks, XMeansYKeepsTheLastLineOfATextWithoutAnEmptyLine) {
  for (const char* text : {"%dog{|pup|\r\n", "%dog{|pup|"}) {
    zuq::g_matchWords = text;
    zuq::g_inMessage = "cat=animal";
    zuq::XMeansY();
    EXPECT_EQ(zuq::g_matchWords, "%dog{|pup|\r\n%cat{|animal|\r\n%animal{|cat|\r\n\r\n") << text;
  }
  // An empty text gains just the two new lines and the closing empty line, with no line end in
  // front.
  zuq::g_matchWords.clear();
  zuq::g_inMessage = "cat=animal";
  zuq::XMeansY();
  EXPECT_EQ(zuq::g_matchWords, "%cat{|animal|\r\n%animal{|cat|\r\n\r\n");
}

}  // namespace
