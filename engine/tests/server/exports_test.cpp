/*
 * Exercises the engine's exported functions the way a host program calls them, with numbers passed
 * by pointer, texts as char pointers and results written into a buffer the caller owns. Each test
 * puts a value in through an export or straight into the engine's global state, then reads it back
 * by the other way and compares. Since that state is shared by the whole process, the fixture
 * resets it before each test. Null arguments, leftover buffer contents and bytes past the result
 * are checked beside the plain cases. A derived fixture adds a temporary directory for the exports
 * that save and load files.
 */
#include "server/exports.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/hooks.h"
#include "base/textfile.h"
#include "core/state.h"
#include "server/loaders.h"

namespace zuq {
namespace {

// Ends the memory text that GetMemoryString hands out, and is 39 bytes long. GetMemoryLength
// counts it too, although g_memory itself does not hold it.
const Text kTrailer = "\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n";

// A caller's buffer: room to spare, filled with a canary so that a write past
// the result's terminating zero shows.
struct Buffer {
  // The size must exceed the length of the start text, because the copy below takes its
  // terminating zero along and checks no bounds. An empty start still puts a zero in byte 0, so
  // text() has an end to stop at before any export has written.
  explicit Buffer(std::size_t size = 4096, const std::string& start = "") : bytes(size, '~') {
    std::memcpy(bytes.data(), start.c_str(), start.size() + 1);
  }
  char* data() { return bytes.data(); }
  std::string text() const { return std::string(bytes.data()); }
  // Bytes after the terminating zero of the result that were written to.
  std::size_t touchedAfterResult() const {
    // Bytes left over from the start text count as touched as well, so a count of zero can be
    // expected only when the result is at least as long as the start text was.
    std::size_t touched = 0;
    for (std::size_t i = std::strlen(bytes.data()) + 1; i < bytes.size(); ++i) touched += bytes[i] != '~';
    return touched;
  }
  std::vector<char> bytes;
};

// The exports take a writable char pointer, so a literal will not do. The pointer leads into the
// caller's string, which must outlive the call; the non-const reference keeps temporaries out.
char* Arg(std::string& text) { return text.data(); }

// One of the engine's texts, plain or versioned, for tables of cases.
struct TextRef {
  // The constructors are implicit so that a table row can simply say &g_botName. Each sets one of
  // the two pointers, and the operators below pick their branch by whether plain is null.
  TextRef(Text* text) : plain(text) {}
  TextRef(VersionedText* text) : versioned(text) {}
  // Writes to the engine's text, not to this reference, which is why it can be const and be used
  // through the const rows of a table.
  void operator=(const Text& value) const {
    if (plain)
      *plain = value;
    else
      *versioned = value;
  }
  const Text& operator*() const { return plain ? *plain : versioned->str(); }
  Text* plain = nullptr;
  VersionedText* versioned = nullptr;
};

class Exports : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
  // A presenter set by a test may hold references to that test's local variables, so it must not
  // stay installed once the test is over.
  void TearDown() override {
    vexa::SetMessageBoxPresenter({});
    vexa::SetMessagePump({});
  }
};

TEST_F(Exports, NumberSettersStoreTheValueReadThroughThePointer) {
  struct Case {
    const char* name;
    void (*set)(short*);
    // One return type serves globals of different number types: a double holds every 16-bit value
    // exactly, so the comparison loses nothing.
    std::function<double()> stored;
  } cases[] = {
      {"ChangeMinimumRelevance", ::ChangeMinimumRelevance, [] { return g_minimumRelevanceExport; }},
      {"ChangeQuestionFrequencyValue", ::ChangeQuestionFrequencyValue, [] { return g_questionFrequency; }},
      {"ChangeRelatedWordValue", ::ChangeRelatedWordValue, [] { return g_relatedWordValue; }},
      {"ChangeSameWordValue", ::ChangeSameWordValue, [] { return g_sameWordValue; }},
      {"ChangeScopeValue", ::ChangeScopeValue, [] { return g_scope; }},
      {"SetEgoValue", ::SetEgoValue, [] { return g_egoValue; }},
      {"SetHornyValue", ::SetHornyValue, [] { return g_libidoValue; }},
      {"SetLoveValue", ::SetLoveValue, [] { return g_loveValue; }},
      {"SetWW3Multiplier", ::SetWW3Multiplier, [] { return g_wordWeightsMultiplier; }},
      {"SetIdea1Value", ::SetIdea1Value, [] { return g_ideaValue[0]; }},
      {"SetIdea2Value", ::SetIdea2Value, [] { return g_ideaValue[1]; }},
      {"SetIdea3Value", ::SetIdea3Value, [] { return g_ideaValue[2]; }},
      {"SetIdea4Value", ::SetIdea4Value, [] { return g_ideaValue[3]; }},
      {"SetIdea5Value", ::SetIdea5Value, [] { return g_ideaValue[4]; }},
      {"SetIdea6Value", ::SetIdea6Value, [] { return g_ideaValue[5]; }},
      {"SetIdea7Value", ::SetIdea7Value, [] { return g_ideaValue[6]; }},
      {"SetIdea8Value", ::SetIdea8Value, [] { return g_ideaValue[7]; }},
      {"SetIdea9Value", ::SetIdea9Value, [] { return g_ideaValue[8]; }},
      {"SetIdea10Value", ::SetIdea10Value, [] { return g_ideaValue[9]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 1234 has to stay last, since the null call after the loop is checked against the value
    // stored here. -32768 is the lowest value a short can hold.
    for (short value : {short{-32768}, short{-7}, short{1234}}) {
      short v = value;
      c.set(&v);
      EXPECT_EQ(c.stored(), value);
    }
    c.set(nullptr);  // nothing to read: nothing changes
    EXPECT_EQ(c.stored(), 1234);
  }
  // The search keeps its own minimum; only the saved settings see the export's.
  EXPECT_EQ(g_minimumRelevance, 0);
}

TEST_F(Exports, RelevanceTypeKeepsTheLowSixteenBits) {
  // What is stored is the low 16 bits read as a signed number: 70000 - 65536 = 4464, and 40000,
  // being above 32767, becomes 40000 - 65536 = -25536.
  for (auto [given, stored] : {std::pair{70000, 4464}, {-1, -1}, {40000, -25536}, {12, 12}}) {
    int v = given;
    ::SetRelType(&v);
    EXPECT_EQ(g_relevanceType, stored) << given;
  }
}

TEST_F(Exports, IdeaTextsKeepTheirLetterCase) {
  void (*const setters[])(char*) = {::SetIdea1Text, ::SetIdea2Text, ::SetIdea3Text, ::SetIdea4Text, ::SetIdea5Text,
                                    ::SetIdea6Text, ::SetIdea7Text, ::SetIdea8Text, ::SetIdea9Text, ::SetIdea10Text};
  for (int k = 0; k < kIdeas; ++k) {
    // This string is gone at the end of each pass, so the check after the loop also needs the
    // engine to have kept its own copy.
    std::string text = "Cats " + std::to_string(k + 1);
    setters[k](Arg(text));
  }
  // Checked only after all the setters have run, so that one writing into another idea's slot is
  // noticed.
  for (int k = 0; k < kIdeas; ++k) EXPECT_EQ(g_ideaText[k], "Cats " + std::to_string(k + 1));
  ::SetIdea3Text(nullptr);
  // A null text empties the idea, whereas a null number leaves the stored value as it was.
  EXPECT_EQ(g_ideaText[2], "");
}

TEST_F(Exports, IndependenceReadsBackEveryWholeValue) {
  // The setter turns the value into theme multipliers in tenths, 5 giving 0.5, and the getter has
  // to work back from those. Most tenths are not exact in binary, so a getter that cut off instead
  // of rounding could come out one too low.
  for (short x = -5; x <= 20; ++x) {
    short v = x;
    ::SetIndependence(&v);
    EXPECT_EQ(::GetIndependence(), x);
  }
  short five = 5;
  ::SetIndependence(&five);
  EXPECT_DOUBLE_EQ(g_themeMultiplier, 0.5);
  EXPECT_EQ(g_themeMultiplier2, 0);
}

// The stored word and the exchanged code differ: "Long" goes with "long" and "Short" with "shrt".
// An exact code selects its word, a text that merely contains a code changes nothing, and anything
// else, null and empty included, selects "Short". The getter writes only for the two known words,
// so "Other" leaves the buffer as it was.
TEST_F(Exports, MemoryTypeTakesOnlyTheExactCodes) {
  struct Case {
    const char* before;
    const char* given;  // nullptr: a null argument
    const char* after;
    const char* read;  // what GetMemoryType writes ("=" : the buffer is left alone)
  } cases[] = {
      {"Short", "long", "Long", "long"},   {"Long", "shrt", "Short", "shrt"},
      {"Long", "Long", "Short", "shrt"},   // letter case counts: neither code appears
      {"Long", "xlongx", "Long", "long"},  // holds a code without being it: unchanged
      {"Short", "shrtx", "Short", "shrt"}, {"Long", "", "Short", "shrt"},
      {"Long", nullptr, "Short", "shrt"},  {"Other", "xlongx", "Other", "="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " <- " + (c.given ? c.given : "null"));
    g_memoryType = c.before;
    std::string given = c.given ? c.given : "";
    ::SetMemoryType(c.given ? Arg(given) : nullptr);
    EXPECT_EQ(g_memoryType, c.after);
    Buffer buffer(16, "=");
    ::GetMemoryType(buffer.data());
    EXPECT_EQ(buffer.text(), c.read);
    EXPECT_EQ(buffer.touchedAfterResult(), 0u);
  }
}

TEST_F(Exports, SwitchesAndLearningFlags) {
  ::WordWeightsEnable();
  EXPECT_TRUE(::WordWeightsEnabled());
  EXPECT_TRUE(g_wordWeightsEnabled);
  ::WordWeightsDisable();
  EXPECT_FALSE(::WordWeightsEnabled());
  ::LearningEnable();
  EXPECT_TRUE(g_learningEnabled);
  ::LearningDisable();
  EXPECT_FALSE(g_learningEnabled);
}

TEST_F(Exports, TextGettersCopyExactlyTheTextAndItsZero) {
  struct Case {
    const char* name;
    void (*get)(char*);
    TextRef source;
    // Null where the table has no length export to pair with the getter.
    int (*length)();
  } cases[] = {
      {"GetBotsName", ::GetBotsName, &g_botName, ::GetBotsNameLength},
      {"GetDT2String", ::GetDT2String, &g_matchWords, ::GetDT2Length},
      {"GetDT3String", ::GetDT3String, &g_wordWeights, ::GetDT3Length},
      {"GetDT3ParseResult", ::GetDT3ParseResult, &g_dt3ParseResult, ::GetDT3ParseResultLength},
      {"GetFinalOutMessage", ::GetFinalOutMessage, &g_finalOutMessage, nullptr},
      {"GetLastRawInMessages", ::GetLastRawInMessages, &g_lastRawInMessages, nullptr},
      {"GetLastRawOutMessages", ::GetLastRawOutMessages, &g_lastRawOutMessages, nullptr},
      {"GetRawOutMessage", ::GetRawOutMessage, &g_rawOutMessage, nullptr},
      {"GetMemoryStringDirect", ::GetMemoryStringDirect, &g_memory, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first value is 12 bytes long, with each accented letter a single byte, so the length
    // exports must count bytes. The empty value shows that the terminating zero is written even
    // when there is nothing else to copy.
    for (const Text& value : {Text("Vexa \xE9t\xE9\r\n\r\n"), Text()}) {
      c.source = value;
      // The old contents are longer than either value, so a getter that forgot the terminating
      // zero would leave some of them showing behind the result.
      Buffer buffer(64, "previous contents, longer than the result");
      c.get(buffer.data());
      EXPECT_EQ(buffer.text(), value);
      EXPECT_EQ(buffer.bytes[value.size()], '\0');
      if (c.length) {
        EXPECT_EQ(c.length(), static_cast<int>(value.size()));
      }
    }
    c.get(nullptr);  // no buffer: nothing is written
  }
}

TEST_F(Exports, UserNameIsSharedByPointer) {
  std::string name = "Ann";
  ::SetUsersName(Arg(name));
  EXPECT_EQ(::GetUsersNameLength(), 3);
  EXPECT_STREQ(::GetUsersName(), "Ann");
  // The getter returns the engine's own storage instead of filling a buffer, so the pointer is
  // good only until the name is next changed.
  EXPECT_EQ(::GetUsersName(), g_usersName.c_str());
}

TEST_F(Exports, RecordNumberAndStatementBuffer) {
  for (auto [count, text] : {std::pair{0, "0"}, {42, "42"}, {-3, "-3"}}) {
    g_recordCounter = count;
    Buffer buffer(32);
    ::GetRecNumber(buffer.data());
    EXPECT_EQ(buffer.text(), text);
    EXPECT_EQ(buffer.touchedAfterResult(), 0u);
  }
  Buffer buffer(8, "abcdef");
  ::GetStatementBuffer(buffer.data());
  EXPECT_EQ(buffer.text(), "");
  EXPECT_EQ(buffer.bytes[0], '\0');
  // touchedAfterResult() would count the six leftover bytes here, so they are compared directly.
  // The explicit length 6 keeps the old terminating zero in the expected string, which would
  // otherwise end at "bcdef".
  EXPECT_EQ(std::string(buffer.bytes.data() + 1, 6), std::string("bcdef\0", 6));  // only the zero went in
}

TEST_F(Exports, MemoryStringNormalisesTheStoredMemoryAndAddsTheTrailer) {
  g_memory = "a\r\rb\n\nc\r\n\r\nd";
  // The announced size must already be that of the normalised text, as a caller sizes its buffer
  // by it. The 12 stored bytes grow to 16, since the CR CR and the LF LF each become CR LF CR LF;
  // with the trailer that makes 55, not 51.
  const int announced = ::GetMemoryLength();
  EXPECT_EQ(g_memory, "a\r\rb\n\nc\r\n\r\nd");  // asking for the size changes nothing

  Buffer buffer;
  ::GetMemoryString(buffer.data());
  EXPECT_EQ(buffer.text(), "a\r\n\r\nb\r\n\r\nc\r\n\r\nd" + kTrailer);
  EXPECT_EQ(announced, static_cast<int>(buffer.text().size()));
  EXPECT_EQ(buffer.touchedAfterResult(), 0u);

  // Unlike the interface's read, the normalised form stays in the engine.
  Buffer direct;
  ::GetMemoryStringDirect(direct.data());
  EXPECT_EQ(direct.text(), "a\r\n\r\nb\r\n\r\nc\r\n\r\nd");
  EXPECT_EQ(::GetMemoryLength(), static_cast<int>(g_memory.size() + kTrailer.size()));
}

TEST_F(Exports, TextServicesWriteTheirResultBackIntoTheBuffer) {
  Buffer fixed(64, "I are here");
  ::FixPronouns(fixed.data());
  EXPECT_EQ(fixed.text(), "I am here");

  // The export's chain is shorter than the interface's (no grammar fixes),
  // and its one switch gives the verbs their new persons all the same.
  Buffer switched(64, "I think you are right");
  ::SwitchYouMe(switched.data());
  EXPECT_EQ(switched.text(), "You think I am right.");
  // Input and result are both 21 characters long, so nothing of the input is left behind the new
  // terminating zero to be counted.
  EXPECT_EQ(switched.touchedAfterResult(), 0u);

  // Each entry is a word, the byte 0xD7, its codes and a line end. A word without an entry gives
  // an empty result rather than leaving the word in the buffer.
  g_mobyDictionary = "first\xD7N\r\nlike\xD7Vt\r\nrun\xD7V\r\n";
  Buffer word(64, "like");
  ::GetWordFlagsMOBY(word.data());
  EXPECT_EQ(word.text(), "Vt");
  Buffer unknown(64, "zebra");
  ::GetWordFlagsMOBY(unknown.data());
  EXPECT_EQ(unknown.text(), "");

  ::FixPronouns(nullptr);
  ::SwitchYouMe(nullptr);
  ::GetWordFlagsMOBY(nullptr);
}

TEST_F(Exports, PartOfSpeechListingGivesTheParagraphsLastFirstInTheCompanionsVoice) {
  // Codes are looked up in lower case; the closing ". " token has none but
  // still adds its blank. The swap and the switch undo each other here, as on
  // every memory statement the turn speaks.
  g_mobyDictionary = "-\xD7-\r\ni\xD7P\r\nyou\xD7P\r\nlike\xD7Vt\r\nme\xD7P\r\ncats\xD7N\r\npurr\xD7V\r\n";
  // The use counter "#[4]#" must not reach the listing, and the empty lines around the statements
  // must not produce lines of their own.
  g_memory = "\r\n\r\nI like you\r\n\r\ncats purr #[4]#\r\n\r\n";
  // Both memory texts hold the same statements, so this test does not settle which of them the
  // listing reads.
  g_combinedMemory = g_memory;
  Buffer buffer;
  ::GetWordFlagsMOBYB(buffer.data());
  EXPECT_EQ(buffer.text(),
            "N V   # Cats purr.%\r\n"
            "P Vt P   # I like you.%\r\n");
  EXPECT_EQ(buffer.touchedAfterResult(), 0u);

  g_memory.clear();
  g_combinedMemory.clear();
  Buffer empty(16, "old");
  ::GetWordFlagsMOBYB(empty.data());
  EXPECT_EQ(empty.text(), "");
}

TEST_F(Exports, ReplacingARememberedStatementReplacesItsWholeLine) {
  struct Case {
    const char* name;
    void (*replace)(char*);
    Text* remembered;
  } twins[] = {
      {"ReplacePrevOutMessage", ::ReplacePrevOutMessage, &g_prevOutMessage},
      {"ReplacePrevPrevOutMessage", ::ReplacePrevPrevOutMessage, &g_prevPrevOutMessage},
      {"ReplacePrevPrevPrevOutMessage", ::ReplacePrevPrevPrevOutMessage, &g_prevPrevPrevOutMessage},
  };
  struct Step {
    const char* memory;
    const char* remembered;
    const char* replacement;
    const char* after;
  } steps[] = {
      // The use counter after the statement goes with it; every copy of the
      // line, in any letter case, is replaced.
      {"\r\nA b\r\nI like tea #[3]#\r\nC d\r\ni LIKE TEA #[3]#\r\n", "I like tea", "I love tea",
       "\r\nA b\r\nI love tea\r\nC d\r\nI love tea\r\n"},
      // The last line, with no line end after it.
      {"\r\nA b\r\n\r\nI like tea #[3]#", "I like tea", "New", "\r\nA b\r\n\r\nNew"},
      // An empty text leaves an empty line.
      {"\r\nA b\r\nI like tea\r\nC d", "I like tea", "", "\r\nA b\r\n\r\nC d"},
      // Not after a line end, not there, or too short to look for.
      {"I like tea\r\nC d", "I like tea", "New", "I like tea\r\nC d"},
      {"\r\nA b\r\nC d", "I like tea", "New", "\r\nA b\r\nC d"},
      {"\r\nA b\r\nC d", "A", "New", "\r\nA b\r\nC d"},
  };
  for (const Case& twin : twins) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(twin.name) + ": " + step.memory);
      // SetUp runs once for the whole test, so each pair of export and step needs a reset of its
      // own.
      ResetEngineState();
      g_memory = step.memory;
      *twin.remembered = step.remembered;
      std::string replacement = step.replacement;
      twin.replace(Arg(replacement));
      EXPECT_EQ(g_memory, step.after);
      // Only the memory changes. The remembered text keeps the old wording, so after the first
      // step a second call would no longer find its line.
      EXPECT_EQ(*twin.remembered, step.remembered);
    }
  }
}

TEST_F(Exports, DirectMemoryEdits) {
  g_memoryStatements = {"kept"};
  std::string text = "a\r\rb\r\r\rc";
  ::LoadMemoryDirect(Arg(text));
  // Pairs of CRs are taken from the left, each becoming one CR LF: the three CRs after "b" give CR
  // LF and a single CR left over.
  EXPECT_EQ(g_memory, "a\r\nb\r\n\rc");
  // LoadMemoryDirect sets the text alone. The statement list follows only with LoadMemory, as
  // checked further down.
  EXPECT_EQ(g_memoryStatements, TextList{"kept"});

  g_memory = "\r\nI like Tea\r\nyou LIKE tea too\r\n";
  std::string oldText = "like tea", newText = "drink coffee";
  ::ReplaceMemorySentence(Arg(oldText), Arg(newText));
  // Every occurrence is replaced, in any letter case and in the middle of a line, unlike the
  // remembered-statement exports, which replace whole lines.
  EXPECT_EQ(g_memory, "\r\nI drink coffee\r\nyou drink coffee too\r\n");

  text = "one\r\n\r\ntwo\r\n";
  ::LoadMemory(Arg(text));
  EXPECT_EQ(g_memoryStatements, (TextList{"one", "two"}));

  for (auto [load, target] :
       {std::pair<void (*)(char*), TextRef>{&::LoadDT3, &g_ww3Words}, {&::LoadDictionary, &g_mobyDictionary}}) {
    text = "x\r\ny\r\n";
    load(Arg(text));
    EXPECT_EQ(*target, "x\r\ny\r\n");
    // Null counts as an empty text here: it clears what was loaded before.
    load(nullptr);
    EXPECT_EQ(*target, "");
  }
}

TEST_F(Exports, TrivialWordSettersKeepTheTextAndFillTheList) {
  // The lists outlive ResetEngineState; level 3 is the one other tests of
  // this program only ever write before they read.
  std::string words = "a\r\nthe\r\n";
  ::SetTrivs3(Arg(words));
  EXPECT_EQ(g_trivString3, "a\r\nthe\r\n");
  EXPECT_EQ(TrivialWordList(3)[0], "a");
  EXPECT_EQ(TrivialWordList(3)[1], "the");

  std::string others = "of\r\n";
  ::LoadTrivials(Arg(others), 3);
  EXPECT_EQ(TrivialWordList(3)[0], "of");
  EXPECT_EQ(g_trivString3, "a\r\nthe\r\n");  // the list text the search uses stays
}

class ExportFiles : public Exports {
 protected:
  void SetUp() override {
    Exports::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "exports_test_XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so the pattern has to be a writable
    // string, and it holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    Exports::TearDown();
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(ExportFiles, SavedSettingsCarryTheExportsMinimumRelevance) {
  short minimum = 37;
  ::ChangeMinimumRelevance(&minimum);
  std::string path = Path("engine.set");
  ::SaveVexaSettings(Arg(path));
  // The two settings exports are not symmetrical: saving takes a path, while loading takes the
  // text of the settings. The test therefore reads the file itself in between.
  std::string text = vexa::ReadWholeFileOr(path);
  EXPECT_EQ(text.rfind("MinimumRel=37\r\n", 0), 0u) << text;

  ::LoadVexaSettings(Arg(text));
  EXPECT_EQ(g_minimumRelevance, 37);
}

TEST_F(ExportFiles, PersonalityRoundTripAndMissingPaths) {
  g_memory = "A\r\n\r\nB\r\n";
  g_matchWords = "%a{|b|\r\n";
  g_wordWeights = "a-b 3\r\n";
  std::string memory = Path("p.mem"), related = Path("p.dt2"), weights = Path("p.dt3");
  ::SaveVexaPersonality(Arg(memory), Arg(related), Arg(weights));
  EXPECT_FALSE(vexa::ReadWholeFileOr(memory).empty());

  ResetEngineState();
  std::vector<std::string> boxes;
  vexa::SetMessageBoxPresenter([&](const std::string&, const std::string& text, int) {
    boxes.push_back(text);
    return vexa::kIdOk;
  });
  ::LoadVexaPersonality(Arg(memory), nullptr, Arg(weights));
  EXPECT_EQ(boxes, std::vector<std::string>{"DT2 file does not exist"});
  // The memory path was good, yet nothing of it was stored: the missing second path stops the load
  // before the memory is touched.
  EXPECT_EQ(g_memory, "");

  ::LoadVexaPersonality(Arg(memory), Arg(related), Arg(weights));
  EXPECT_EQ(boxes.size(), 1u);
  // Only the beginning is compared, because loading gives the memory a different ending from the
  // one that was saved. The related words are searched for below since they too gain line ends on
  // the way.
  EXPECT_EQ(g_memory.substr(0, 6), "A\r\n\r\nB");
  EXPECT_NE(g_matchWords.find("%a{|b|"), Text::npos);
}

TEST_F(Exports, SentenceLearningGoesThroughTheMemoryPriority) {
  g_memoryType = "Short";
  g_memory = "Old one\r\n\r\n";
  std::string sentence = "Cats are nice";
  ::AddSentenceToMemory(Arg(sentence));
  EXPECT_NE(g_memory.find("Cats are nice"), Text::npos);
  // Finding the old statement at position 0 shows that the new sentence went in behind it and
  // replaced nothing.
  EXPECT_EQ(g_memory.rfind("Old one", 0), 0u);
}

TEST_F(Exports, WordPairParseRunsAndReportsItsResult) {
  std::string memory = "red roses grow.\r\n\r\nred roses smell.\r\n\r\nred roses wilt.\r\n\r\nend.\r\n\r\n" + kTrailer;
  std::string trivials;
  ::StartDT3Parse(Arg(memory), Arg(trivials), nullptr);  // no level: no parse
  EXPECT_EQ(::GetDT3ParseResultLength(), 0);

  short level = 1;
  ::StartDT3Parse(Arg(memory), Arg(trivials), &level);
  Buffer result;
  ::GetDT3ParseResult(result.data());
  // "red roses" stands in three statements, so each of the two words is listed with the other as
  // its partner. "grow", "smell" and "wilt" occur once each and get no entry. The result is read
  // straight after the call, without waiting, and its 30 bytes include the closing empty line.
  EXPECT_EQ(result.text(), "%red{|roses|\r\n%roses{|red|\r\n\r\n");
  EXPECT_EQ(::GetDT3ParseResultLength(), static_cast<int>(result.text().size()));
  // After a finished parse this counter reads 1, not 0, so a caller waiting for zero would not see
  // it here.
  EXPECT_EQ(::GetDT3LeftToGo(), 1);
}

}  // namespace
}  // namespace zuq
