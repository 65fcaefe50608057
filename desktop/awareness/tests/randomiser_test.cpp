// The randomiser: one draw, Universe Code runs, the switch that keeps and
// restores the user's awareness through the temporary profile, and the two
// number boxes.
#include <gmock/gmock.h>

#include "awareness/ProfileFile.h"
#include "awareness/RecordText.h"
#include "awareness_fixture.h"

using ::testing::ElementsAre;
using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

using Randomiser = AwarenessTest;

// The strengths as numbers (one that nothing has set counts as 0).
QList<int> Levels() {
  QList<int> out = {LoveLevel.toInt(), EgoLevel.toInt(), LibidoLevel.toInt()};
  for (const QString& l : IdeaLevel) out << l.toInt();
  return out;
}

TEST_F(Randomiser, ADrawSetsAllThirteenThroughTheSlidersAndNothingElse) {
  Awareness& w = Form<Awareness>();
  w.Text1->setText("tea");
  w.Check2->setChecked(true);
  engine.calls.clear();
  w.Picture6_Click();
  for (int n = 1; n <= 13; ++n) {
    EXPECT_GE(w.Slider(n)->Value(), 0);
    EXPECT_LE(w.Slider(n)->Value(), 10);
  }
  EXPECT_EQ(LoveLevel, QString::number(w.ucSlider1->Value()));
  EXPECT_EQ(IdeaLevel[9], QString::number(w.ucSlider13->Value()));
  // Only strengths reach the engine, love first, and only those that moved.
  EXPECT_TRUE(engine.Only("Idea1Text").isEmpty());
  EXPECT_LE(engine.calls.size(), 13);
  EXPECT_GE(engine.calls.size(), 8);
  if (!engine.Only("LoveValue").isEmpty()) {
    EXPECT_TRUE(engine.calls.first().startsWith("LoveValue"));
  }
  EXPECT_EQ(IdeaText[0], "tea");
  EXPECT_TRUE(LibidoBehaveOn);
  EXPECT_FALSE(w.Timer1.Enabled());

  // Over many draws every strength from 0 to 10 comes up.
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    w.RandomizeStep();
    seen.insert(w.ucSlider5->Value());
  }
  EXPECT_EQ(seen.size(), 11u);
}

TEST_F(Randomiser, UniverseCodeRunsItsNumberPlusFourTicksThenStops) {
  Awareness& w = Form<Awareness>();
  w.Check1->setChecked(true);
  const struct {
    const char* code;
    int steps;
  } cases[] = {{"3", 7}, {"0", 4}, {"-2", 2}, {"-9", 1}, {"x", 7}};
  for (const auto& c : cases) {
    w.Text11->setText(c.code);
    engine.calls.clear();
    int ticks = 0;
    auto counter = QObject::connect(&w.Timer1, &vexa::qt::Timer::Tick, [&] { ++ticks; });
    w.Picture6_Click();
    EXPECT_TRUE(engine.calls.isEmpty()) << "the click itself draws nothing";
    clock.Advance(5000);
    QObject::disconnect(counter);
    EXPECT_EQ(ticks, c.steps) << c.code;
    EXPECT_FALSE(w.Timer1.Enabled()) << c.code;
    EXPECT_EQ(Awareness::CKeep, 0) << c.code;
  }
  EXPECT_EQ(w.Text11->text(), "3");  // a single letter became 3 at the click

  // Two letters keep the box's text and count as 3; an empty box only asks.
  w.Text11->setText("xy");
  EXPECT_EQ(Awareness::UniverseTimes, 3);
  w.Text11->clear();
  w.Picture6_Click();
  EXPECT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box").back().text,
            "Randomize with Universe Code is activated. Please enter a number in the box.");
  EXPECT_FALSE(w.Timer1.Enabled());
}

