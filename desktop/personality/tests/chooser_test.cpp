// The personality chooser (list, load, notes, auto-save interval and timer)
// and the creation of a new personality.
#include <gtest/gtest.h>

#include "common/SettingsFile.h"
#include "personality/LoadPersonality.h"
#include "personality/NewPers.h"
#include "personality_fixture.h"
#include "shell/MainInterface.h"
#include "state/AppFlags.h"

using vexa::qt::Form;

// Gives each test the same start: an interval of 2 minutes, a counter at 0 and no note, set before
// a test opens the chooser.
class Chooser : public PersonalityTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the values below are the ones that stand.
    PersonalityTest::SetUp();
    AutosaveMinutes = 2;
    AutosaveCounter = 0;
    PersonalityNote.clear();
  }
  // Returns void because ASSERT_EQ needs it; a failed assertion leaves this helper, not the test
  // that called it.
  static void Select(LoadPersonality& w, const QString& name) {
    const auto found = w.List1->findItems(name, Qt::MatchExactly);
    // Exactly one match: this catches a name listed twice as well as a missing one.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    w.List1->setCurrentItem(found[0]);
  }
};

// With an interval of 2 the file appears in minutes 3, 6 and 9, so a save falls on the tick after
// the interval has run out.
TEST_F(Chooser, AutoSavesEveryIntervalPlusOneMinutes) {
  MemoryText = "Saved.\r\n\r\n";
  LoadPersonality& w = Form<LoadPersonality>();
  // Creating the form is enough to start the timer; it has not been shown yet.
  EXPECT_TRUE(w.SavePersonalityTimer.Enabled());
  EXPECT_TRUE(UserBusy);
  EXPECT_FALSE(w.isVisible());
  QList<int> savedAt;
  for (int minute = 1; minute <= 9; ++minute) {
    // Moves the test clock by a minute, so nine minutes pass without waiting.
    clock.Advance(60000);
    if (DataExists("Personalities\\Vexa.mem")) {
      savedAt << minute;
      // Removed after each sighting, so that the next one proves a new save.
      QFile::remove(AppFile("Personalities\\Vexa.mem"));
    }
  }
  EXPECT_EQ(savedAt, QList<int>({3, 6, 9}));

  // Shown, closed by the user, opened again: the saving goes on throughout.
  WriteData("Personalities\\Ann.mem", "Hello.\r\n\r\n");
  w.show();
  w.close();
  // Carries out a pending deletion at once. Without it a window about to be deleted could still
  // pass the checks below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(UserBusy);
  EXPECT_FALSE(w.isVisible());
  // The same object, not one made anew: its timer and counter have gone on.
  ASSERT_EQ(vexa::qt::FormRegistry::IfLoaded<LoadPersonality>(), &w);
  // The last save was in minute 9, so three more minutes hold exactly one full round.
  clock.Advance(3 * 60000);
  EXPECT_TRUE(DataExists("Personalities\\Vexa.mem")) << "saved with the window closed";
  QFile::remove(AppFile("Personalities\\Vexa.mem"));
  w.show();
  EXPECT_TRUE(UserBusy);
  // One entry after two showings: the list is emptied before it is filled, not added to.
  EXPECT_EQ(w.List1->findItems("Ann", Qt::MatchExactly).size(), 1) << "opened again, the list is read anew";
  clock.Advance(3 * 60000);
  EXPECT_TRUE(DataExists("Personalities\\Vexa.mem"));

  // Only the end of the program unloads the window, and its timer with it.
  AppExiting = true;
  EXPECT_TRUE(vexa::qt::FormRegistry::Unload(&w));
  // Runs the deferred deletion, so the registry is asked after the window is really gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<LoadPersonality>());
}

