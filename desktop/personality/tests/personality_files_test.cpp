// Loading and saving a personality: what the engine and MemoryText receive
// from a raw memory text, which side files are read from where and what a
// missing one keeps, and the files the save writes.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "personality/InterestAlgy.h"
#include "personality/RADEzu.h"
#include "personality/SavePersonality.h"
#include "personality_fixture.h"
#include "shell/POptions.h"

using vexa::qt::Form;

class PersonalityFiles : public PersonalityTest {
 protected:
  // Passes the global itself, not a separate copy, so a test can also see what the load leaves in
  // the caller's text.
  void Load(QString raw) {
    PersonalityFileText = raw;
    LoadPersonalityFiles(PersonalityFileText);
  }
};

// The engine's copy and MemoryText start from the same raw text but follow different rules, so
// each case lists both results. A change to the clean-up of one must not leak into the other.
TEST_F(PersonalityFiles, MemoryTextAndTheEngineCopyAreNormalisedApart) {
  // A related-words file has to exist, or each load would raise the missing-file message.
  WriteData("Personalities\\Vexa.dt2", "\r\n\r\n");
  struct Case {
    const char* raw;
    const char* engine;
    const char* memory;
  };
  const Case cases[] = {
      // four line ends: the engine gets three, MemoryText two
      {"a\r\n\r\n\r\n\r\nb\r\n\r\n", "a\r\n\r\n\r\nb\r\n\r\n", "a\r\n\r\nb\r\n\r\n"},
      // a counter at a line's start goes; one after a statement stays
      {"x\r\n #[1]#Hi\r\n\r\nBye #[1]#\r\n\r\n", "x\r\nHi\r\n\r\nBye #[1]#\r\n\r\n",
       "x\r\nHi\r\n\r\nBye #[1]#\r\n\r\n"},
      // the trailer line is cut out of both
      {"entry\r\n\r\n\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n", "entry\r\n\r\n\r\n\r\n", "entry\r\n\r\n"},
      // a blank before a blank line goes from MemoryText only
      {"one \r\n\r\ntwo\r\n\r\n", "one \r\n\r\ntwo\r\n\r\n", "one\r\n\r\ntwo\r\n\r\n"},
      // a last entry without line ends gets its blank line
      {"a\r\nb", "a\r\nb", "a\r\nb\r\n\r\n"},
      // one character and line breaks: not cut back
      {"x\r\n", "x\r\n", "x\r\n"},
      {"\r\n\r\n", "\r\n\r\n", "\r\n\r\n"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Load(QString::fromLatin1(c.raw));
    EXPECT_EQ(engine.memory, QString::fromLatin1(c.engine)) << c.raw;
    EXPECT_EQ(MemoryText, QString::fromLatin1(c.memory)) << c.raw;
    EXPECT_EQ(PersonalityFileText, QString::fromLatin1(c.engine)) << "the caller's text is left as the engine got it";
  }
}

TEST_F(PersonalityFiles, ReadsTheSideFilesAndHandsThemOverInOrder) {
  WriteData("Personalities\\Vexa.dt2", "%cat{|dog|\r\n");
  WriteData("Personalities\\Vexa.dt3", "big-cat 2\r\n");
  WriteData("Personalities\\Vexa.lg1", "\r\nthe cat^sat on-1\r\n");
  // 2500 letters and two line ends make 2504 characters, shown as "2": whole thousands, rounded
  // down.
  Load(QString(2500, QLatin1Char('a')) + "\r\n\r\n");
  EXPECT_EQ(Form<POptions>().ShownMemoryThousands(), "2");
  EXPECT_EQ(RelatedWordsText, "%cat{|dog|\r\n");
  EXPECT_EQ(WordWeightsText, "big-cat 2\r\n");
  EXPECT_EQ(NLGTable1Text, "\r\nthe cat^sat on-1\r\n");
  // Absent second and third tables just become empty; unlike a missing DT2 file they raise no
  // message, as the last check confirms.
  EXPECT_EQ(NLGTable2Text, "");
  EXPECT_EQ(NLGTable3Text, "");
  // The filter leaves only the loading calls, so the order is checked without regard to other
  // engine calls. Weights and related words come before the memory.
  EXPECT_EQ(engine.calls.filter(QRegularExpression("^Load")),
            QStringList({"LoadWordWeightWords", "LoadMatchWords", "LoadZUQMemory"}));
  EXPECT_EQ(engine.matchWords, RelatedWordsText);
  EXPECT_EQ(engine.wordWeights, WordWeightsText);
  EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(PersonalityFiles, MissingSideFilesKeepWhatThePreviousPersonalityHad) {
  // These globals stand for what the previous personality left behind; no file is written for
  // "Ann", so whatever survives the load was kept, not read.
  RelatedWordsText = "%old{|words|\r\n";
  WordWeightsText = "old-weights 1\r\n";
  NLGTable2Text = "old table";
  PersonalityName = "Ann";
  Load("Hello.\r\n\r\n");
  // Asserted rather than expected, because the next line indexes the first box.
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "Personaltie's DT2 File is missing!");
  EXPECT_EQ(RelatedWordsText, "%old{|words|\r\n");
  // The kept related words are handed to the engine again, while the kept weights stay in the
  // global without a new engine call.
  EXPECT_EQ(engine.matchWords, "%old{|words|\r\n");
  EXPECT_EQ(WordWeightsText, "old-weights 1\r\n");
  EXPECT_FALSE(engine.calls.contains("LoadWordWeightWords"));
  EXPECT_EQ(NLGTable2Text, "") << "the tables are the personality's own";
  EXPECT_EQ(MemoryText, "Hello.\r\n\r\n");
}

TEST_F(PersonalityFiles, RelatedWordsFoundOnlyAtTheDriveRootAreSavedIntoThePersonalityFolder) {
  PersonalityName = "Ann";
  WriteData("C:\\Ann.dt2", "%sun{|moon|\r\n");
  Load("Hi.\r\n\r\n");
  EXPECT_EQ(RelatedWordsText, "%sun{|moon|\r\n");
  EXPECT_TRUE(dialogs.requests.empty());

  // The save reads the related words back from the engine, not from RelatedWordsText. The blank
  // line between the two entries is dropped and one line end is added after the last.
  engine.matchWordsOut = "%sun{|moon|\r\n\r\n%moon{|sun|\r\n";
  SavePersonality();
  EXPECT_EQ(ReadData("Personalities\\Ann.dt2"), "%sun{|moon|\r\n%moon{|sun|\r\n\r\n");
  // The memory file also gets one line end more than MemoryText holds.
  EXPECT_EQ(ReadData("Personalities\\Ann.mem"), "Hi.\r\n\r\n\r\n");
}

TEST_F(PersonalityFiles, SaveRepairsBareLineFeedsAndLeavesTheRelatedWordsWhenTheEngineHasNone) {
  WriteData("Personalities\\Vexa.dt2", "%keep{|me|\r\n");
  // Mixes three kinds of damage: a doubled line feed and a doubled carriage return each become a
  // single line end, and three full line ends shrink to two.
  MemoryText = "One.\n\nTwo.\r\rThree.\r\n\r\n\r\nFour.\r\n\r\n";
  SavePersonality();
  EXPECT_EQ(MemoryText, "One.\r\nTwo.\r\nThree.\r\n\r\nFour.\r\n\r\n");
  EXPECT_EQ(ReadData("Personalities\\Vexa.mem"), "One.\r\nTwo.\r\nThree.\r\n\r\nFour.\r\n\r\n\r\n");
  // The engine answers with an empty text here, and the save then leaves the file alone instead of
  // overwriting the words with nothing.
  EXPECT_EQ(ReadData("Personalities\\Vexa.dt2"), "%keep{|me|\r\n");
  EXPECT_EQ(RelatedWordsText, "");
}

TEST_F(PersonalityFiles, ASavedPersonalityLoadsBackTheSame) {
  WriteData("Personalities\\Vexa.dt2", "\r\n\r\n");
  Load("\r\n\r\nI love you.\r\n\r\nKiss.\r\n\r\n");
  MemoryText += "You are kind.\r\n\r\n";
  engine.matchWordsOut = "%kind{|nice|\r\n";
  SavePersonality();
  // Taken after the save, since saving tidies MemoryText itself.
  const QString saved = MemoryText;
  // The file's extra line end must be trimmed again on loading, or the memory would grow with each
  // save and load.
  Load(ReadData("Personalities\\Vexa.mem"));
  EXPECT_EQ(MemoryText, saved);
  // Related words are not trimmed on loading, so the line end added by the save shows up here.
  EXPECT_EQ(RelatedWordsText, "%kind{|nice|\r\n\r\n");
}

TEST_F(PersonalityFiles, TheSentenceGeneratorAndTheInterestsFollowThePersonality) {
  WriteData("Personalities\\Vexa.dt2", "\r\n\r\n");
  WriteData("Personalities\\Vexa.lg1", "\r\nthe cat^sat on-1\r\n");
  WriteData("Personalities\\Vexa.wfq", "#cat 3\r\n");
  Load("Hi.\r\n\r\n");
  EXPECT_EQ(Form<RADEzu>().Label3->text(), "RAD Ezu has been processed for this personality. Reprocess?");
  // The load updates the window's label without bringing the window up.
  EXPECT_FALSE(Form<RADEzu>().isVisible());
  EXPECT_EQ(WordFreqText, "#cat 3\r\n");

  PersonalityName = "Ann";
  WriteData("Personalities\\Ann.dt2", "\r\n\r\n");
  // The window already exists from the checks above, so this load has to refresh its label. Tables
  // and word frequencies without a file are emptied, so nothing of the first personality carries
  // over.
  Load("Hello.\r\n\r\n");
  EXPECT_EQ(Form<RADEzu>().Label3->text(), "Next Step: RAD Ezu needs to be processed.");
  EXPECT_EQ(NLGTable1Text, "");
  EXPECT_EQ(WordFreqText, "");
}
