// The awareness sequence: its stepping message by message, the Sequencer's
// start, rows, saved sequences and save dialog, and the sequence inside a
// conversation turn.
#include <gmock/gmock.h>

#include <QDir>

#include "awareness/RecordText.h"
#include "awareness/SeqSaveProf.h"
#include "awareness/Sequence.h"
#include "awareness_fixture.h"
#include "shell/MainInterface.h"

using ::testing::ElementsAre;
using vexa::qt::Form;

namespace {

class SequenceTest : public AwarenessTest {
 protected:
  void SetUp() override {
    AwarenessTest::SetUp();
    // One profile per letter, each telling itself by its love strength.
    QString file;
    for (int i = 0; i < 6; ++i)
      file += "Profile=" + QString(QChar('A' + i)) + ":" + QString("00,").repeated(11) + QString("0%1,").arg(i + 1) +
              "00," + QString(",").repeated(10) + QString("0,").repeated(13) + "\r\n";
    WriteData("Data\\Profile.dat", file);
  }
  // The profile now in effect, by the love strength its load set.
  static QString Current() { return LoveLevel.isEmpty() ? "-" : QString(QChar('A' + LoveLevel.toInt() - 1)); }
  static void Fill(std::initializer_list<std::tuple<const char*, QVariant, const char*>> rows) {
    int i = 0;
    for (const auto& [profile, length, scene] : rows) SequenceSteps[i++] = {profile, length, scene};
  }
  static void Start() {
    Sequence& w = Form<Sequence>();
    w.Check1->setChecked(false);
    w.Check1->setChecked(true);
  }
  // The profile in effect for each of `n` messages.
  static QString Run(int n) {
    QString seen;
    for (int i = 0; i < n; ++i) {
      AdvanceSequence();
      seen += Current();
    }
    return seen;
  }
};

TEST_F(SequenceTest, StepsCoverTheirLengthAndLoopOrEndAtAnEmptyEntry) {
  // Entries A, B, C of length 2, "Loop": A covers two messages after the
  // start, each later step its first message and two more; the message that
  // reaches the empty entry stays under C.
  Fill({{"A", 2, ""}, {"B", 2, ""}, {"C", 2, ""}});
  SequenceLoop = true;
  Start();
  EXPECT_EQ(Current(), "A");
  EXPECT_EQ(Run(13), "AABBBCCCCAAAB");

  // "End" with a gap: the empty entry pauses for the previous step's length.
  ResetAwarenessValues();
  Fill({{"A", 1, ""}, {"B", 1, ""}, {"", QVariant(), ""}, {"D", 0, ""}});
  Start();
  EXPECT_EQ(Run(9), "ABBBBDDDD");
  EXPECT_GT(SequenceStep, 4);

  // Off: nothing moves.
  SequenceOn = false;
  const int step = SequenceStep;
  Run(5);
  EXPECT_EQ(SequenceStep, step);
}

TEST_F(SequenceTest, AFullTableLoopsAfterItsLastStepAndUnreadableLengthsCountThree) {
  for (int i = 0; i < 20; ++i) SequenceSteps[i] = {QString(QChar('A' + i % 6)), 0, ""};
  SequenceLoop = true;
  SequenceSteps[0].Length = 1;
  Start();
  const QString seen = Run(22);
  EXPECT_EQ(seen.left(20), "ABCDEFABCDEFABCDEFAB");
  EXPECT_EQ(seen.mid(20), "BA");  // past entry 20 a restart, then entry 1

  ResetAwarenessValues();
  Fill({{"A", QString(""), ""}, {"B", QString("x"), ""}});
  Start();  // entry 1's empty length is refused
  EXPECT_FALSE(SequenceOn);
  SequenceSteps[0].Length = QString("2.5");
  Start();
  EXPECT_TRUE(SequenceOn);
  // 2.5 rounds to 2; "x" counts as 3; the empty entry after B loads nothing.
  EXPECT_EQ(Run(8), "AABBBBBB");
}

TEST_F(SequenceTest, TheStartTestsOnlyEntryOneAndLeavesTheSceneAlone) {
  Sequence& w = Form<Sequence>();
  const struct {
    const char* profile;
    QVariant length;
    const char* message;
  } refused[] = {{"", 3, "Add some profiles please!"},
                 {"A", QVariant(), "One of the sequences is not properly timed!"},
                 {"A", QString(""), "One of the sequences is not properly timed!"},
                 {"A", 0, "One of the sequences is not properly timed!"},
                 {"A", QString("0.0"), "One of the sequences is not properly timed!"}};
  for (const auto& c : refused) {
    SequenceSteps[0] = {c.profile, c.length, "Beach"};
    w.Check1->setChecked(true);
    EXPECT_FALSE(w.Check1->isChecked());
    EXPECT_FALSE(SequenceOn);
    EXPECT_EQ(dialogs.Of("box").back().text, c.message);
  }
  SequenceSteps[0] = {"B", 4, "Beach"};
  w.Check1->setChecked(true);
  EXPECT_TRUE(SequenceOn);
  EXPECT_EQ(Current(), "B");
  EXPECT_EQ(SequenceStep, 1);
  EXPECT_EQ(SequenceStepLength, QVariant(4));
  EXPECT_FALSE(SequenceScenePending);
  w.Check1->setChecked(false);
  EXPECT_FALSE(SequenceOn);
  EXPECT_EQ(Current(), "B");

  // Opening the window again shows the state without starting anything.
  SequenceOn = true;
  SequenceLoop = true;
  LoveLevel.clear();
  vexa::qt::FormRegistry::Unload(&w);
  Sequence& again = Form<Sequence>();
  EXPECT_TRUE(again.Check1->isChecked());
  EXPECT_TRUE(again.Option1->isChecked());
  EXPECT_EQ(again.Text(60)->text(), "Beach");
  EXPECT_EQ(Current(), "-");
  again.Option2->setChecked(true);
  EXPECT_FALSE(SequenceLoop);
}

TEST_F(SequenceTest, RowsPickClearAndReadTheirLengths) {
  QDir().mkpath(appPath + "Scenes");
  for (const char* f : {"Beach.scn", "Alps.SCN", "notes.txt"})
    QFile(AppFile(QString("Scenes\\") + f)).open(QIODevice::WriteOnly);
  Sequence& w = Form<Sequence>();
  EXPECT_THAT(Items(w.List1), ElementsAre("A", "B", "C", "D", "E", "F"));
  EXPECT_THAT(Items(w.List2), ElementsAre("Alps", "Beach"));

  w.ProfilePicker_Click(1);  // nothing selected yet
  EXPECT_TRUE(SequenceSteps[0].Profile.isEmpty());
  Select(w.List1, "C");
  Select(w.List2, "Beach");
  w.ProfilePicker_Click(1);
  w.ScenePicker_Click(1);  // Picture40, the top row's scene picker
  EXPECT_EQ(w.Text(1)->text(), "C");
  EXPECT_EQ(w.Text(60)->text(), "Beach");
  EXPECT_EQ(SequenceSteps[0].Scene, "Beach");
  w.SceneBox_Click(1);
  EXPECT_TRUE(w.Text(60)->text().isEmpty());
  EXPECT_TRUE(SequenceSteps[0].Scene.isEmpty());

  // The length rule, keystroke by keystroke.
  QLineEdit* box = w.LengthBox(2);
  const struct {
    const char* typed;
    const char* shown;
    QVariant stored;
  } cases[] = {{"1", "1", 1},     {"12", "12", 12},  {"", "", 3},         {"-", "3", 3}, {"1.5", "1.5", 2},
               {"2.5", "2.5", 2}, {" 4 ", " 4 ", 4}, {"1e2", "1e2", 100}, {"x", "3", 3}, {"99999", "3", 3}};
  for (const auto& c : cases) {
    box->setText(c.typed);
    EXPECT_EQ(box->text(), c.shown) << c.typed;
    EXPECT_EQ(SequenceSteps[1].Length, c.stored) << c.typed;
  }
  // A click empties the box and leaves an empty length.
  w.LengthBox_Click(2);
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_EQ(SequenceSteps[1].Length, QVariant(QString("")));
}

TEST_F(SequenceTest, SavedSequencesAreFoundByTheirWholeNameAndKeepTheirForm) {
  // The save dialog's record, as written for the table of this example.
  Fill({{"Calm", 3, ""}, {"Angry", 5, "Beach"}});
  SequenceLoop = true;
  Sequence& w = Form<Sequence>();
  SeqSaveProf& save = Form<SeqSaveProf>();
  save.Text1->setText("Evening");
  save.Picture1_Click();
  const QString evening =
      "Profile=Evening:Calm,Angry,,,,,,,,,,,,,,,,,,,3,5,,,,,,,,,,,,,,,,,,,,Beach,,,,,,,,,,,,,,,,,,,1,";
  EXPECT_EQ(ReadData("Data\\Profile3.dat"), evening + "\r\n");
  EXPECT_FALSE(save.isVisible());
  EXPECT_THAT(Items(w.List3), ElementsAre("Evening"));

  // A never-edited table and a name that starts another's.
  SequenceSteps.fill(SequenceEntry{});
  SequenceLoop = false;
  save.Text1->setText("Eve");
  save.Picture1_Click();
  const QString eve = "Profile=Eve:" + QString(",").repeated(60) + "0,";
  EXPECT_EQ(ReadData("Data\\Profile3.dat"), evening + "\r\n" + eve + "\r\n");

  // Load picks the record whose head names the selection exactly.
  Select(w.List3, "Evening");
  w.Image1_Click();
  EXPECT_EQ(w.Text(2)->text(), "Angry");
  EXPECT_EQ(w.Text(59)->text(), "Beach");
  EXPECT_EQ(SequenceSteps[1].Length, QVariant(QString("5")));
  EXPECT_TRUE(SequenceLoop);
  EXPECT_TRUE(w.Option1->isChecked());

  // Store writes the table over the selected record only.
  SequenceSteps[0].Profile = "B";
  Select(w.List3, "Eve");
  w.Image2_Click();
  const QString stored = "Profile=Eve:B,Angry,,,,,,,,,,,,,,,,,,,3,5,,,,,,,,,,,,,,,,,,,,Beach,,,,,,,,,,,,,,,,,,,1,";
  EXPECT_EQ(ReadData("Data\\Profile3.dat"), evening + "\r\n" + stored + "\r\n\r\n");

  // Delete removes the name at once and the record when the file has it.
  Select(w.List3, "Evening");
  w.Image4_Click();
  EXPECT_THAT(Items(w.List3), ElementsAre("Eve"));
  EXPECT_EQ(ReadData("Data\\Profile3.dat"), stored + "\r\n\r\n\r\n");

  // Clear empties the boxes and the table, and leaves the running state.
  SequenceOn = true;
  w.Image5_Click();
  EXPECT_TRUE(w.Text(21)->text().isEmpty());
  EXPECT_EQ(SequenceSteps[0].Length, QVariant(QString("")));
  EXPECT_TRUE(SequenceSteps[1].Profile.isEmpty());
  EXPECT_TRUE(SequenceOn);
  // A loop flag that is no number selects End.
  WriteData("Data\\Profile3.dat", "Profile=X:" + QString(",").repeated(60) + "z,\r\n");
  w.Form_Load();
  Select(w.List3, "X");
  w.Image1_Click();
  EXPECT_FALSE(SequenceLoop);
  EXPECT_TRUE(w.Option2->isChecked());
}

TEST_F(SequenceTest, ThePendingSceneLoadsOnceAfterTheReplyUnlessStepTwelveMeetsStepOnesScene) {
  MainInterface& main = Form<MainInterface>();
  SequenceSteps[0].Scene = "Home";
  SequenceSteps[1].Scene = "Beach";
  SequenceSteps[11].Scene = "Alps";
  const struct {
    bool on;
    int step;
    const char* current;
    const char* after;
    bool pending;
  } cases[] = {{true, 2, "Start", "Beach", false}, {false, 2, "Start", "Start", true},
               {true, 12, "Home", "Home", false},  {true, 12, "Beach", "Alps", false},
               {true, 0, "Start", "Start", false}, {true, 21, "Start", "Start", false}};
  for (const auto& c : cases) {
    SequenceOn = c.on;
    SequenceStep = c.step;
    SequenceScenePending = true;
    SceneName = c.current;
    main.SequenceLoadScene();
    EXPECT_EQ(SceneName, c.after) << c.step << " " << c.current;
    EXPECT_EQ(SequenceScenePending, c.pending) << c.step << " " << c.current;
  }
}

}  // namespace