// Typing sets the interval at once, with no button to confirm it. Text that gives no usable number
// falls back to 2.
TEST_F(Chooser, IntervalBoxReadsA16BitWholeNumberElseTwo) {
  LoadPersonality& w = Form<LoadPersonality>();
  EXPECT_EQ(w.Text2->text(), "2");
  struct Case {
    const char* typed;
    const char* shown;
    short minutes;
  };
  // "2.6" rounds to 3 and "2.5" to the even 2. 40000 lies above the 16-bit limit of 32767, so box
  // and value both return to 2, while an emptied box stays empty and just the value becomes 2.
  const Case cases[] = {{"7", "7", 7},     {"abc", "2", 2},   {"", "", 2},     {"2.6", "2.6", 3},
                        {"2.5", "2.5", 2}, {"40000", "2", 2}, {"-1", "-1", -1}};
  for (const Case& c : cases) {
    // A value no case expects, so a change that is ignored cannot pass.
    AutosaveMinutes = 99;
    w.Text2->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Text2->text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(AutosaveMinutes, c.minutes) << c.typed;
  }
}

TEST_F(Chooser, ListsEveryMemoryFileAndShowsNotesAsOneLine) {
  WriteData("Personalities\\Vexa.mem", "Hi.\r\n\r\n");
  WriteData("Personalities\\Ann.mem", "Hello.\r\n\r\n");
  // A name that goes on after ".mem" is listed too, with its last extension taken off: "Old.mem".
  WriteData("Personalities\\Old.mem.bak", "x");
  WriteData("Personalities\\Ann.not", "likes\r\ncats\r\n");
  WriteData("Personalities\\Vexa.not", "the first one\r\n");
  LoadPersonality& w = Form<LoadPersonality>();
  QStringList listed;
  for (int i = 0; i < w.List1->count(); ++i) listed << w.List1->item(i)->text();
  EXPECT_EQ(listed, QStringList({"Ann", "Old.mem", "Vexa"}));
  EXPECT_EQ(w.Label1->text(), "Vexa");
  // Vexa's note, though Ann is the first row: the box follows the loaded personality until a row
  // is picked.
  EXPECT_EQ(w.Text1->toPlainText(), "the first one");

  Select(w, "Ann");
  // The line ends are dropped with nothing in their place, so "likes" and "cats" run together.
  EXPECT_EQ(w.Text1->toPlainText(), "likescats");
  Select(w, "Old.mem");
  EXPECT_EQ(w.Text1->toPlainText(), "") << "no note file: the box stays emptied";

  // The note shown is saved as the note of the personality it belongs to,
  // never over the loaded one's.
  Select(w, "Ann");
  w.Text1->setPlainText("likes cats and dogs");
  // Answers the next message box, so no dialog waits for a user.
  dialogs.boxAnswers = {vexa::kIdYes};
  w.Image2_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Do you want to save the note for Ann Personality?");
  EXPECT_EQ(dialogs.Of("box").back().caption, "Save Note?");
  EXPECT_EQ(ReadData("Personalities\\Ann.not"), "likes cats and dogs\r\n");
  // Vexa is the loaded personality, so this shows that the picked row decides the file.
  EXPECT_EQ(ReadData("Personalities\\Vexa.not"), "the first one\r\n");
  // On No the changed text stays in the box and the file keeps what the Yes before wrote.
  dialogs.boxAnswers = {vexa::kIdNo};
  w.Text1->setPlainText("changed");
  w.Image2_Click();
  EXPECT_EQ(ReadData("Personalities\\Ann.not"), "likes cats and dogs\r\n");
}

