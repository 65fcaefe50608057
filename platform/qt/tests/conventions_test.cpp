/*
 * Checks the timers, forms, dialogs, host hooks and random numbers of the Qt layer against fixed
 * results. Most timer tests create a VirtualClock before their timers and move time by hand, so
 * tick times are exact. Tests of real dialogs queue a callback first, because the dialog call
 * blocks in its own event loop and only something run by that loop can inspect and close it. Where
 * no real dialog is wanted, a DialogRecorder takes the service's place and answers from lists.
 * Loaded forms, hooks and the random seed belong to the whole process, so the tests set or clear
 * them themselves.
 */
#include "qt/basicrnd.h"
#include "qt/clock.h"
#include "qt/dialogs.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "qt/testing/qt_test_app.h"
#include "qt/timer.h"

#include "base/cp1252.h"
#include "base/hooks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using namespace vexa::qt;

namespace {

// Notes the clock's time at each tick. The connection captures this, so the log must stay where it
// is for as long as its timer can tick.
struct TickLog {
  std::vector<qint64> at;
  void Attach(Timer& t) {
    QObject::connect(&t, &Timer::Tick, [this] { at.push_back(NowMs()); });
  }
};

TEST(Timer, IntervalZeroNeverTicksEvenWhenEnabled) {
  VirtualClock clock;
  Timer t;  // as designed: enabled, interval 0
  TickLog log;
  log.Attach(t);
  EXPECT_TRUE(t.Enabled());
  clock.Advance(10'000);
  EXPECT_TRUE(log.at.empty());
  // The clock stands at 10'000, so ticks are due at 10'100 and 10'200; the advance ends at 10'250,
  // short of the third.
  t.SetInterval(100);  // now it counts from here
  clock.Advance(250);
  EXPECT_THAT(log.at, testing::ElementsAre(10'100, 10'200));
  // Zero stops the ticks of a timer that is still enabled.
  t.SetInterval(0);
  clock.Advance(1000);
  EXPECT_EQ(log.at.size(), 2u);
}

TEST(Timer, EnablingARunningTimerDoesNotRestartIt) {
  VirtualClock clock;
  Timer t(100, true);
  TickLog log;
  log.Attach(t);
  clock.Advance(60);
  // Were the countdown restarted here, the tick would come at 160, after the 120 this test has
  // reached, and the log would be empty.
  t.SetEnabled(true);  // already enabled: the countdown goes on
  clock.Advance(60);
  EXPECT_THAT(log.at, testing::ElementsAre(100));
  // Disabling and enabling starts a fresh countdown, as does a new interval.
  t.SetEnabled(false);
  t.SetEnabled(true);  // at 120
  // The fresh countdown ends at 220: nothing at 210, a tick ten later.
  clock.Advance(90);
  EXPECT_EQ(log.at.size(), 1u);
  clock.Advance(10);
  EXPECT_THAT(log.at, testing::ElementsAre(100, 220));
  clock.Advance(50);  // 270
  // The interval keeps its value, yet setting it counts anew from 270. The tick due at 320 is
  // dropped and the next comes at 370.
  t.SetInterval(100);
  clock.Advance(99);
  EXPECT_EQ(log.at.size(), 2u);
  clock.Advance(1);
  EXPECT_THAT(log.at, testing::ElementsAre(100, 220, 370));
}

// The handler entered at 100 handles events until 550. Its own ticks at 200, 300, 400 and 500 must
// be dropped, neither nested nor saved up.
TEST(Timer, ATickNeverReentersItsRunningHandler) {
  VirtualClock clock;
  Timer slow(100, true), other(50, true);
  int depth = 0, maxDepth = 0, slowTicks = 0, otherTicks = 0;
  QObject::connect(&other, &Timer::Tick, [&] { ++otherTicks; });
  QObject::connect(&slow, &Timer::Tick, [&] {
    ++slowTicks;
    // The depth would reach 2 if a tick came in while the handler is still waiting.
    maxDepth = std::max(maxDepth, ++depth);
    EXPECT_TRUE(slow.Running());
    WaitWhileHandlingEvents(450);  // four of its own ticks fall due meanwhile
    --depth;
  });
  clock.Advance(100);
  EXPECT_EQ(slowTicks, 1);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_FALSE(slow.Running());
  // Other timers keep ticking while the handler waits.
  EXPECT_EQ(otherTicks, 11);  // 50 .. 550
  clock.Advance(100);
  // One more tick, not a burst of the four missed ones.
  EXPECT_EQ(slowTicks, 2);
}

// Runs without a virtual clock, so it depends on real time: the wait ends at the third tick and
// fails after 5 seconds.
TEST(Timer, RealClockTicksThroughQtAndStopsWhenDisabled) {
  Timer t(5, true);
  int ticks = 0;
  QObject::connect(&t, &Timer::Tick, [&] {
    if (++ticks == 3) t.SetEnabled(false);
  });
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 3; }, 5000));
  // Thirty milliseconds would hold about six more intervals, enough for a stray fourth tick to
  // show.
  WaitWhileHandlingEvents(30);
  EXPECT_EQ(ticks, 3);
}