TEST_F(Randomiser, TheSwitchRestoresTheAwarenessOfItsSwitchingOnAndRemovesTheRecord) {
  WriteData("Data\\Profile.dat", "Profile=Keep:" + QString("00,").repeated(13) + QString(",").repeated(10) +
                                     QString("0,").repeated(13) + "\r\n");
  Awareness& w = Form<Awareness>();
  w.ucSlider1->setValue(7);
  w.ucSlider6->setValue(10);
  w.Text3->setText("rain");
  w.Check3->setChecked(true);
  const QList<int> before = Levels();

  w.Check16->setChecked(true);
  EXPECT_TRUE(SchitzoOn);
  EXPECT_THAT(ListRecordNames(ReadData("Data\\Profile.dat")), ElementsAre("Keep", "temp512"));
  clock.Advance(1000);
  EXPECT_NE(Levels(), before);
  w.Text3->setText("sun");

  w.Check16->setChecked(false);
  EXPECT_FALSE(SchitzoOn);
  EXPECT_FALSE(w.Timer1.Enabled());
  EXPECT_EQ(Levels(), before);
  EXPECT_EQ(w.ucSlider6->Value(), 10);
  EXPECT_EQ(IdeaText[2], "rain");
  EXPECT_TRUE(EgoBehaveOn);
  EXPECT_THAT(ListRecordNames(ReadData("Data\\Profile.dat")), ElementsAre("Keep"));
  EXPECT_EQ(engine.Only("LoveValue").last(), "LoveValue=7");
}

TEST_F(Randomiser, ReopeningWithTheSwitchOnKeepsTheRecordOfTheUsersSwitchingOn) {
  Awareness* w = &Form<Awareness>();
  w->Text12->setText("50");
  w->ucSlider1->setValue(2);
  w->Check16->setChecked(true);
  // A profile saved while it runs keeps its own line through everything.
  const QString record =
      "Profile=Mid:" + QString("00,").repeated(13) + QString(",").repeated(10) + QString("0,").repeated(13);
  WriteData("Data\\Profile.dat", ReadData("Data\\Profile.dat") + record + "\r\n");

  FormRegistry::Unload(w);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box").back().text,
            "Schitzo is On. If you wish to keep Schitzo on while you talk you must leave this window Open or "
            "Minimize it.");
  EXPECT_TRUE(SchitzoOn);
  LoveLevel = "9";

  w = &Form<Awareness>();
  EXPECT_TRUE(w->Check16->isChecked());
  EXPECT_TRUE(w->Timer1.Enabled());
  EXPECT_EQ(w->Timer1.Interval(), 50);
  EXPECT_EQ(w->Text12->text(), "100");
  const QString file = ReadData("Data\\Profile.dat");
  EXPECT_THAT(ListRecordNames(file), ElementsAre("temp512", "Mid"));
  EXPECT_TRUE(file.contains("\r\n" + record + "\r\n"));
  // What comes back is the awareness of the user's switching on, not the
  // values that held when the window opened again.
  EXPECT_EQ(ReadProfileRecord(file, FindRecord(file, "temp512"), "temp512").values[11], 2);

  w->Check16->setChecked(false);
  EXPECT_EQ(LoveLevel, "2");
  EXPECT_THAT(ListRecordNames(ReadData("Data\\Profile.dat")), ElementsAre("Mid"));
  // The list still names the removed record until the window is opened again.
  EXPECT_THAT(Items(w->List1), ElementsAre("temp512", "Mid"));
}

TEST_F(Randomiser, TheIntervalBoxTakesWholeNonNegativeNumbers) {
  Awareness& w = Form<Awareness>();
  w.Check16->setChecked(true);
  const struct {
    const char* typed;
    const char* shown;
    int interval;
  } cases[] = {{"abc", "100", 100}, {"250", "250", 250}, {"2.5", "2.5", 2},    {"-5", "100", 100},
               {"0", "0", 0},       {"", "", 0},         {"40000", "100", 100}};
  for (const auto& c : cases) {
    w.Text12->setText(c.typed);
    EXPECT_EQ(w.Text12->text(), c.shown) << c.typed;
    EXPECT_EQ(w.Timer1.Interval(), c.interval) << c.typed;
    EXPECT_EQ(SchitzoInterval, c.interval) << c.typed;
  }
  // 0 stops the ticks while the switch stays on; a new number resumes them.
  w.Text12->setText("0");
  int ticks = 0;
  QObject::connect(&w.Timer1, &vexa::qt::Timer::Tick, [&] { ++ticks; });
  clock.Advance(1000);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(w.Timer1.Enabled());
  w.Text12->setText("50");
  clock.Advance(1000);
  EXPECT_EQ(ticks, 20);
}

}  // namespace