// The box and the personality it belongs to must change together. If one moved alone, a Yes would
// write one personality's note into another's file.
TEST_F(Chooser, OpeningOrRefillingTheListKeepsTheLoadedPersonalitysNote) {
  // Ann is listed first and Bea (no note) second; Vexa is loaded.
  WriteData("Personalities\\Vexa.mem", "Hi.\r\n\r\n");
  WriteData("Personalities\\Ann.mem", "Hello.\r\n\r\n");
  WriteData("Personalities\\Bea.mem", "Hey.\r\n\r\n");
  WriteData("Personalities\\Ann.not", "likes cats\r\n");
  WriteData("Personalities\\Vexa.not", "the first one\r\n");
  LoadPersonality& w = Form<LoadPersonality>();
  w.show();
  // Taking the focus, the list makes its first row current by itself.
  QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
  // Sent by hand, so the test does not depend on the window really getting the focus.
  QCoreApplication::sendEvent(w.List1, &focus);
  // Checks the premise: Ann's row has become current without being picked.
  ASSERT_EQ(w.List1->currentRow(), 0);
  EXPECT_EQ(w.Text1->toPlainText(), "the first one");
  dialogs.boxAnswers = {vexa::kIdYes};
  w.Image2_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Do you want to save the note for Vexa Personality?");
  EXPECT_EQ(ReadData("Personalities\\Vexa.not"), "the first one\r\n");

  // A refill (a personality made from a text, a new one) shows the loaded
  // personality's note again, whichever row was picked before.
  for (const char* picked : {"Ann", "Bea"}) {
    ClickListRow(w.List1, picked);
    w.FillList();
    EXPECT_EQ(w.Text1->toPlainText(), "the first one") << picked;
    // No row stays selected, so none points to a personality other than the one whose note is
    // shown.
    EXPECT_TRUE(w.List1->selectedItems().isEmpty()) << picked;
    dialogs.boxAnswers = {vexa::kIdYes};
    w.Image2_Click();
    EXPECT_EQ(ReadData("Personalities\\Vexa.not"), "the first one\r\n") << picked;
  }
}

TEST_F(Chooser, ClickingAPersonalityShowsItsNote) {
  WriteData("Personalities\\Vexa.mem", "Hi.\r\n\r\n");
  WriteData("Personalities\\Ann.mem", "Hello.\r\n\r\n");
  WriteData("Personalities\\Ann.not", "likes cats\r\n");
  WriteData("Personalities\\Vexa.not", "the first one\r\n");
  LoadPersonality& w = Form<LoadPersonality>();
  w.show();
  ClickListRow(w.List1, "Ann");
  EXPECT_EQ(w.Text1->toPlainText(), "likes cats");
  // Back to the loaded personality: its own row brings its note back as any other row would.
  ClickListRow(w.List1, "Vexa");
  EXPECT_EQ(w.Text1->toPlainText(), "the first one");
}

// Follows one load through its three ends: nothing picked, No, and Yes. The first two leave the
// loaded personality and the timer as they were.
TEST_F(Chooser, LoadingSavesTheCurrentPersonalityFirstAndOnlyOnYes) {
  WriteData("Personalities\\Ann.mem", "Hello.\r\n\r\n");
  WriteData("Personalities\\Ann.dt2", "%sun{|moon|\r\n");
  WriteData("Personalities\\Ann.not", "Ann's note");
  MemoryText = "Vexa's memory.\r\n\r\n";
  // One tick short of a save. The No below must keep this value, and the finished load sets it to
  // 0.
  AutosaveCounter = 2;
  LoadPersonality& w = Form<LoadPersonality>();

  // No row is picked yet, so the user is asked for one and nothing is loaded.
  w.Image1_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Please choose a personality.");
  EXPECT_TRUE(w.SavePersonalityTimer.Enabled());

  Select(w, "Ann");
  dialogs.boxAnswers = {vexa::kIdNo};
  w.Image1_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Do you want to load Ann?");
  EXPECT_EQ(dialogs.Of("box").back().caption, "Load?");
  EXPECT_EQ(PersonalityName, "Vexa");
  // No file yet: the current personality is saved after the Yes, not when the question is put.
  EXPECT_FALSE(DataExists("Personalities\\Vexa.mem"));
  EXPECT_TRUE(w.SavePersonalityTimer.Enabled());
  EXPECT_EQ(AutosaveCounter, 2);

  dialogs.boxAnswers = {vexa::kIdYes};
  w.Image1_Click();
  // The old memory with the one line end the save adds, written before Ann's text takes its place.
  EXPECT_EQ(ReadData("Personalities\\Vexa.mem"), "Vexa's memory.\r\n\r\n\r\n");
  EXPECT_EQ(PersonalityName, "Ann");
  EXPECT_EQ(MemoryText, "Hello.\r\n\r\n");
  // The engine is given the new memory too; otherwise it would go on answering from Vexa's.
  EXPECT_EQ(engine.memory, "Hello.\r\n\r\n");
  EXPECT_EQ(RelatedWordsText, "%sun{|moon|\r\n");
  EXPECT_EQ(w.Label1->text(), "Ann");
  EXPECT_EQ(w.Text1->toPlainText(), "Ann's note");
  EXPECT_TRUE(w.SavePersonalityTimer.Enabled());
  EXPECT_EQ(AutosaveCounter, 0);
}