// The handler destroys the object that is emitting the signal. The advance covers ten intervals,
// so a timer that lived on in the clock's schedule would show as further ticks.
TEST(Timer, DeletingTheTimerInsideItsHandlerIsSafe) {
  VirtualClock clock;
  auto* t = new Timer(10, true);
  int ticks = 0;
  QObject::connect(t, &Timer::Tick, [&] {
    ++ticks;
    delete t;
  });
  clock.Advance(100);
  EXPECT_EQ(ticks, 1);
}

// A window with the cases that rescaling must tell apart: a label with a font of its own, a label
// inside it that inherits that font, and a text box with inner widgets made by Qt.
class Window : public QWidget {
 public:
  Window() {
    resize(400, 300);
    label = new QLabel(this);
    label->setObjectName("Label1");
    label->setGeometry(10, 20, 100, 30);
    QFont f = label->font();
    f.setPointSizeF(10);
    label->setFont(f);
    inner = new QLabel(label);  // inherits its parent's font
    inner->setObjectName("Label2");
    inner->setGeometry(2, 4, 20, 10);
    box = new QTextEdit(this);
    box->setObjectName("Text1");
    box->setGeometry(0, 100, 200, 50);
  }
  QLabel* label;
  QLabel* inner;
  QTextEdit* box;
  bool refuseClose = false;
  static inline int loads = 0;

 protected:
  // An ignored close event makes close() answer false, which is how a window refuses to be
  // unloaded.
  void closeEvent(QCloseEvent* e) override {
    if (refuseClose) e->ignore();
  }
};

// Counts how often it is constructed. A type of its own keeps the plain Windows of the other tests
// out of the count.
class CountedWindow : public Window {
 public:
  CountedWindow() { ++loads; }
};

TEST(Forms, RescaleScalesGeometryByAxisAndFontsByTheSmallerFactor) {
  Window w;
  const QRect viewport = w.box->viewport()->geometry();
  // Read before the rescale, since the inner label's font changes with its parent's.
  const double baseInherited = w.inner->font().pointSizeF();
  RescaleControls(&w, 2.0, 1.5);
  EXPECT_EQ(w.size(), QSize(800, 450));
  EXPECT_EQ(w.label->geometry(), QRect(20, 30, 200, 45));
  EXPECT_EQ(w.inner->geometry(), QRect(4, 6, 40, 15));
  // The smaller factor is 1.5, so 10 points become 15. The inner label follows by inheritance;
  // scaling it again would give 2.25 times its size.
  EXPECT_DOUBLE_EQ(w.label->font().pointSizeF(), 15.0);
  EXPECT_DOUBLE_EQ(w.inner->font().pointSizeF(), baseInherited * 1.5);  // once, not twice
  // Qt's own parts of a control are left to the control.
  EXPECT_EQ(w.box->geometry(), QRect(0, 150, 400, 75));
  // The viewport follows from the box's own layout, with a frame that does not scale, so its width
  // is not exactly doubled.
  EXPECT_NE(w.box->viewport()->geometry().width(), viewport.width() * 2);
}

TEST(Forms, AFixedSizeWindowTakesItsRescaledSize) {
  Window w;
  // A fixed size sets minimum and maximum alike, so a plain resize would be held at 400 by 300;
  // the limits have to be scaled as well.
  w.setFixedSize(w.size());
  RescaleControls(&w, 0.8, 0.8);  // a 120 DPI screen
  EXPECT_EQ(w.size(), QSize(320, 240));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());  // and stays fixed
  EXPECT_EQ(w.label->geometry(), QRect(8, 16, 80, 24));
}

