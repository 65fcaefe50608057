// The MindTweak window: its values and the engine, the think-time box, the
// mind profiles (record format, Save As, Save, Load, Delete), and the
// emotion-chip switch with its download from a loopback server.
#include <QFile>

#include <gtest/gtest.h>

#include "base/registry/registry.h"
#include "base/testing/loopback_http.h"
#include "common/SettingsFile.h"
#include "personality/MindEd.h"
#include "personality_fixture.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"

using vexa::qt::Form;
using vexa::testing::LoopbackHttpServer;

// Fixture for the MindTweak window tests. Each test sets globals or files, drives the form's
// controls, then compares the globals, the files, the engine calls recorded as "Name=value"
// strings and the message boxes recorded in `dialogs`.
class Mind : public PersonalityTest {
 protected:
  void SetUp() override {
    PersonalityTest::SetUp();
    ThinkTime = 5;
    // An empty server address is written after the base set-up, so a test that needs a server has
    // to name its own.
    SetServer("");
  }
  void TearDown() override {
    // The address lives in the per-user registry, outside the data folder, so it is removed here
    // or it would outlast the test.
    vexa::registry::DeleteValue(vexa::registry::Root::CurrentUser, "Software\\VexaDesk", "EmotionChipServer");
    PersonalityTest::TearDown();
  }
  static void SetServer(const std::string& base) {
    vexa::registry::WriteString(vexa::registry::Root::CurrentUser, "Software\\VexaDesk", "EmotionChipServer", base);
  }
  // Picks the last match, which matters once a name is listed twice. A failed ASSERT leaves only
  // this helper, so the calling test still runs on with the old selection.
  static void Select(MindEd& w, const QString& name) {
    const auto found = w.List2->findItems(name, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    w.List2->setCurrentItem(found.back());
  }
  // A file of `size` bytes without writing them all.
  static void WriteSized(const QString& relative, qint64 size) {
    QFile f(AppFile(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Resizing sets the length without writing the content, enough for a chip file that is judged
    // by its size.
    ASSERT_TRUE(f.resize(size));
  }
  // Goes through the dialog's own button handler but never shows the dialog. A test that checks
  // whether it stays open must call show() first.
  void SaveAs(const QString& name) {
    SaveMindProf& dialog = Form<SaveMindProf>();
    dialog.Text1->setText(name);
    dialog.Picture1_Click();
  }
  QStringList Calls(const char* prefix) const {
    QStringList out;
    for (const QString& c : engine.calls)
      if (c.startsWith(QLatin1String(prefix))) out << c;
    return out;
  }
};

TEST_F(Mind, ControlsPassTheirValuesOnAndTheThinkTimeBoxFallsBackToEight) {
  MindEd& w = Form<MindEd>();
  // From here on the list holds only what the controls below send, so it can be compared whole and
  // in order.
  engine.calls.clear();
  w.ucSlider5->setValue(200);
  EXPECT_EQ(MinRelevance, 150) << "the slider clamps";
  w.ucSlider7->setValue(12);
  w.ucSlider6->setValue(7);
  w.Check3->setChecked(true);
  w.Check1->setChecked(true);
  // setChecked signals only on a change, so the box is ticked first to make both values reach the
  // engine.
  w.Check1->setChecked(false);
  w.Check7->setChecked(true);
  w.Check2->setChecked(true);
  // The slider's 200 arrives as 150, already clamped. Check7 and Check2 add no entry: they set
  // only ZNetOn and ReturnImmediately.
  EXPECT_EQ(engine.calls, QStringList({"MinimumRelevance=150", "SameWordValue=12", "RelatedWordValue=7",
                                       "HardMatchEnabled=true", "WordWeighsEnabled=true", "WordWeighsEnabled=false"}));
  EXPECT_EQ(SameWordLevel, 12);
  EXPECT_EQ(RelatedWordLevel, 7);
  EXPECT_TRUE(HardMatchOn && ZNetOn && ReturnImmediately);
  EXPECT_FALSE(WordWeightsOn);

  struct Case {
    const char* typed;
    const char* shown;
    short seconds;
  };
  // Text that is no number is replaced by 8, and so is 99999, which a short cannot hold. An empty
  // box stays empty while the time becomes 8, and "2.5" keeps its text but counts as 2 seconds.
  for (const Case& c :
       {Case{"12", "12", 12}, Case{"abc", "8", 8}, Case{"", "", 8}, Case{"2.5", "2.5", 2}, Case{"99999", "8", 8}}) {
    w.Text2->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Text2->text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(ThinkTime, c.seconds) << c.typed;
  }

  w.show();
  w.close();
  EXPECT_TRUE(vexa::qt::FormRegistry::IsLoaded<MindEd>()) << "closing only hides it";
  EXPECT_FALSE(w.isVisible());
}

TEST_F(Mind, TheWindowShowsTheValuesAtItsLoad) {
  // The globals must be set before the first Form<MindEd>() call, because the window reads them as
  // it loads. 300 is over the slider's limit, and the clamped 150 is written back to the global as
  // well.
  MinRelevance = 300;
  RelatedWordLevel = 4;
  OnTopicOn = InterestOn = ReturnImmediately = true;
  ThinkTime = 7;
  LastReplyRelevance = 42;
  WriteData("Data\\Calm.mtd", "x");
  // The list takes this name too and drops only its last extension, so "Old.mtd.bak" is shown as
  // "Old.mtd".
  WriteData("Data\\Old.mtd.bak", "x");
  MindEd& w = Form<MindEd>();
  EXPECT_EQ(MinRelevance, 150);
  EXPECT_EQ(w.ucSlider5->Value(), 150);
  EXPECT_EQ(w.ucSlider6->Value(), 4);
  EXPECT_TRUE(w.Check4->isChecked() && w.Check8->isChecked() && w.Check2->isChecked());
  EXPECT_FALSE(w.Check3->isChecked());
  EXPECT_EQ(w.Text2->text(), "7");
  EXPECT_EQ(w.Label1->text(), "42");
  ASSERT_EQ(w.List2->count(), 2);
  EXPECT_EQ(w.List2->item(0)->text(), "Calm");
  EXPECT_EQ(w.List2->item(1)->text(), "Old.mtd");
}

TEST_F(Mind, ProfilesRoundTripThroughSaveAsSaveAndLoad) {
  MinRelevance = 5;
  SameWordLevel = 10;
  RelatedWordLevel = 20;
  HardMatchOn = OnTopicOn = InterestOn = true;
  MindEd& w = Form<MindEd>();
  w.Text1->setPlainText("evening");
  SaveAs("Calm");
  // Numbers are padded to two digits, so 5 becomes "05". The first three fields are the relevance,
  // same-word and related-word values; of the flags, hard match is the fourth field, on-topic the
  // fifth and interest the last.
  EXPECT_EQ(ReadData("Data\\Calm.mtd"),
            "Profile=Calm:05,10,20,01,01,00,00,00,00,01,\r\nCalmNoteBegin--evening--CalmNoteEnd\r\n");
  EXPECT_FALSE(Form<SaveMindProf>().isVisible());

  Select(w, "Calm");
  w.ucSlider5->setValue(120);
  w.Check4->setChecked(false);
  w.Text1->setPlainText("two\r\nlines");
  // Saved twice to show that a save replaces the old record and note: the file still holds one of
  // each. The expected text has blank lines in front of the record, and the load below has to find
  // it behind them.
  w.Image2_Click();
  w.Image2_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Your profile has been saved.");
  EXPECT_EQ(ReadData("Data\\Calm.mtd"),
            "\r\n\r\nProfile=Calm:120,10,20,01,00,00,00,00,00,01,\r\nCalmNoteBegin--two\r\nlines--CalmNoteEnd\r\n");

  // Globals and controls are both moved away from the saved values, so what is checked after the
  // load can only have come from the file.
  MinRelevance = SameWordLevel = RelatedWordLevel = 0;
  w.ucSlider5->setValue(0);
  w.ucSlider6->setValue(0);
  w.ucSlider7->setValue(0);
  HardMatchOn = InterestOn = false;
  w.Check3->setChecked(false);
  w.Check8->setChecked(false);
  w.Text1->clear();
  engine.calls.clear();
  w.LoadMindProfile("Calm");
  EXPECT_EQ(MinRelevance, 120);
  EXPECT_EQ(SameWordLevel, 10);
  EXPECT_EQ(RelatedWordLevel, 20);
  EXPECT_TRUE(HardMatchOn && InterestOn);
  EXPECT_FALSE(OnTopicOn);
  EXPECT_TRUE(w.Check3->isChecked() && w.Check8->isChecked());
  // The note comes back with CR LF line ends, as it was set; the box's own toPlainText would give
  // bare line feeds.
  EXPECT_EQ(BoxText(w.Text1), "two\r\nlines");
  // The sliders and boxes pass on what changes, then the load sends all.
  EXPECT_EQ(
      engine.calls.mid(engine.calls.size() - 8),
      QStringList({"MinimumRelevance=120", "SameWordValue=10", "RelatedWordValue=20", "HardMatchEnabled=true",
                   "OnTopicEnabled=false", "RelatedEnabled=false", "WordWeighsEnabled=false", "ECEnabled=false"}));

  SaveAs("Calm");
  EXPECT_EQ(w.List2->findItems("Calm", Qt::MatchExactly).size(), 2) << "listed once more";
}

TEST_F(Mind, AProfileThatCannotBeWrittenIsToldAndNotListed) {
  QDir().mkpath(AppFile(MindProfileFile("Calm")));  // a folder in the file's place
  MindEd& w = Form<MindEd>();
  const int listed = w.List2->count();
  SaveMindProf& dialog = Form<SaveMindProf>();
  // Shown by hand, since SaveAs does not do it; the last check then proves that a failed save
  // leaves the dialog open for another try.
  dialog.show();
  SaveAs("Calm");
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_TRUE(dialogs.Of("box")[0].text.contains("could not be saved")) << dialogs.Of("box")[0].text.toStdString();
  EXPECT_EQ(w.List2->count(), listed);
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(Mind, AProfileNameTheFileCannotHoldIsRefusedAndAWesternOneLoadsBack) {
  // The record inside the file is CP-1252: under "Calm Ωé" it would read
  // "Calm ?é", and the profile would never load nor save over.
  MindEd& w = Form<MindEd>();
  const int listed = w.List2->count();
  SaveMindProf& dialog = Form<SaveMindProf>();
  dialog.show();
  SaveAs(QStringLiteral("Calm Ωé"));
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  // Only the Ω is named: é has a place in CP-1252 and is no obstacle, as the second half shows.
  EXPECT_EQ(dialogs.Of("box")[0].text, NameOutsideCp1252Text(QStringLiteral("Ω")));
  EXPECT_EQ(w.List2->count(), listed);
  EXPECT_FALSE(DataExists(MindProfileFile(QStringLiteral("Calm Ωé"))));
  EXPECT_TRUE(dialog.isVisible());

  // Save As writes the globals, not the slider positions, so setting MinRelevance directly is
  // enough. It is changed to 7 before the load, so that 42 must come from the file.
  MinRelevance = 42;
  SaveAs(QStringLiteral("Calmé"));
  MinRelevance = 7;
  w.LoadMindProfile(QStringLiteral("Calmé"));
  EXPECT_EQ(MinRelevance, 42);
}

TEST_F(Mind, ClickingAProfileShowsItsNote) {
  // The note is found by markers that carry the profile's own name, here "CalmNoteBegin--" and
  // "--CalmNoteEnd", so each file needs its own pair.
  WriteData("Data\\Calm.mtd", "Profile=Calm:05,10,20,01,01,00,00,00,00,01,\r\nCalmNoteBegin--evening--CalmNoteEnd\r\n");
  WriteData("Data\\Wild.mtd",
            "Profile=Wild:05,10,20,01,01,00,00,00,00,01,\r\nWildNoteBegin--at night--WildNoteEnd\r\n");
  MindEd& w = Form<MindEd>();
  w.show();
  ClickListRow(w.List2, "Calm");
  EXPECT_EQ(BoxText(w.Text1), "evening");
  ClickListRow(w.List2, "Wild");
  EXPECT_EQ(BoxText(w.Text1), "at night");
}

TEST_F(Mind, ALoadKeepsWhatTheFileDoesNotSay) {
  // Each field is read on its own, and a bad one does not stop those after it: "x" leaves the
  // same-word value at 33, "0x" leaves hard match on and the empty sixth field leaves RelatedOn,
  // while 07, 09 and 01 are taken.
  WriteData("Data\\Odd.mtd", "Profile=Odd:07,x,09,0x,01,,00,00,00,00,\r\nOddNoteBegin--odd--OddNoteEnd\r\n");
  WriteData("Data\\Bare.mtd", "BareNoteBegin--just a note--BareNoteEnd\r\n");
  SameWordLevel = 33;
  HardMatchOn = true;
  RelatedOn = true;
  MindEd& w = Form<MindEd>();
  w.LoadMindProfile("Odd");
  EXPECT_EQ(MinRelevance, 7);
  EXPECT_EQ(SameWordLevel, 33);
  EXPECT_EQ(RelatedWordLevel, 9);
  EXPECT_TRUE(HardMatchOn) << "a flag that is neither 00 nor 01";
  EXPECT_TRUE(OnTopicOn);
  EXPECT_TRUE(RelatedOn);
  EXPECT_EQ(w.Text1->toPlainText(), "odd");

  // With no "Profile=" record the values loaded from Odd stay and only the note changes. A missing
  // file, tried next, changes neither.
  w.LoadMindProfile("Bare");
  EXPECT_EQ(MinRelevance, 7);
  EXPECT_TRUE(OnTopicOn);
  EXPECT_EQ(w.Text1->toPlainText(), "just a note");
  w.LoadMindProfile("Missing");
  EXPECT_EQ(w.Text1->toPlainText(), "just a note");
}

TEST_F(Mind, DefaultIsNeitherSavedOverNorDeleted) {
  WriteData("Data\\Default.mtd", "Profile=Default:05,05,05,00,00,00,00,00,00,00,\r\n");
  WriteData("Data\\Gone.mtd", "Profile=Gone:05,05,05,00,00,00,00,00,00,00,\r\n");
  MindEd& w = Form<MindEd>();
  w.Image2_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Use Save As...");
  // The count stays at one because deleting without a selection is silent, unlike saving.
  w.Image4_Click();  // no selection: nothing
  EXPECT_EQ(dialogs.Of("box").size(), 1u);
  Select(w, "Default");
  w.Image2_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Can't save over Default! Make a new one by clicking Save As.");
  w.Image4_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Can't delete Defaults.");
  EXPECT_TRUE(DataExists("Data\\Default.mtd"));
  // Neither the reserved name nor an empty one adds a row, so the list keeps the two files found
  // when the window loaded.
  SaveAs("Default");
  SaveAs("");
  EXPECT_EQ(w.List2->count(), 2);
  EXPECT_TRUE(Form<SaveMindProf>().isHidden() || !Form<SaveMindProf>().isVisible());

  Select(w, "Gone");
  w.Image4_Click();
  EXPECT_FALSE(DataExists("Data\\Gone.mtd"));
  EXPECT_TRUE(w.List2->findItems("Gone", Qt::MatchExactly).isEmpty());

  // A profile whose file cannot be removed (here a folder with a file in
  // it) is said so and stays listed, as it will be at the next opening.
  QDir().mkpath(AppFile("Data\\Stuck.mtd\\inside"));
  // The list was filled when the window loaded, before this folder existed, so its row is added by
  // hand.
  w.List2->addItem("Stuck");
  Select(w, "Stuck");
  w.Image4_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "The profile Stuck could not be deleted.");
  EXPECT_EQ(w.List2->findItems("Stuck", Qt::MatchExactly).size(), 1);
}

TEST_F(Mind, TheChipSwitchLoadsOnlyACompleteChip) {
  MindEd& w = Form<MindEd>();
  // One byte short of the full size counts as not downloaded, so ticking the box leads to the
  // question instead of a load.
  WriteSized("Data\\tdat1.dt4", kEmotionChipBytes - 1);
  engine.calls.clear();
  // The answer must be queued before the box is ticked, because the question is asked inside that
  // call. Cancel unticks the box again, and the engine is told only "ECEnabled=false".
  dialogs.boxAnswers = {vexa::kIdCancel};
  w.Check6->setChecked(true);
  EXPECT_FALSE(w.Check6->isChecked());
  EXPECT_FALSE(EmotionChipOn);
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text,
            "Emotion Chip has not been downloaded yet. Would you like to download now? "
            "The current chip is 60 Megabytes big.");
  EXPECT_EQ(dialogs.Of("box")[0].caption, "Download?");
  EXPECT_EQ(engine.calls, QStringList({"ECEnabled=false"}));

  WriteSized("Data\\tdat1.dt4", kEmotionChipBytes);
  w.Check6->setChecked(true);
  EXPECT_TRUE(w.Check6->isChecked());
  EXPECT_TRUE(EmotionChipOn);
  EXPECT_EQ(EmotionChipText.size(), kEmotionChipBytes);
  EXPECT_EQ(engine.emotionChip.size(), kEmotionChipBytes);
  // mid(1) skips the call left from the cancelled try. The engine must get the chip text before it
  // is switched on.
  EXPECT_EQ(engine.calls.mid(1), QStringList({"LoadEmotionChip", "ECEnabled=true"}));
  // The module and the engine each hold the whole chip text; both are emptied, as the last step
  // looks only at the switch.
  EmotionChipText.clear();
  engine.emotionChip.clear();
  w.Check6->setChecked(false);
  EXPECT_FALSE(EmotionChipOn);
  EXPECT_EQ(engine.calls.back(), "ECEnabled=false");
}

TEST_F(Mind, TheChipDownloadsFromItsServerAndAFailedOneKeepsTheFile) {
  const std::string chip(10000, 'c');
  LoopbackHttpServer server(LoopbackHttpServer::Files({{"/EC1/tdat1.txt", chip}}));
  MindEd& w = Form<MindEd>();

  // No server set: said, nothing fetched.
  dialogs.boxAnswers = {vexa::kIdOk};
  w.Check6->setChecked(true);
  EXPECT_EQ(dialogs.Of("box").back().text, "No download server for the emotion chip is set.");
  EXPECT_FALSE(DataExists("Data\\tdat1.dt4"));

  // The trailing slash is deliberate: the path requested must still be "/EC1/tdat1.txt", without a
  // doubled slash.
  SetServer(server.Base() + "/");
  dialogs.boxAnswers = {vexa::kIdOk};
  w.Check6->setChecked(true);
  EXPECT_FALSE(w.Check6->isChecked()) << "the user ticks it again to load the chip";
  EXPECT_EQ(ReadData("Data\\tdat1.dt4"), QString::fromStdString(chip));
  EXPECT_EQ(w.Label2->text(), "Download Complete");
  EXPECT_TRUE(w.Check6->isEnabled());
  EXPECT_EQ(server.Targets().back(), "/EC1/tdat1.txt");

  // An error page, a body past the limit and a server that never answers
  // leave the file as it was.
  SetServer(server.Base() + "/nothing");
  // The chip's path is added to this base, which gives an address the server has no file for,
  // hence the 404.
  dialogs.boxAnswers = {vexa::kIdOk};
  w.Check6->setChecked(true);
  EXPECT_TRUE(dialogs.Of("box").back().text.contains("404")) << dialogs.Of("box").back().text.toStdString();
  EXPECT_EQ(w.Label2->text(), "Download failed");
  SetServer(server.Base());
  // The body is 10000 bytes, so a limit of 5000 is passed midway. Called directly, CopyURLToFile
  // reports failure by throwing; through the switch it ends in a box and the label.
  w.ChipDownloadLimits.maxBytes = 5000;
  EXPECT_THROW(w.CopyURLToFile(QString::fromStdString(server.Url("/EC1/tdat1.txt")), "Data\\tdat1.dt4", "chip"),
               std::runtime_error);
  // The limits go back to their defaults first, so that the next failure comes from the one-second
  // time limit and not from the size.
  w.ChipDownloadLimits = {};
  w.ChipDownloadLimits.totalSeconds = 1;
  server.Silent(true);
  EXPECT_THROW(w.CopyURLToFile(QString::fromStdString(server.Url("/EC1/tdat1.txt")), "Data\\tdat1.dt4", "chip"),
               std::runtime_error);
  server.Silent(false);
  // Still the first download after three failures, so the target must not be touched until a new
  // body has arrived whole.
  EXPECT_EQ(ReadData("Data\\tdat1.dt4"), QString::fromStdString(chip));

  // Only http and https, and never without an address or a file.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "127.0.0.1/x"})
    EXPECT_THROW(w.CopyURLToFile(url, "Data\\other.dt4", "chip"), std::runtime_error) << url;
  // A missing address or file name is an invalid_argument, while an address of the wrong kind is a
  // runtime_error like a failed download.
  EXPECT_THROW(w.CopyURLToFile("", "Data\\other.dt4", "chip"), std::invalid_argument);
  EXPECT_THROW(w.CopyURLToFile("http://127.0.0.1/", "", "chip"), std::invalid_argument);
  EXPECT_FALSE(DataExists("Data\\other.dt4"));
}

TEST_F(Mind, TheVersionCheckOffersANewerChipAndMovesTheVersionOnWithIt) {
  LoopbackHttpServer server(
      LoopbackHttpServer::Files({{"/ecvnew.txt", "4"}, {"/ecsize.txt", "57953077"}, {"/EC1/tdat1.txt", "new chip"}}));
  SetServer(server.Base());
  WriteData("Data\\tdat1.dt4", "old chip");
  // Only the whole part of the stored version counts: "4.7" is read as "4", equal to the server's,
  // so nothing is offered.
  WriteData("Data\\ecv.txt", "4.7");
  EXPECT_EQ(ReadEmotionChipVersion(), "4");
  MindEd& w = Form<MindEd>();
  w.CheckEmotionChipUpdate();
  EXPECT_EQ(w.Label1->text(), "Chip is up to date.");
  EXPECT_TRUE(dialogs.Of("box").empty());

  // Now 3 stands against the server's 4, so the download is offered. With OK queued, the chip is
  // replaced and the stored version becomes 4.
  WriteData("Data\\ecv.txt", "3");
  dialogs.boxAnswers = {vexa::kIdOk};
  w.CheckEmotionChipUpdate();
  EXPECT_EQ(dialogs.Of("box").back().text, "Would you like to download now? The current chip is 60 Megabytes big.");
  EXPECT_EQ(ReadData("Data\\tdat1.dt4"), "new chip");
  EXPECT_EQ(ReadData("Data\\ecv.txt"), "4");
  // The pattern would also match a leftover version or size file, so finding ecv.txt alone shows
  // they were removed.
  const QStringList left = QDir(AppFile("Data")).entryList({"ec*.txt"});
  EXPECT_EQ(left, QStringList({"ecv.txt"})) << "the fetched version and size files are gone";
}