TEST_F(Chooser, AListedPersonalityThatCannotBeReadIsNotLoaded) {
  MemoryText = "Kept.\r\n\r\n";
  LoadPersonality& w = Form<LoadPersonality>();
  // Put in the widget alone, with no file behind it.
  w.List1->addItem("Gone");  // listed, then removed from the folder
  Select(w, "Gone");
  dialogs.boxAnswers = {vexa::kIdYes};
  w.Image1_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "The personality Gone could not be read.");
  EXPECT_EQ(PersonalityName, "Vexa");
  EXPECT_EQ(MemoryText, "Kept.\r\n\r\n");
  // The failed read must not leave an empty file that would be listed as a personality later.
  EXPECT_FALSE(DataExists("Personalities\\Gone.mem"));
  EXPECT_TRUE(w.SavePersonalityTimer.Enabled());
}

// The memory and the first side file can be read and the second cannot, so a load that took over
// each file as it was read would end with a mixture.
TEST_F(Chooser, APersonalityWithASideFileThatCannotBeReadIsNotHalfLoaded) {
  WriteData("Personalities\\Ann.mem", "Hello.\r\n\r\n");
  WriteData("Personalities\\Ann.dt2", "%sun{|moon|\r\n");
  const QString dt3 = AppFile("Personalities\\Ann.dt3");
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), dt3));  // there, but every read fails
  MemoryText = "Vexa's memory.\r\n\r\n";
  engine.matchWordsOut = "%vexa{|own|\r\n";  // the save before a load takes the engine's
  engine.memory = "Vexa's memory.\r\n\r\n";
  LoadPersonality& w = Form<LoadPersonality>();
  Select(w, "Ann");
  dialogs.boxAnswers = {vexa::kIdYes};
  w.Image1_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "The personality Ann was not loaded: its file Ann.dt3 could not be read.");
  // Nothing of Ann came in, so the next auto-save writes Vexa's own files.
  EXPECT_EQ(PersonalityName, "Vexa");
  EXPECT_EQ(MemoryText, "Vexa's memory.\r\n\r\n");
  // The engine's own words, taken by the save before the load, and not the ones from Ann.dt2.
  EXPECT_EQ(RelatedWordsText, "%vexa{|own|\r\n");
  EXPECT_EQ(engine.memory, "Vexa's memory.\r\n\r\n");
  EXPECT_EQ(w.Label1->text(), "Vexa");
  // Three ticks with an interval of 2 are enough for one auto-save, which must not touch Ann's
  // files.
  w.SavePersonalityTimer_Timer();
  w.SavePersonalityTimer_Timer();
  w.SavePersonalityTimer_Timer();
  EXPECT_EQ(ReadData("Personalities\\Ann.mem"), "Hello.\r\n\r\n");
  EXPECT_TRUE(w.SavePersonalityTimer.Enabled());
}

// The same set-up under a suite name of its own.
class NewPersonality : public Chooser {};