TEST(Forms, ScreenRescaleIsANoOpAt96Dpi) {
  // An inch has 1440 twips, which makes 15 to a pixel at 96 DPI; 6720 twips are then 448 pixels.
  // This check holds on any screen, while the rest needs that exact density.
  ASSERT_DOUBLE_EQ(TwipsPerPixelX(), 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX());
  if (TwipsPerPixelX() != 15.0 || TwipsPerPixelY() != 15.0) GTEST_SKIP() << "screen is not 96 DPI";
  Window w;
  RescaleToScreen(&w);
  EXPECT_EQ(w.label->geometry(), QRect(10, 20, 100, 30));
  EXPECT_EQ(TwipsToPixelsX(6720), 448);
}

TEST(Forms, WindowsAreCreatedOnFirstUseAndUnloadedThroughTheRegistry) {
  // The counter is static and would keep its value if the test were repeated in one process.
  Window::loads = 0;
  EXPECT_FALSE(FormRegistry::IsLoaded<CountedWindow>());
  CountedWindow& a = Form<CountedWindow>();
  CountedWindow& b = Form<CountedWindow>();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(Window::loads, 1);
  EXPECT_TRUE(FormRegistry::Loaded().contains(&a));

  a.refuseClose = true;
  EXPECT_FALSE(FormRegistry::Unload(&a));
  EXPECT_TRUE(FormRegistry::IsLoaded<CountedWindow>());
  a.refuseClose = false;
  // The pointer turns null when the window is really destroyed; the reference a must not be used
  // after that.
  QPointer<QWidget> gone(&a);
  EXPECT_TRUE(FormRegistry::Unload(&a));
  EXPECT_FALSE(FormRegistry::IsLoaded<CountedWindow>());
  DoEvents();
  // Deferred deletions are not carried out by ordinary event processing outside a running event
  // loop, so they are sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  Form<CountedWindow>();  // used again: loaded again
  EXPECT_EQ(Window::loads, 2);
  // Leaves no window loaded for the tests that follow.
  FormRegistry::Unload(FormRegistry::IfLoaded<CountedWindow>());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Dialogs, RecorderAnswersAndRestoresTheServiceBefore) {
  DialogService* real = &Dialogs();
  {
    // The recorder installs itself when constructed and gives the place back when destroyed, hence
    // the inner scope.
    DialogRecorder rec;
    EXPECT_EQ(&Dialogs(), &rec);
    rec.boxAnswers = {vexa::kIdNo};
    EXPECT_EQ(MsgBox("Save?", vexa::kMbYesNo | vexa::kMbIconQuestion, "Vexa"), vexa::kIdNo);
    EXPECT_EQ(MsgBox("Again?", kMbYesNoCancel), vexa::kIdYes);  // no answer queued: first button
    rec.fileAnswers = {"/tmp/a.txt"};
    EXPECT_EQ(Dialogs().OpenFileName(nullptr, "Open", "/tmp", "All (*)"), "/tmp/a.txt");
    EXPECT_EQ(Dialogs().FolderName(nullptr, "Pick", "/"), "");  // cancelled
    EXPECT_FALSE(Dialogs().ChooseColor(nullptr, Qt::red).has_value());
    ASSERT_EQ(rec.Of("box").size(), 2u);
    EXPECT_EQ(rec.Of("box")[0].caption, "Vexa");
    EXPECT_EQ(rec.Of("box")[0].flags, vexa::kMbYesNo | vexa::kMbIconQuestion);
    // Two boxes, one file, one folder and one colour; requests that were cancelled count too.
    EXPECT_EQ(rec.requests.size(), 5u);
  }
  EXPECT_EQ(&Dialogs(), real);
}

TEST(Dialogs, TheFontDialogWithItsColourAnswersAsOneDialog) {
  QtDialogService real;
  QColor color(128, 0, 0);  // "Maroon" in the dialog's list
  const QFont initial(QStringLiteral("DejaVu Sans"), 12);
  // Escape inside the font part cancels the whole dialog, not only that part.
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->findChild<QFontDialog*>(), &escape);
    // Should the dialog stay open, it fails the test instead of hanging it.
    QTimer::singleShot(2000, [open = QPointer<QDialog>(qobject_cast<QDialog*>(dialog))] {
      if (!open) return;
      ADD_FAILURE() << "Escape left the dialog open";
      open->reject();
    });
  });
  EXPECT_FALSE(real.ChooseFont(nullptr, initial, &color).has_value());
  // A cancelled dialog leaves the caller's colour as it was.
  EXPECT_EQ(color, QColor(128, 0, 0));

  // OK answers the font and the colour chosen in the list, which starts at
  // the box's colour.
  QString startedAt;
  QTimer::singleShot(0, [&startedAt] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* colors = dialog->findChild<QComboBox*>(QStringLiteral("colors"));
    // Read before the choice is changed: (128, 0, 0) has to show as "Maroon". It is checked after
    // the dialog, outside the callback.
    startedAt = colors->currentText();
    colors->setCurrentIndex(colors->findText(QStringLiteral("Blue")));
    dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttons"))->button(QDialogButtonBox::Ok)->click();
  });
  const std::optional<QFont> chosen = real.ChooseFont(nullptr, initial, &color);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->family(), initial.family());
  EXPECT_EQ(startedAt, "Maroon");
  EXPECT_EQ(color, QColor(0, 0, 255));
}

