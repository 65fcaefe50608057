// Awareness profiles: the record form that the save dialog writes, the
// reader's fixed steps, lookups by whole name, the profile loader's engine
// calls, and the load, update and delete buttons.
#include <gmock/gmock.h>

#include "awareness/ProfileFile.h"
#include "awareness/RecordText.h"
#include "awareness/SaveProfile.h"
#include "awareness/SeqSaveProf.h"
#include "awareness/Sequence.h"
#include "awareness_fixture.h"

using ::testing::ElementsAre;
using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

const QString kCalm =
    "Profile=Calm:05,03,00,00,00,00,00,00,00,10,04,07,02,music,cats,,,,,,,,,1,0,0,0,0,0,0,0,0,0,0,0,0,";

class Profiles : public AwarenessTest {
 protected:
  // Sets the window's controls to the awareness of the profile Calm.
  void ShowCalm() {
    Awareness& w = Form<Awareness>();
    w.ucSlider4->setValue(5);
    w.ucSlider5->setValue(3);
    w.ucSlider13->setValue(10);
    w.ucSlider2->setValue(4);
    w.ucSlider1->setValue(7);
    w.ucSlider3->setValue(2);
    w.Text1->setText("music");
    w.Text2->setText("cats");
    w.Check4->setChecked(true);
  }
  void SaveAs(const QString& name) {
    SaveProfile& d = Form<SaveProfile>();
    d.Text1->setText(name);
    d.Picture1_Click();
  }
  static void CloseAwareness() {
    FormRegistry::Unload(FormRegistry::IfLoaded<Awareness>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(Profiles, TheSaveDialogWritesTheRecordFormAndAppendsToFileAndList) {
  ShowCalm();
  SaveAs("Calm");
  EXPECT_EQ(ReadData("Data\\Profile.dat"), kCalm + "\r\n");
  EXPECT_FALSE(Form<SaveProfile>().isVisible());
  EXPECT_EQ(Form<SaveProfile>().Text1->text(), "Calm");  // kept for the next opening

  // A second save of the same name and an empty name are appended as typed.
  SaveAs("Calm");
  SaveAs("");
  EXPECT_EQ(ReadData("Data\\Profile.dat"),
            kCalm + "\r\n" + kCalm + "\r\n" + QString(kCalm).replace("=Calm:", "=:") + "\r\n");
  EXPECT_THAT(Items(Form<Awareness>().List1), ElementsAre("Calm", "Calm", ""));
}

TEST_F(Profiles, ValueFieldsAreTwoCharactersAndUnsafeCharactersAreReplaced) {
  for (const auto& [level, field] : {std::pair{"0", "00"}, {"7", "07"}, {"10", "10"}, {"", "00"}})
    EXPECT_EQ(ValueField(level), field) << level;
  // A name's ":" and a text's "," would not read back; they become ";".
  IdeaText[0] = "tea, coffee";
  SaveAs("a:b");
  const QString file = ReadData("Data\\Profile.dat");
  EXPECT_TRUE(file.startsWith("Profile=a;b:00,")) << file.toStdString();
  EXPECT_TRUE(file.contains(",tea; coffee,,")) << file.toStdString();
  EXPECT_THAT(ListRecordNames(file), ElementsAre("a;b"));

  // The file writes what CP-1252 cannot hold as "?": the list shows the name
  // as it reads back, so that selecting it finds its record.
  SaveAs(QStringLiteral("Ωmega é"));
  EXPECT_EQ(Items(Form<Awareness>().List1).back(), QStringLiteral("?mega é"));
  EXPECT_GE(FindRecord(ReadData("Data\\Profile.dat"), QStringLiteral("?mega é")), 0);
}

TEST_F(Profiles, TheReaderStepsThreeCharactersAndSplitsAtEveryComma) {
  const QString zeros = "00,00,00,00,00,00,00,00,00,00,00,00,";
  const QString text =
      // The first value one character wide: the others are read at 3-steps.
      "Profile=Hand:5,12,34,56," + QString("00,").repeated(9) + QString(",").repeated(10) + QString("0,").repeated(13) +
      "\r\n"
      // Idea 1's text "a,b": every later field moves one on.
      "Profile=Comma:" +
      zeros + "00,a,b," + QString(",").repeated(9) + "1,1," + QString("0,").repeated(11) +
      "\r\n"
      // Switch fields: 1 is on, anything else off.
      "Profile=Sw:" +
      zeros + "00," + QString(",").repeated(10) +
      "1,0,,2,x,1.2,0.6,1,1,1,1,1,1,\r\n"
      // A number beyond a whole number's range is no number.
      "Profile=Big:99999999999," +
      zeros + "\r\nProfile=Small:-9999999999," + zeros + "\r\n";
  for (const char* name : {"Big", "Small"})
    EXPECT_EQ(ReadProfileRecord(text, FindRecord(text, name), name).values[0], std::nullopt) << name;
  const ProfileRecord hand = ReadProfileRecord(text, FindRecord(text, "Hand"), "Hand");
  EXPECT_THAT(std::vector(hand.values.begin(), hand.values.begin() + 4), ElementsAre(5, 2, 4, 6));
  const ProfileRecord comma = ReadProfileRecord(text, FindRecord(text, "Comma"), "Comma");
  EXPECT_EQ(comma.texts[0], "a");
  EXPECT_EQ(comma.texts[1], "b");
  EXPECT_THAT(std::vector(comma.switches.begin(), comma.switches.begin() + 4), ElementsAre(false, true, true, false));
  const ProfileRecord sw = ReadProfileRecord(text, FindRecord(text, "Sw"), "Sw");
  EXPECT_THAT(sw.switches,
              ElementsAre(true, false, false, false, false, true, true, true, true, true, true, true, true));
}

TEST_F(Profiles, LookupsMatchTheWholeNameAndTheFirstOfTwins) {
  const QString text = "Profile=Very Happy:x\r\nProfile=Happy:y\r\nProfile=Happy:z\r\n";
  EXPECT_EQ(FindRecord(text, "Happy"), text.indexOf("Profile=Happy:y"));
  EXPECT_EQ(FindRecord(text, "Hap"), -1);
  EXPECT_EQ(FindRecord(text, "Profile"), -1);
  EXPECT_THAT(ListRecordNames(text + "\r\n\r\nProfile=temp512:w\r\n"),
              ElementsAre("Very Happy", "Happy", "Happy", "temp512"));
}

TEST_F(Profiles, LoadingWithTheWindowClosedSendsValuesThenLoadsTheWindowThenTexts) {
  WriteData("Data\\Profile.dat", kCalm + "\r\n");
  ASSERT_FALSE(FormRegistry::IsLoaded<Awareness>());
  LoadAwarenessProfile("Calm");

  ASSERT_TRUE(FormRegistry::IsLoaded<Awareness>());
  Awareness& w = Form<Awareness>();
  EXPECT_FALSE(w.isVisible());
  QStringList expected = {"Idea1Value=5", "Idea2Value=3"};
  for (int i = 3; i <= 9; ++i) expected << QString("Idea%1Value=0").arg(i);
  expected << "Idea10Value=10"
           << "EgoValue=4"
           << "LoveValue=7"
           << "LibidoValue=2";
  // The window's load shows the levels just set; its sliders pass them on.
  expected << "LoveValue=7"
           << "EgoValue=4"
           << "LibidoValue=2"
           << "Idea1Value=5"
           << "Idea2Value=3"
           << "Idea10Value=10";
  // A box whose text changes passes it on itself, then the loader sends it.
  expected << "Idea1Text=music"
           << "Idea1Text=music"
           << "Idea2Text=cats"
           << "Idea2Text=cats";
  for (int i = 3; i <= 10; ++i) expected << QString("Idea%1Text=").arg(i);
  EXPECT_EQ(engine.calls, expected);
  EXPECT_EQ(LoveLevel, "7");
  EXPECT_EQ(IdeaLevel[9], "10");
  EXPECT_EQ(IdeaText[1], "cats");
  EXPECT_TRUE(LoveBehaveOn);
  EXPECT_TRUE(w.Check4->isChecked());
  EXPECT_THAT(Items(w.List1), ElementsAre("Calm"));
  EXPECT_EQ(w.ucSlider13->Value(), 10);

  // Again, with everything already showing: each value and text once.
  engine.calls.clear();
  LoadAwarenessProfile("Calm");
  EXPECT_EQ(engine.calls.size(), 23);
  EXPECT_EQ(engine.Only("Idea1Text"), QStringList{"Idea1Text=music"});
  // A name the file lacks changes nothing.
  engine.calls.clear();
  LoadAwarenessProfile("Nobody");
  EXPECT_TRUE(engine.calls.isEmpty());
}

TEST_F(Profiles, OpeningTheWindowPassesOnOnlyWhatIsSet) {
  WriteData("Data\\Profile.dat", "Profile=A:" + QString("00,").repeated(13) + "\r\nProfile=temp512:x\r\n");
  Form<Awareness>();
  EXPECT_TRUE(engine.calls.isEmpty());
  EXPECT_THAT(Items(Form<Awareness>().List1), ElementsAre("A", "temp512"));
  CloseAwareness();

  LoveLevel = "7";
  LibidoBehaveOn = true;
  IdeasOnlyOn = true;
  IdeaText[2] = "rain";
  Form<Awareness>();
  EXPECT_THAT(engine.calls, ElementsAre("Idea3Text=rain", "LoveValue=7", "Libido_Behave=true", "IdeasOnlyEnable=true"));
  EXPECT_TRUE(Form<Awareness>().Check19->isChecked());
}

TEST_F(Profiles, SwitchesSetTheirFlagsAndOnlyLibidoAndIdeasOnlyReachTheEngine) {
  Awareness& w = Form<Awareness>();
  w.Check3->setChecked(true);
  w.Check4->setChecked(true);
  w.Check14->setChecked(true);
  EXPECT_TRUE(EgoBehaveOn && LoveBehaveOn && IdeaBehaveOn[9]);
  EXPECT_TRUE(engine.calls.isEmpty());
  w.Check2->setChecked(true);
  w.Check19->setChecked(true);
  w.Check19->setChecked(false);
  w.Text5->setText("x");
  w.Text5->clear();
  EXPECT_THAT(engine.calls, ElementsAre("Libido_Behave=true", "IdeasOnlyEnable=true", "IdeasOnlyEnable=false",
                                        "Idea5Text=x", "Idea5Text="));
  EXPECT_THAT(w.Switches(),
              ElementsAre(true, true, true, false, false, false, false, false, false, false, false, false, true));
}

TEST_F(Profiles, LoadButtonSetsTheWindowAndThroughItsHandlersTheEngine) {
  WriteData("Data\\Profile.dat", kCalm + "\r\n");
  Awareness& w = Form<Awareness>();
  w.Picture7_Click();  // nothing selected
  EXPECT_TRUE(engine.calls.isEmpty());
  Select(w.List1, "Calm");
  w.Picture7_Click();
  // Only what changes on the window reaches the engine, once each.
  EXPECT_EQ(engine.Only("Idea1Text"), QStringList{"Idea1Text=music"});
  EXPECT_EQ(engine.Only("LoveValue"), QStringList{"LoveValue=7"});
  EXPECT_TRUE(engine.Only("Idea3Value").isEmpty());
  EXPECT_EQ(IdeaLevel[0], "5");
}

TEST_F(Profiles, UpdateReplacesWholeRecordsOnlyAndDeleteRemovesTheFirstOfTwins) {
  const QString body = QString("00,").repeated(13) + QString(",").repeated(10) + QString("0,").repeated(13);
  WriteData("Data\\Profile.dat", "Profile=Very Happy:" + body + "\r\nProfile=Happy:" + body +
                                     "\r\nProfile=Happy:" + body + "\r\nProfile=Sad:" + body + "\r\n");
  Awareness& w = Form<Awareness>();
  w.ucSlider1->setValue(9);
  Select(w.List1, "Happy");
  w.Picture8_Click();
  const QString updated = body.left(33) + "09," + body.mid(36);
  // Both identical Happy lines change; Very Happy, whose line ends the same,
  // keeps its values; the rewrite adds one blank line.
  EXPECT_EQ(ReadData("Data\\Profile.dat"), "Profile=Very Happy:" + body + "\r\nProfile=Happy:" + updated +
                                               "\r\nProfile=Happy:" + updated + "\r\nProfile=Sad:" + body + "\r\n\r\n");

  WriteData("Data\\Profile.dat", "Profile=Happy:1\r\nProfile=Happy:2\r\n");
  w.Form_Load();
  Select(w.List1, "Happy", 1);
  w.Picture10_Click();
  EXPECT_THAT(Items(w.List1), ElementsAre("Happy"));
  EXPECT_EQ(ReadData("Data\\Profile.dat"), "Profile=Happy:2\r\n\r\n");
  // A name no longer in the file leaves only the list.
  WriteData("Data\\Profile.dat", "Profile=B:1\r\n");
  Select(w.List1, "Happy");
  w.Picture10_Click();
  EXPECT_EQ(w.List1->count(), 0);
  EXPECT_EQ(ReadData("Data\\Profile.dat"), "Profile=B:1\r\n");
}

TEST_F(Profiles, AProfileOrSequenceFileThatCannotBeReadIsToldAndNotReplacedByAChange) {
  // Each change reads its file whole and writes it back: written over a file
  // that is there but cannot be read, it would take the place of every
  // profile or sequence the file holds.
  struct Case {
    const char* what;
    QString file;
    std::function<void()> change;
  } cases[] = {
      {"save dialog", kAwarenessProfileFile, [this] { SaveAs("Calm"); }},
      {"update", kAwarenessProfileFile, [] { Form<Awareness>().Picture8_Click(); }},
      {"delete", kAwarenessProfileFile,
       [] {
         Awareness& w = Form<Awareness>();
         w.List1->addItem("Calm");
         Select(w.List1, "Calm");
         w.Picture10_Click();
       }},
      {"randomiser keeps", kAwarenessProfileFile, [] { Form<Awareness>().SaveTempAwarenessProfile(); }},
      {"randomiser restores", kAwarenessProfileFile, [] { Form<Awareness>().RestoreTempAwarenessProfile(); }},
      {"sequence save dialog", kAwarenessSequenceFile,
       [] {
         SeqSaveProf& d = Form<SeqSaveProf>();
         d.Text1->setText("Evening");
         d.Picture1_Click();
       }},
      {"sequence store", kAwarenessSequenceFile,
       [] {
         Sequence& w = Form<Sequence>();
         w.List3->addItem("Evening");
         Select(w.List3, "Evening");
         w.Image2_Click();
       }},
      {"sequence delete", kAwarenessSequenceFile,
       [] {
         Sequence& w = Form<Sequence>();
         w.List3->addItem("Evening");
         Select(w.List3, "Evening");
         w.Image4_Click();
       }},
  };
  for (const Case& c : cases) {
    const QString path = AppFile(c.file);
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));  // there, but every read fails
    dialogs.requests.clear();
    c.change();
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << c.what;
    const QString name = c.file.section('\\', -1);
    int told = 0;
    for (const auto& r : dialogs.Of("box"))
      told += r.text == name + " could not be read, so it was not changed. The file keeps what it held before.";
    EXPECT_EQ(told, 1) << c.what;
    QFile::remove(path);
  }
  // A sequence file that cannot be written is told too, not taken as stored.
  QDir().mkpath(AppFile(kAwarenessSequenceFile));  // a folder in the file's place
  dialogs.requests.clear();
  Sequence& w = Form<Sequence>();
  w.List3->addItem("Evening");
  Select(w.List3, "Evening");
  w.Image2_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_TRUE(dialogs.Of("box")[0].text.startsWith("Profile3.dat could not be saved"))
      << dialogs.Of("box")[0].text.toStdString();
}

}  // namespace