// Starts from a conversation in full swing, so that each value the creation resets differs from
// its result beforehand.
TEST_F(NewPersonality, WritesTheSeedFilesLoadsThemAndResetsTheConversation) {
  RelatedWordsText = "%old{|one|\r\n";
  MemoryText = "Unsaved lesson.\r\n\r\n";
  AutoChatOn = true;
  // The timer is switched on apart from the flag above, and both have to be off afterwards.
  Form<MainInterface>().SetTalkativeTicking(true);
  CurrentSpeaker = "User";
  ElaborateMode = "2";
  // 20 here against the 5 expected for the new personality.
  MinRelevance = 20;
  WriteData("Personalities\\Vexa.not", "Vexa's note\r\n");
  // Opens the chooser with Vexa's note in it, so the empty box further down proves a refresh.
  ASSERT_EQ(Form<LoadPersonality>().Text1->toPlainText(), "Vexa's note");
  NewPers& w = Form<NewPers>();
  w.show();
  w.Text2->setText("Ann");
  w.Picture2_Click();

  // The file goes on past the seed sentences with blank lines and the marker line; the memory
  // checked below ends after "You love me." and its blank line.
  EXPECT_EQ(ReadData("Personalities\\Ann.mem"),
            "\r\n\r\nI love you.\r\n\r\nKiss.\r\n\r\nYou love me.\r\n\r\n\r\n\r\n\r\n\r\n"
            "$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n\r\n");
  EXPECT_EQ(ReadData("Personalities\\Ann.dt2"), "\r\n\r\n");
  EXPECT_EQ(MemoryText, "\r\n\r\nI love you.\r\n\r\nKiss.\r\n\r\nYou love me.\r\n\r\n");
  EXPECT_EQ(RelatedWordsText, "\r\n\r\n");
  EXPECT_EQ(ReadData("Personalities\\Vexa.mem"), "Unsaved lesson.\r\n\r\n\r\n") << "the previous one is saved first";
  EXPECT_EQ(PersonalityName, "Ann");
  EXPECT_EQ(MinRelevance, 5);
  EXPECT_FALSE(AutoChatOn);
  EXPECT_FALSE(Form<MainInterface>().TalkativeTicking());
  // The speaker is called Vexa whatever the personality is named, so this is not "Ann".
  EXPECT_EQ(CurrentSpeaker, "Vexa");
  EXPECT_EQ(ElaborateMode, "1");
  LoadPersonality& chooser = Form<LoadPersonality>();
  // The open chooser lists the new name once, without being opened again.
  EXPECT_EQ(chooser.List1->findItems("Ann", Qt::MatchExactly).size(), 1);
  EXPECT_EQ(chooser.Label1->text(), "Ann");
  EXPECT_EQ(chooser.Text1->toPlainText(), "") << "Ann has no note yet";
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(dialogs.Of("box").back().text, "You may now begin to train your personality.");
  dialogs.boxAnswers = {vexa::kIdYes};
  // The empty note is saved for Ann, and Vexa's file must keep its text.
  chooser.Image2_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Do you want to save the note for Ann Personality?");
  EXPECT_EQ(ReadData("Personalities\\Vexa.not"), "Vexa's note\r\n");
}