// "Arial" is a name the settings use; here another face stands in for it.
// Confirming the dialog without touching the face keeps the name, whether
// or not a colour comes with it; choosing another face answers that face.
TEST(Dialogs, TheFontDialogKeepsAFontNameThatAnotherFaceStandsInFor) {
  const QFont initial(QStringLiteral("Arial"), 14);
  if (QFontDatabase::families().contains(initial.family())) GTEST_SKIP() << "Arial itself is installed";
  // QFont keeps the name that was asked for, while QFontInfo tells the face really used.
  const QString standIn = QFontInfo(initial).family();
  ASSERT_NE(standIn, initial.family());
  QtDialogService real;
  for (const bool withColour : {false, true}) {
    for (const bool otherFace : {false, true}) {
      QString shown;
      QTimer::singleShot(0, [&shown, otherFace] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // The font dialog may be the modal window itself or a part inside it, so both are tried.
        auto* fonts = qobject_cast<QFontDialog*>(dialog);
        if (!fonts) fonts = dialog->findChild<QFontDialog*>();
        ASSERT_NE(fonts, nullptr);
        shown = fonts->currentFont().family();
        if (otherFace) fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 14));
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttons")))
          buttons->button(QDialogButtonBox::Ok)->click();
        else
          fonts->accept();
      });
      QColor color(Qt::white);
      const std::optional<QFont> chosen = real.ChooseFont(nullptr, initial, withColour ? &color : nullptr);
      ASSERT_TRUE(chosen.has_value());
      EXPECT_EQ(shown.toStdString(), standIn.toStdString()) << withColour;
      EXPECT_EQ(chosen->family().toStdString(), otherFace ? "DejaVu Serif" : "Arial") << withColour;
      EXPECT_EQ(chosen->pointSize(), 14);
    }
  }
}

// Only "run-me" gets the execute permission. "setup.exe" has a telling name but no permission and
// must be absent, while the folder "tools" stays listed for browsing.
TEST(Dialogs, TheProgramDialogListsTheFilesThatCanRunWhateverTheirNames) {
  const QString folder = QDir::tempPath() + "/vexa-program-dialog";
  // Clears what an interrupted run may have left behind.
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder + "/tools"));
  for (const char* name : {"run-me", "notes.txt", "setup.exe"}) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QFile::setPermissions(folder + "/run-me", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QStringList listed;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    // The folder is read in the background: wait for it, at most 5 s.
    for (int waited = 0; waited < 5000; waited += 20) {
      listed.clear();
      for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
      if (listed.contains(QStringLiteral("tools"))) break;
      QThread::msleep(20);
      QCoreApplication::processEvents();
    }
    dialog->reject();
  });
  QtDialogService real;
  // The callback rejects the dialog, and a cancelled choice is an empty name.
  EXPECT_EQ(real.OpenProgramName(nullptr, QStringLiteral("Program"), folder), "");
  EXPECT_THAT(listed, ::testing::UnorderedElementsAre("tools", "run-me"));
  QDir(folder).removeRecursively();
}

// Label and patterns alternate between the bars. A label that already ends in the same patterns
// does not get them twice, one that lists others gets the full list appended, and "*.*" becomes
// "*" so that names without a dot match.
TEST(Dialogs, CommonDialogFiltersBecomeQtFilters) {
  EXPECT_EQ(QtFilterFromCommonDialog("Music|*.mp3;*.wav|All Files|*.*"), "Music (*.mp3 *.wav);;All Files (*)");
  EXPECT_EQ(QtFilterFromCommonDialog(""), "");
  EXPECT_EQ(QtFilterFromCommonDialog("CSV Files (*.csv)|*.csv"), "CSV Files (*.csv)");
  EXPECT_EQ(QtFilterFromCommonDialog("Images Files (*.bmp;*.jpg)|*.bmp;*.jpg"), "Images Files (*.bmp *.jpg)");
  EXPECT_EQ(QtFilterFromCommonDialog("(*.*)|*.*"), "(*)");
  EXPECT_EQ(QtFilterFromCommonDialog("Texts (*.txt)|*.txt;*.log"), "Texts (*.txt) (*.txt *.log)");
}

