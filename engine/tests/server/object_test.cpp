// The members of IZUQAiEngine on the engine's values: the conventions for
// numbers, flags and texts, and the members with rules of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/textfile.h"
#include "com_test_engine.h"
#include "core/state.h"
#include "server/loaders.h"

using vexa::com::Bstr;

namespace {

using ObjectTest = EngineObjectTest;

// Pins the number convention shared by the members: a double loses its fraction toward zero, and
// only its low 16 bits reach a short value, read back with their sign.
TEST_F(ObjectTest, DoublesPutIntoShortValuesAreTruncatedToTheirLow16Bits) {
  struct Case {
    double in;
    double out;
  };
  // 70000 - 65536 leaves 4464, and 32768 sets only the sign bit, so it reads as -32768. The last
  // two rows fix the out-of-range rule: -1e12 must give 0, although its low 16 bits taken from a
  // 64-bit integer would give -4096, so a wider conversion would fail here.
  const Case cases[] = {{7.9, 7}, {-0.5, 0}, {-7.9, -7}, {70000, 4464}, {32768, -32768}, {-1e12, 0}, {NAN, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(engine_->put_EgoValue(c.in), S_OK);
    // 99 is none of the expected results, so a getter that returns S_OK without writing is caught.
    double got = 99;
    ASSERT_EQ(engine_->get_EgoValue(&got), S_OK);
    EXPECT_EQ(got, c.out) << c.in;
    ASSERT_EQ(engine_->put_Idea10Value(c.in), S_OK);
    // The property counts from 1 and the array from 0, so Idea10 lands in element 9.
    EXPECT_EQ(zuq::g_ideaValue[9], c.out) << c.in;
  }
  ASSERT_EQ(engine_->put_RelatedWordValue(70000.7), S_OK);
  EXPECT_EQ(zuq::g_relatedWordValue, 4464);

  // The word-weight multiplier is 32 bits: the short property shows its low half.
  ASSERT_EQ(engine_->put_EmotionChipMultiplier(70000.9), S_OK);
  EXPECT_EQ(zuq::g_wordWeightsMultiplier, 70000);
  SHORT low = 0;
  ASSERT_EQ(engine_->get_WordWeightsMultiplier(&low), S_OK);
  EXPECT_EQ(low, 4464);
  // A put through the short property replaces all 32 bits, not just the low half: the value goes
  // from 70000 to -3 with its sign extended, and none of the old high half stays behind.
  ASSERT_EQ(engine_->put_WordWeightsMultiplier(-3), S_OK);
  EXPECT_EQ(zuq::g_wordWeightsMultiplier, -3);
  double wide = 0;
  ASSERT_EQ(engine_->get_EmotionChipMultiplier(&wide), S_OK);
  EXPECT_EQ(wide, -3);

  // Doubles stay doubles where the engine keeps them so.
  ASSERT_EQ(engine_->put_MinimumRelevance(2.75), S_OK);
  EXPECT_EQ(zuq::g_minimumRelevance, 2.75);
}

// Whatever nonzero value goes in, a flag comes back as VARIANT_TRUE, which is -1 and not the 1
// that was put.
TEST_F(ObjectTest, FlagsReadBackAsVariantTrue) {
  ASSERT_EQ(engine_->put_LearningEnabled(1), S_OK);
  VARIANT_BOOL v = 0;
  ASSERT_EQ(engine_->get_LearningEnabled(&v), S_OK);
  EXPECT_EQ(v, VARIANT_TRUE);
  // 0x100 has an empty low byte, so a conversion that looked at one byte only would take this for
  // false.
  ASSERT_EQ(engine_->put_IdeasOnlyEnable(static_cast<VARIANT_BOOL>(0x100)), S_OK);
  EXPECT_TRUE(zuq::g_ideasOnly);
  ASSERT_EQ(engine_->put_LearningEnabled(VARIANT_FALSE), S_OK);
  ASSERT_EQ(engine_->get_LearningEnabled(&v), S_OK);
  EXPECT_EQ(v, VARIANT_FALSE);
}

// Whole steps from 0 to 20 must survive the round trip exactly. Values between steps are accepted
// with S_OK but ignored, so callers get no sign that nothing was stored.
TEST_F(ObjectTest, IndependenceMapsOntoTheThemeMultipliers) {
  for (int x = 0; x <= 20; ++x) {
    ASSERT_EQ(engine_->put_Indepenence(x), S_OK);
    // -1 lies outside the tested range, so a getter that writes nothing cannot pass.
    double got = -1;
    ASSERT_EQ(engine_->get_Indepenence(&got), S_OK);
    EXPECT_EQ(got, x);
  }
  ASSERT_EQ(engine_->put_Indepenence(3), S_OK);
  ASSERT_EQ(engine_->put_Indepenence(9.5), S_OK);  // between the steps: nothing changes
  // Both fractions, one on each side of 10, must leave the 3 put before them in place.
  ASSERT_EQ(engine_->put_Indepenence(10.5), S_OK);
  double got = 0;
  ASSERT_EQ(engine_->get_Indepenence(&got), S_OK);
  EXPECT_EQ(got, 3);
  ASSERT_EQ(engine_->put_Indepenence(-5), S_OK);  // not clamped
  EXPECT_EQ(zuq::g_themeMultiplier, 1.5);
  EXPECT_EQ(zuq::g_themeMultiplier2, 0);
}

TEST_F(ObjectTest, TextsConvertAndNullLeavesTheValueAlone) {
  Bstr cats = Bstr::FromUtf8("Cats \xE2\x82\xAC");  // the euro sign is 0x80 in the engine's code page
  // The same text goes to two members with different rules: the idea text is put in lower case,
  // the HR word keeps its capital. Inside the engine the euro sign is the single byte 0x80, and it
  // becomes Unicode again on the way out.
  ASSERT_EQ(engine_->put_Idea3Text(cats.get()), S_OK);
  ASSERT_EQ(engine_->put_HRWord0(cats.get()), S_OK);
  Bstr got;
  ASSERT_EQ(engine_->get_Idea3Text(got.out()), S_OK);
  EXPECT_EQ(got.utf8(), "cats \xE2\x82\xAC");
  EXPECT_EQ(zuq::g_hardMatchWords[0], "Cats \x80");

  ASSERT_EQ(engine_->put_UsersName(cats.get()), S_OK);
  // Null and empty differ here, although BSTR users often treat them alike: null keeps the old
  // name, while the empty string below clears it.
  ASSERT_EQ(engine_->put_UsersName(nullptr), S_OK);
  EXPECT_EQ(zuq::g_usersName, "Cats \x80");
  Bstr empty = Bstr::FromUtf8("");
  ASSERT_EQ(engine_->put_UsersName(empty.get()), S_OK);
  EXPECT_EQ(zuq::g_usersName, "");

  // By reference: a null pointer and a null string both change nothing.
  zuq::g_emotionChip = "old";
  ASSERT_EQ(engine_->LoadEmotionChip(nullptr), S_OK);
  BSTR none = nullptr;
  ASSERT_EQ(engine_->LoadEmotionChip(&none), S_OK);
  EXPECT_EQ(zuq::g_emotionChip, "old");
}

// Stands in for the BSTR allocator and fails whatever the size, so SysAllocStringLen returns null.
void* FailingAllocator(std::size_t) { return nullptr; }

TEST_F(ObjectTest, AResultStringThatCannotBeAllocatedGivesOutOfMemory) {
  zuq::g_finalOutMessage = "reply";
  // A marker that is only compared and never dereferenced. A failed get must leave the caller's
  // variable as it was, not set it to null.
  BSTR untouched = reinterpret_cast<BSTR>(0x1234);
  BSTR out = untouched;
  auto old = vexa::com::SetBstrAllocator(&FailingAllocator);
  // EXPECT and not ASSERT: a failed ASSERT would leave the test at once, skip the restore below
  // and let the failing allocator loose on later tests.
  EXPECT_EQ(engine_->get_OutMessage(&out), E_OUTOFMEMORY);
  vexa::com::SetBstrAllocator(old);
  EXPECT_EQ(out, untouched);
  EXPECT_EQ(engine_->get_OutMessage(nullptr), E_POINTER);
}

// These members succeed without doing anything: the put is dropped, and the numeric get returns
// S_OK without writing, so the caller's 4.25 stays. The picture ID can be read, but only the
// engine's own variable sets it.
TEST_F(ObjectTest, UnusedValuesAreDroppedAndLeaveTheCallersVariable) {
  double v = 4.25;
  ASSERT_EQ(engine_->put_TrivialLevel1Value(9), S_OK);
  ASSERT_EQ(engine_->get_TrivialLevel1Value(&v), S_OK);
  EXPECT_EQ(v, 4.25);
  zuq::g_fotoliaPicId = "a.jpg";
  Bstr other = Bstr::FromUtf8("b.jpg");
  ASSERT_EQ(engine_->put_FotoliaPicID(other.get()), S_OK);
  Bstr got;
  ASSERT_EQ(engine_->get_FotoliaPicID(got.out()), S_OK);
  EXPECT_EQ(got.utf8(), "a.jpg");
}

TEST_F(ObjectTest, MemoryGetNormalisesBlankLinesAndAddsTheTrailerWithoutChangingTheMemory) {
  // Lone CRs and lone LFs are mixed on purpose. Each counts as one line end and becomes CR LF in
  // the normalised text, so the blank lines between a, b and c are kept.
  zuq::g_memory = "a\r\rb\n\nc";
  Bstr got;
  ASSERT_EQ(engine_->get_ZUQMemory(got.out()), S_OK);
  EXPECT_EQ(got.utf8(), "a\r\n\r\nb\r\n\r\nc\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n");
  EXPECT_EQ(zuq::g_memory, "a\r\rb\n\nc");
  // The direct getter gives the raw text, with neither normalised line ends nor the trailer.
  ASSERT_EQ(engine_->get_ZUQMemoryDirect(got.out()), S_OK);
  EXPECT_EQ(got.utf8(), "a\r\rb\n\nc");
}

// Runs the replacement over a table: the remembered statement must fill a whole line, every
// matching line is changed, and the result code says whether any was found.
TEST_F(ObjectTest, ReplacingARememberedStatementMatchesItBetweenLineEnds) {
  struct Case {
    const char* remembered;
    const char* replacement;
    const char* memory;
    const char* after;
    HRESULT result;
  };
  // In the row with neighbouring lines, the one CR LF between them ends the first match and starts
  // the second, so a scan that consumed it would miss the second. A replacement without a count
  // inherits the line's own, #[2]# here, while one that brings #[0]# overrides it. The count is
  // ignored in matching, so "Hi #[1]#" also finds a bare "Hi" but never "Hi there".
  const Case cases[] = {
      {"I like tea", "I love tea", "x\r\nI like tea\r\ny\r\nI like tea\r\n", "x\r\nI love tea\r\ny\r\nI love tea\r\n",
       S_OK},
      {"I like tea", "", "x\r\nI like tea\r\ny", "x\r\ny", S_OK},  // removed with one line end
      {"a", "b", "x\r\na\r\na\r\n", "x\r\nb\r\nb\r\n", S_OK},      // lines next to each other
      // The reply choice raised the counter after the statement was
      // remembered: the line is still found and keeps its count.
      {"Hi #[1]#", "Hello", "x\r\nHi #[2]#\r\n", "x\r\nHello #[2]#\r\n", S_OK},
      {"Hi #[1]#", "", "x\r\nHi #[2]#\r\ny", "x\r\ny", S_OK},
      {"Hi #[1]#", "Hello #[0]#", "x\r\nHi #[2]#\r\n", "x\r\nHello #[0]#\r\n", S_OK},
      // Nothing to replace is told, not reported as done.
      {"", "new", "x\r\n\r\ny", "x\r\n\r\ny", E_FAIL},                              // nothing remembered
      {"i like tea", "new", "x\r\nI like tea\r\n", "x\r\nI like tea\r\n", E_FAIL},  // letter case counts
      {"Hi #[1]#", "new", "x\r\nHi there #[2]#\r\nHi\r\n", "x\r\nHi there #[2]#\r\nnew\r\n", S_OK},
      {"Hi", "new", "x\r\nHi there\r\n", "x\r\nHi there\r\n", E_FAIL},
  };
  for (const Case& c : cases) {
    zuq::g_prevPrevOutMessage = c.remembered;
    zuq::g_memory = c.memory;
    Bstr text = Bstr::FromUtf8(c.replacement);
    EXPECT_EQ(engine_->ReplacePrevPrevMessage(text.get()), c.result) << c.remembered << " -> " << c.replacement;
    EXPECT_EQ(zuq::g_memory, c.after) << c.remembered << " -> " << c.replacement;
    // The remembered statement itself stays the same, even when its line has been replaced or
    // removed.
    EXPECT_EQ(zuq::g_prevPrevOutMessage, c.remembered);
  }
  zuq::g_prevOutMessage = "x";
  zuq::g_memory = "a\r\nx\r\nb";
  // A null text succeeds and changes nothing, unlike the empty text in the table, which deletes
  // the line.
  ASSERT_EQ(engine_->ReplacePreviousMessage(nullptr), S_OK);
  EXPECT_EQ(zuq::g_memory, "a\r\nx\r\nb");
}

TEST_F(ObjectTest, SwitchYouMeWorksOnACopyAndChangesNothing) {
  zuq::g_memory = "kept";
  Bstr in = Bstr::FromUtf8("I think you are right");
  BSTR arg = in.get();
  Bstr first, second;
  ASSERT_EQ(engine_->get_SwitchYouMe(&arg, first.out()), S_OK);
  // The second call takes the same argument: had the first switched it in place, this one would
  // turn the sentence back and the results would differ.
  ASSERT_EQ(engine_->get_SwitchYouMe(&arg, second.out()), S_OK);
  EXPECT_EQ(first.utf8(), "You think I am right.");
  EXPECT_EQ(second.utf8(), first.utf8());
  EXPECT_EQ(in.utf8(), "I think you are right");
  EXPECT_EQ(zuq::g_memory, "kept");
}

TEST_F(ObjectTest, CallbackAddressKeepsAFullPointer) {
  // The address needs more than 32 bits, so passing it through a LONG anywhere would cut it to
  // 0x12345678. It is stored and compared, never called.
  const LONG_PTR address = static_cast<LONG_PTR>(0x00007FFF12345678LL);
  ASSERT_EQ(engine_->put_MsgCallbackAddress(address), S_OK);
  LONG_PTR got = 0;
  ASSERT_EQ(engine_->get_MsgCallbackAddress(&got), S_OK);
  EXPECT_EQ(got, address);
  const LONG small = -5;  // a 32-bit long widens with its sign
  ASSERT_EQ(engine_->SetMessageCallbackAddress(small), S_OK);
  EXPECT_EQ(zuq::g_callbackAddress, -5);
  // EnableCB and the EnableMessageCallback property drive one and the same mode flag.
  ASSERT_EQ(engine_->EnableCB(), S_OK);
  EXPECT_TRUE(zuq::g_callbackMode);
  ASSERT_EQ(engine_->put_EnableMessageCallback(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(zuq::g_callbackMode);
}

// Checks that these members work directly on the engine's atomics, which lets them be used while
// another thread is in the middle of a turn.
TEST_F(ObjectTest, ForceReturnAndTheActiveFlagAreTheSharedAtomics) {
  ASSERT_EQ(engine_->ForceReturn(), S_OK);
  EXPECT_TRUE(zuq::g_forceReturn.load());
  zuq::g_engineActive = true;
  VARIANT_BOOL v = 0;
  ASSERT_EQ(engine_->get_IsZUQActive(&v), S_OK);
  EXPECT_EQ(v, VARIANT_TRUE);
}

}  // namespace

namespace {

// Loading must do more than store the text: the parsed forms have to follow it. The memory's two
// paragraphs become two statements, and the trivial words become a list as well as the raw string.
TEST_F(ObjectTest, LoadingMembersHandTheTextsToTheEngineLoaders) {
  Bstr memory = Bstr::FromUtf8("I like tea.\r\n\r\nYou are kind.\r\n");
  BSTR m = memory.get();
  ASSERT_EQ(engine_->LoadZUQMemory(&m), S_OK);
  EXPECT_EQ(zuq::g_memory, "I like tea.\r\n\r\nYou are kind.\r\n");
  EXPECT_EQ(zuq::g_memoryStatements.size(), 2u);

  Bstr trivials = Bstr::FromUtf8("the\r\na\r\n");
  BSTR t = trivials.get();
  ASSERT_EQ(engine_->SetTrivialsLevel2(&t), S_OK);
  EXPECT_EQ(zuq::g_trivString2, "the\r\na\r\n");
  EXPECT_EQ(zuq::TrivialWordList(2).front(), "the");

  const std::string dump = std::string(VEXA_BINARY_DIR) + "/testhome/engine_values.txt";
  // A dump left by an earlier run would satisfy the existence check, so it goes first.
  std::remove(dump.c_str());
  Bstr path = Bstr::FromUtf8(dump);
  ASSERT_EQ(engine_->SaveEngineValueToFile(path.get()), S_OK);
  EXPECT_TRUE(vexa::FileExists(dump));
  std::remove(dump.c_str());
}

}  // namespace