namespace {

QString ShippedText(const QString& name) {
  QFile f(QStringLiteral(VEXA_DATA_DIR "/") + name);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromLatin1(f.readAll());
}

// The shipped profiles and sequences read back whole: every strength within
// 0 to 10 in two-character fields, and every sequence step names a shipped
// profile.
TEST(ShippedAwareness, ProfilesAndSequencesReadBack) {
  const QString profiles = ShippedText("Data/Profile.dat");
  const QStringList names = ListRecordNames(profiles);
  EXPECT_GE(names.size(), 3);
  for (const QString& name : names) {
    const qsizetype head = FindRecord(profiles, name);
    const ProfileRecord r = ReadProfileRecord(profiles, head, name);
    for (const std::optional<int>& v : r.values) EXPECT_TRUE(v && *v >= 0 && *v <= 10) << name.toStdString();
    EXPECT_EQ(RecordLine(profiles, head).count(','), 36) << name.toStdString();
    EXPECT_TRUE(RecordLine(profiles, head).endsWith(",\r\n"));
  }
  const QString sequences = ShippedText("Data/Profile3.dat");
  ASSERT_FALSE(ListRecordNames(sequences).isEmpty());
  for (const QString& name : ListRecordNames(sequences)) {
    const QString line = RecordLine(sequences, FindRecord(sequences, name));
    EXPECT_EQ(line.count(','), 61) << name.toStdString();
    qsizetype at = line.indexOf(':') + 1;
    for (int k = 0; k < 20; ++k) {
      const QString profile = NextField(line, at);
      if (!profile.isEmpty()) {
        EXPECT_TRUE(names.contains(profile)) << profile.toStdString();
      }
    }
  }
}

}  // namespace