// Without a Cancel button the answer is No for a Yes/No box and OK for a box with only that.
TEST(Dialogs, EscapeAnswersCancelWhereThereIsOne) {
  EXPECT_EQ(EscapeButtonId(vexa::kMbOk), vexa::kIdOk);
  EXPECT_EQ(EscapeButtonId(vexa::kMbOkCancel), vexa::kIdCancel);
  EXPECT_EQ(EscapeButtonId(kMbYesNoCancel), vexa::kIdCancel);
  EXPECT_EQ(EscapeButtonId(vexa::kMbYesNo), vexa::kIdNo);
}

TEST(HostHooks, EngineBoxesReachTheServiceFromAnyThreadAndThePumpRunsQtEvents) {
  DialogRecorder rec;
  InstallQtHostHooks();
  // Used in order: Cancel for the box shown from this thread, OK for the worker's.
  rec.boxAnswers = {vexa::kIdCancel, vexa::kIdOk};
  // CP-1252 text from the engine arrives as Unicode.
  EXPECT_EQ(vexa::ShowMessageBox("Caf\xE9", "Error", vexa::kMbOkCancel), vexa::kIdCancel);
  int fromWorker = 0;
  std::thread worker([&] { fromWorker = vexa::ShowMessageBox("late", "Worker"); });
  // The wait goes on handling events, which joining at once would not do, so a box handed over to
  // this thread can still be answered.
  EXPECT_TRUE(WaitUntil([&] { return rec.requests.size() == 2; }, 10'000));
  worker.join();
  EXPECT_EQ(fromWorker, vexa::kIdOk);
  ASSERT_EQ(rec.requests.size(), 2u);
  EXPECT_EQ(rec.requests[0].text, QString::fromUtf8("Caf\u00e9"));
  EXPECT_EQ(rec.requests[1].caption, "Worker");

  // A queued call runs only when events are processed, so the flag proves that the pump reached
  // Qt's queue.
  bool ran = false;
  QMetaObject::invokeMethod(
      qApp, [&] { ran = true; }, Qt::QueuedConnection);
  vexa::PumpMessages(true);
  EXPECT_TRUE(ran);
  // The hooks serve the whole process and would otherwise outlast the recorder.
  RemoveQtHostHooks();
}

TEST(Rnd, FollowsTheBasicRunTimeSequence) {
  SetRndSeed(0x50000);  // the state at program start
  const float expected[] = {0.7055475f, 0.533424f, 0.5795186f, 0.2895625f, 0.301948f};
  for (float e : expected) EXPECT_NEAR(Rnd(), e, 1e-6);
  EXPECT_NEAR(Rnd(0), 0.301948f, 1e-6);  // 0 repeats the last value
  EXPECT_NEAR(Rnd(-1), 0.224007f, 1e-6);
  // The first value after the restart; the same argument given again must lead to the same one.
  const float again = Rnd();
  Rnd(-1);
  EXPECT_EQ(Rnd(), again);  // a negative argument restarts a fixed sequence
}

TEST(Rnd, RandomizeWithANumberIsRepeatableAndRndIntStaysInRange) {
  SetRndSeed(0x50000);
  Randomize(42);
  const std::uint32_t seeded = RndSeed();
  EXPECT_NE(seeded, 0x50000u);
  // The mask keeps the top and the lowest byte, so only bits 8 to 23 may differ from the old seed.
  EXPECT_EQ(seeded & 0xFF0000FFu, 0x50000u & 0xFF0000FFu);  // only the middle bits are mixed in
  // Part of the old state survives Randomize, so the same number repeats the sequence only from
  // the same starting seed.
  SetRndSeed(0x50000);
  Randomize(42);
  EXPECT_EQ(RndSeed(), seeded);
  for (int i = 0; i < 1000; ++i) {
    // The second argument is a count, not an upper bound: five values from 3 on are 3 to 7.
    const int v = RndInt(3, 5);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 7);
  }
}

}  // namespace