TEST_F(NewPersonality, RefusesEmptyUnusableAndUnconfirmedNames) {
  WriteData("Personalities\\Ann.mem", "Ann's own memory.\r\n\r\n");
  NewPers& w = Form<NewPers>();
  w.show();
  w.Text2->setText("");
  w.Picture2_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u) << "an empty name is told, not ignored";
  EXPECT_EQ(dialogs.Of("box")[0].text, "Please name your new personality in the Name box.");
  EXPECT_TRUE(w.isVisible());

  // A path separator, a wildcard, the parent folder and nothing but blanks: none of them can name
  // a file in the folder.
  for (const char* bad : {"a/b", "what?", "..", "  "}) {
    w.Text2->setText(bad);
    w.Picture2_Click();
    EXPECT_TRUE(dialogs.Of("box").back().text.startsWith("A personality's name cannot")) << bad;
  }
  // Differs from "Ann" in case alone and is still taken as the same personality, so the user is
  // asked before it is replaced.
  w.Text2->setText("ann");
  dialogs.boxAnswers = {vexa::kIdNo};
  w.Picture2_Click();
  EXPECT_EQ(dialogs.Of("box").back().caption, "Replace?");
  EXPECT_EQ(ReadData("Personalities\\Ann.mem"), "Ann's own memory.\r\n\r\n");
  EXPECT_EQ(PersonalityName, "Vexa");
  // The window's other button closes it without creating anything.
  w.Picture1_Click();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(NewPersonality, ANameTheSettingsFileCannotKeepIsRefusedAndAWesternOneTaken) {
  // The name in use is kept in the CP-1252 settings file: one it cannot hold
  // would come back at the next start as another, missing, personality.
  NewPers& w = Form<NewPers>();
  // Each refused character is named once, in the order met: "名前名" gives "名前". The emoji takes two
  // UTF-16 units and must be reported as one character. In the first name "ë" is accepted and just
  // "Ω" refused.
  const struct {
    QString name, refused;
  } cases[] = {{QStringLiteral("Zoë Ωmega"), QStringLiteral("Ω")},
               {QStringLiteral("名前名"), QStringLiteral("名前")},
               {QStringLiteral("a\U0001F600b\U0001F600"), QStringLiteral("\U0001F600")}};
  for (const auto& c : cases) {
    // Emptied for each case, so that the count of one message belongs to this name alone.
    dialogs.requests.clear();
    w.Text2->setText(c.name);
    w.Picture2_Click();
    ASSERT_EQ(dialogs.Of("box").size(), 1u) << c.name.toStdString();
    EXPECT_EQ(dialogs.Of("box")[0].text, NameOutsideCp1252Text(c.refused)) << c.name.toStdString();
    EXPECT_FALSE(DataExists("Personalities\\" + c.name + ".mem")) << c.name.toStdString();
    EXPECT_EQ(PersonalityName, "Vexa");
  }
  // The accented letters here all exist in CP-1252, so the name is taken and its file written
  // under it unchanged.
  w.Text2->setText(QStringLiteral("Zoë Müller-Ça"));
  w.Picture2_Click();
  EXPECT_EQ(PersonalityName, QStringLiteral("Zoë Müller-Ça"));
  EXPECT_TRUE(DataExists(QStringLiteral("Personalities\\Zoë Müller-Ça.mem")));
}

TEST_F(NewPersonality, FilesThatCannotBeWrittenAreToldAndNothingClaimsThemSaved) {
  // A folder in the file's place: no file can be written there.
  QDir().mkpath(AppFile("Personalities\\Ann.mem"));
  // Must still be 20 afterwards: the reset to 5 belongs to a creation that succeeded.
  MinRelevance = 20;
  NewPers& w = Form<NewPers>();
  w.show();
  w.Text2->setText("Ann");
  w.Picture2_Click();
  ASSERT_FALSE(dialogs.Of("box").empty());
  EXPECT_TRUE(dialogs.Of("box").back().text.startsWith("Ann.mem could not be saved"))
      << dialogs.Of("box").back().text.toStdString();
  EXPECT_EQ(PersonalityName, "Vexa");
  EXPECT_EQ(MinRelevance, 20);
  // Stays open, so the user can try another name.
  EXPECT_TRUE(w.isVisible());

  // The chooser's note, saved on the user's Yes.
  QDir().mkpath(AppFile("Personalities\\Vexa.not"));
  dialogs.requests.clear();
  dialogs.boxAnswers = {vexa::kIdYes};
  Form<LoadPersonality>().Image2_Click();
  // The question comes first and the failure second, so the Yes is not followed by silence.
  ASSERT_EQ(dialogs.Of("box").size(), 2u);
  EXPECT_TRUE(dialogs.Of("box")[1].text.startsWith("Vexa.not could not be saved"))
      << dialogs.Of("box")[1].text.toStdString();
}

TEST_F(Chooser, StartUpSwitchesTheAutoSaveOnWithoutShowingTheChooser) {
  StartUp();
  // Asked of the registry first, because Form would create the chooser itself and hide that the
  // start-up had not.
  ASSERT_TRUE(vexa::qt::FormRegistry::IsLoaded<LoadPersonality>());
  EXPECT_TRUE(Form<LoadPersonality>().SavePersonalityTimer.Enabled());
  EXPECT_FALSE(Form<LoadPersonality>().isVisible());
}
