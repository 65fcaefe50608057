#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QTimer>

#include <functional>
#include <memory>

#include <gmock/gmock.h>

#include "common/ChatEngine.h"
#include "common/Windows.h"
#include "conversation/ChatWindow.h"
#include "head3d/Main3d.h"
#include "head3d/View3D.h"
#include "mainwindow_fixture.h"
#include "pictures/BallProps.h"
#include "qt/basicrnd.h"
#include "qt/speech.h"
#include "qt/testing/list_click.h"
#include "qt/timer.h"
#include "scenes/SceneManager.h"
#include "shell/POptions.h"
#include "state/MagicBallState.h"
#include "state/PersonalityState.h"

using testing::ElementsAre;
using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

using MainWindow = WindowTest;

TEST_F(MainWindow, OpensWithItsControlsTimersAndAnInnerHeightOf500) {
  MainInterface& w = Form<MainInterface>();
  EXPECT_EQ(w.windowTitle(), "VexaGirl 5");
  EXPECT_EQ(w.height(), 500);
  EXPECT_EQ(w.width(), 860);  // 12900 twips as designed
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);

  // Hidden at design: the panel, the overlays that wait for a scene, the
  // scratch boxes, the balls and the test buttons.
  for (QWidget* hidden : std::initializer_list<QWidget*>{
           w.Picture2, w.MainMap, w.NudyMap, w.VexaBlink, w.UserBlink, w.NewsImage, w.Picture6, w.Picture7, w.Text3,
           w.Text11, w.EasyButton1, w.EasyButton5, w.Command1, w.Command2, w.Command3, w.Command5})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  EXPECT_EQ(w.Text1->parentWidget(), w.Picture2);
  EXPECT_EQ(w.Text2->parentWidget(), w.Picture2);
  EXPECT_EQ(w.Text11->parentWidget(), w.MainPic);
  EXPECT_EQ(w.EasyButton3->parentWidget(), &w);
  EXPECT_EQ(w.Command1->text(), "X");

  struct Designed {
    const char* name;
    int interval;
    bool enabled;
  };
  const Designed designed[] = {
      {"Timer1", 100, true},
      {"Timer2", 80, false},
      {"Timer4", 80, false},
      {"BrowTimer1", 80, false},
      {"BrowTimer2", 1000, false},
      {"SmileTimer1", 50, false},
      {"SmileTimer2", 250, false},
      {"Timer5", 1000, false},
      {"Timer6", 1000, false},
      {"Timer7", 0, true},
      {"Timer10", 1000, false},
      {"Timer13", 0, true},
      {"Timer14", 100, false},
      {"Timer15", 1000, false},
      {"Timer3", 1000, false},
      {"Timer11", 100, true},
      {"Timer25", 100, false},
      {"Timer26", 100, false},
      {"ResponseTimeTimer", 1000, false},
      {"ResponseTimer2", 500, false},
      {"Timer16", 1, false},
      {"Timer17", 1, false},
      {"Timer18", 1, false},
      {"Timer19", 1, false},
      {"Timer20", 1, false},
      {"Timer21", 1, false},
      {"Timer22", 1, false},
      {"DreamlandTimer", 200, false},
      {"AppointmentTimer", 1000, false},
      {"Timer9", 600, false},
  };
  const auto timers = w.TimerList();
  ASSERT_EQ(timers.size(), qsizetype(std::size(designed)));
  for (qsizetype i = 0; i < timers.size(); ++i) {
    EXPECT_EQ(timers[i].first, designed[i].name);
    EXPECT_EQ(timers[i].second->Interval(), designed[i].interval) << designed[i].name;
    EXPECT_EQ(timers[i].second->Enabled(), designed[i].enabled) << designed[i].name;
  }

  // Ball 1 circles the middle of the designed window (860 x 675 pixels).
  EXPECT_EQ(BallSpiral[0].CentreX, 430);
  EXPECT_EQ(BallSpiral[0].CentreY, 338);
  EXPECT_EQ(BallSpiral[0].Radius, 5);
  EXPECT_EQ(BallSpiral[0].Angle, 30);
  EXPECT_EQ(BallSpiral[1].Angle, 0);
  EXPECT_NEAR(MagicBallX, 430 + 5 * std::cos(M_PI / 6), 1e-9);
  EXPECT_NEAR(MagicBallY, 338 + 5 * std::sin(M_PI / 6), 1e-9);
  for (const BallSpiralState& b : BallSpiral) EXPECT_EQ(b.Ticks, 1);
  EXPECT_EQ(MagicBallSpeedX, 1);
  EXPECT_EQ(MagicBallSpeedY, 1);
  EXPECT_TRUE(w.Voice && w.TTS && w.DirectSS1);
}

TEST_F(MainWindow, TheChatPanelFollowsTheLeftButtonExactly) {
  MainInterface& w = Form<MainInterface>();
  const QPoint start = w.Picture2->pos();
  w.Picture2_MouseDown(Qt::LeftButton, 40, 20);
  w.Picture2_MouseMove(Qt::LeftButton, 50, 20);  // pointer 10 px to the right
  EXPECT_EQ(w.Picture2->pos(), start + QPoint(10, 0));
  // The grab point stays under the pointer: a move reported at the grab
  // point changes nothing.
  w.Picture2_MouseMove(Qt::LeftButton, 40, 20);
  EXPECT_EQ(w.Picture2->pos(), start + QPoint(10, 0));
  w.Picture2_MouseMove(Qt::LeftButton, 37, 25);
  EXPECT_EQ(w.Picture2->pos(), start + QPoint(7, 5));
  // Without the left button nothing moves, and a right press takes no grab.
  w.Picture2_MouseMove(Qt::NoButton, 90, 90);
  w.Picture2_MouseDown(Qt::RightButton, 0, 0);
  w.Picture2_MouseMove(Qt::LeftButton, 40, 20);
  EXPECT_EQ(w.Picture2->pos(), start + QPoint(7, 5));
}

TEST_F(MainWindow, APressOnTheWindowSendsSwarmBallOneThereAndMarksTheUserBusy) {
  Form<MainInterface>().Form_MouseDown(Qt::LeftButton, 120.6, 44.4);
  EXPECT_EQ(SwarmBalls[0].TargetX, 121);
  EXPECT_EQ(SwarmBalls[0].TargetY, 44);
  EXPECT_TRUE(UserBusy);
}

TEST_F(MainWindow, MinimiseTakesTheChatSceneAndBallWindowsAlong) {
  MainInterface& w = Form<MainInterface>();
  w.show();
  Form<ChatWindow>().show();
  Form<SceneManager>().show();
  Form<BallProps>().show();
  w.Image2_Click();
  EXPECT_TRUE(w.windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(Form<ChatWindow>().windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(Form<SceneManager>().windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(Form<BallProps>().windowState() & Qt::WindowMinimized);

  // With the 3D head shown the chat window belongs to it and stays.
  Form<ChatWindow>().showNormal();
  Form<Main3d>().show();
  w.Image2_Click();
  EXPECT_FALSE(Form<ChatWindow>().windowState() & Qt::WindowMinimized);
  // Windows that are not shown are neither loaded nor touched.
  EXPECT_FALSE(FormRegistry::IsLoaded<POptions>());
}

TEST_F(MainWindow, TheMenuPicturePopsUpTheMainMenuAndRestartsAShown3DLoop) {
  MainInterface& w = Form<MainInterface>();
  std::vector<QMenu*> popped;
  MainMenus::SetPopupHook([&](QMenu* m) { popped.push_back(m); });
  w.Image3_Click();
  EXPECT_TRUE(popped.empty());
  w.Image3_MouseUp(Qt::LeftButton);
  ASSERT_EQ(popped.size(), 1u);
  EXPECT_TRUE(Form<MainMenus>().IsMenu(popped[0], MainMenus::Menu::Main));
  EXPECT_FALSE(Render3DRunning);  // no 3D window: no loop

  // A shown 3D head: the press stops its loop so the menu can run, and the
  // loop runs again once the menu has closed (here until a timer stops it).
  Form<Main3d>().show();
  Render3DRunning = true;
  w.Image3_MouseDown(Qt::LeftButton);
  EXPECT_FALSE(Render3DRunning);
  bool runningAfterMenu = false;
  MainMenus::SetPopupHook([&](QMenu*) {});
  vexa::qt::Timer stopper(500, true);
  QObject::connect(&stopper, &vexa::qt::Timer::Tick, [&] {
    runningAfterMenu = Render3DRunning;
    Render3DRunning = false;
    stopper.SetEnabled(false);
  });
  const qint64 before = vexa::qt::NowMs();
  w.Image3_MouseUp(Qt::LeftButton);
  EXPECT_TRUE(runningAfterMenu);
  EXPECT_GE(vexa::qt::NowMs() - before, 500);
}

// An item whose handler runs a 3D render loop of its own ("Heads 3D")
// leaves the menu free: popped up again from inside that loop (the next
// click on the menu picture), the menu shows.
TEST_F(MainWindow, TheMainMenuShowsAgainWhileTheLoopAnItemStartedRuns) {
  AppReady = true;
  MainMenus& menus = Form<MainMenus>();
  int shown = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!menus.MenuUp(MainMenus::Menu::Main)) return;
    ++shown;
    // As a click on an item: the menu closes, then the item runs.
    menus.CloseMenu(MainMenus::Menu::Main);
    if (shown == 1)
      EXPECT_TRUE(menus.ChooseItem("Heads 3D"));
    else
      Render3DRunning = false;
  });
  poll.start(10);
  // Timed by the poll's timer, so that neither fires after the test.
  QTimer::singleShot(300, &poll, [&] { menus.PopupMenu(MainMenus::Menu::Main); });
  QTimer::singleShot(3000, &poll, [&] {
    menus.CloseMenu(MainMenus::Menu::Main);
    Render3DRunning = false;
  });
  menus.PopupMenu(MainMenus::Menu::Main);
  EXPECT_EQ(shown, 2);
}

// Seeds the Basic generator so that the next farewell drawn is number n.
void SeedForFarewell(int n) {
  for (std::uint32_t seed = 0;; seed += 977) {
    vexa::qt::SetRndSeed(seed);
    if (int(vexa::qt::Rnd() * 6) + 1 == n) {
      vexa::qt::SetRndSeed(seed);
      return;
    }
  }
}

TEST_F(MainWindow, EachFarewellCarriesTheUsersNameIntoBothReplyBoxes) {
  const char* expected[] = {
      "I will miss you Ann. Come back soon.",        "I will miss you Ann. Come back to me.",
      "I will be waiting for you Ann. Bye bye.",     "Don't forget what we talked about Ann. See ya later.",
      "I can't wait to talk again Ann. I love you.", "I enjoyed our time together Ann. Don't forget about me, ok?",
  };
  UserName = QStringLiteral("Ann");
  for (int n = 1; n <= 6; ++n) {
    SeedForFarewell(n);
    MainInterface& w = Form<MainInterface>();
    w.ExitVexa();
    EXPECT_EQ(BotMessage, expected[n - 1]);
    EXPECT_EQ(w.Text1->toPlainText(), expected[n - 1]);
    EXPECT_EQ(Form<ChatWindow>().ReplyText(), expected[n - 1]);
    EXPECT_EQ(CurrentSpeaker, "Vexa");
    TearDown();
    SetUp();
    UserName = QStringLiteral("Ann");
  }
}

TEST_F(MainWindow, TheExitSequenceSpeaksSavesOnItsTicksAndEndsTheProgram) {
  SpeechOff = false;
  BotVoiceVersion = 4;
  BotVoiceIndex = 1;
  MemoryText = QStringLiteral("Hello there.\n\nI like tea.\r\n\r\n\r\n");
  MainInterface& w = Form<MainInterface>();
  w.show();
  w.Timer3.SetEnabled(true);
  SeedForFarewell(3);

  const qint64 before = vexa::qt::NowMs();
  ASSERT_FALSE(w.close());  // the first close request never closes the window
  const qint64 spokenMs = vexa::qt::NowMs() - before;
  EXPECT_EQ(BotMessage, "I will be waiting for you User. Bye bye.");
  // The farewell was spoken: the wait took the speech's length on the clock.
  vexa::qt::EspeakSpeechBackend espeak;
  const vexa::qt::SpeechAudio audio = espeak.Synthesize(BotMessage, espeak.Modes()[0].engineName, [] { return false; });
  ASSERT_TRUE(audio.ok);
  EXPECT_NEAR(double(spokenMs), double(audio.lengthMs), 50.0);
  EXPECT_TRUE(AppExiting);
  EXPECT_TRUE(UserBusy);
  EXPECT_FALSE(w.Timer3.Enabled());
  EXPECT_TRUE(w.Timer9.Enabled());
  EXPECT_TRUE(w.isVisible());

  ChatWindow& chat = Form<ChatWindow>();
  struct Tick {
    int tick;
    const char* input;  // both input boxes after the tick
    bool memorySaved, settingsSaved;
  };
  const Tick ticks[] = {
      {1, "", false, false},
      {2, "", false, false},
      {3, "Optimizing Memory...", false, false},
      {4, "Qualifying AI Potentiators...", false, false},
      {5, "Qualifying AI Potentiators...", false, false},
      {6, "Saving Memory...", true, false},
      {7, "Saving Settings...", true, true},
      {8, "Goodbye...", true, true},
  };
  for (const Tick& t : ticks) {
    clock.Advance(600);
    ASSERT_EQ(ExitTicks, t.tick);
    EXPECT_EQ(w.Text2->toPlainText(), t.input) << "tick " << t.tick;
    EXPECT_EQ(chat.TypedText(), t.input) << "tick " << t.tick;
    EXPECT_EQ(DataExists("Personalities\\Vexa.mem"), t.memorySaved) << "tick " << t.tick;
    EXPECT_EQ(DataExists("Data\\Settings.dat"), t.settingsSaved) << "tick " << t.tick;
    EXPECT_EQ(programEnds, 0);
  }
  EXPECT_EQ(ReadData("Personalities\\Vexa.mem"), "Hello there.\r\nI like tea.\r\n\r\n\r\n");
  EXPECT_TRUE(ReadData("Data\\Settings.dat").contains("\r\nPersonality=Vexa\r\n"));
  EXPECT_TRUE(ReadData("Data\\Settings.dat").contains("\r\nLearning=0\r\n"));

  QPointer<MainInterface> alive(&w);
  clock.Advance(600);  // tick 9: every window unloads and the program ends
  EXPECT_GE(programEnds, 1);
  EXPECT_TRUE(FormRegistry::Loaded().isEmpty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

TEST_F(MainWindow, ACloseRequestDuringTheExitTicksIsIgnoredSoNoSaveIsLost) {
  MainInterface& w = Form<MainInterface>();
  w.ExitVexa();
  clock.Advance(3 * 600);
  EXPECT_FALSE(w.close());  // the window's close box
  w.Image1_Click();         // the close picture
  w.ExitVexa();             // the menu's Exit
  EXPECT_EQ(programEnds, 0);
  EXPECT_EQ(ExitTicks, 3);
  clock.Advance(5 * 600);
  EXPECT_TRUE(DataExists("Personalities\\Vexa.mem"));
  EXPECT_TRUE(DataExists("Data\\Settings.dat"));
  EXPECT_EQ(ExitTicks, 8);
  EXPECT_EQ(programEnds, 0);
  clock.Advance(600);
  EXPECT_GE(programEnds, 1);
}

// The files the exit cannot save are named in one question before anything
// is dropped: Cancel keeps the program running as before the exit, Yes
// saves them again and then ends it, No ends it without them. (Before, a
// box came for each file and the program ended all the same; then, on a
// disk that stayed full, only Cancel ended the question.)
TEST_F(MainWindow, FilesTheExitCannotSaveAreNamedInOneQuestionThatCanSaveAgainQuitOrStay) {
  // Folders in the files' places: no save can put a file there.
  for (const char* blocked : {"Data\\Settings.dat", "Personalities\\Vexa.mem"})
    ASSERT_TRUE(QDir().mkpath(AppFile(blocked)));
  MemoryText = QStringLiteral("Hello there.");
  MainInterface& w = Form<MainInterface>();
  w.Timer3.SetEnabled(true);
  dialogs.boxAnswers = {vexa::kIdCancel};
  w.ExitVexa();
  clock.Advance(20 * 600);
  auto boxes = dialogs.Of("box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].flags & 0xF, vexa::qt::kMbYesNoCancel);
  EXPECT_TRUE(boxes[0].text.startsWith("Vexa.mem and Settings.dat could not be saved: "))
      << boxes[0].text.toStdString();
  EXPECT_TRUE(
      boxes[0].text.endsWith(" Quitting now would lose what they hold. Make room and choose Yes to save them "
                             "again and quit, No to quit without saving them, or Cancel to keep VexaDesk "
                             "running."))
      << boxes[0].text.toStdString();
  EXPECT_EQ(programEnds, 0);
  EXPECT_FALSE(AppExiting);
  EXPECT_FALSE(w.Timer9.Enabled());
  EXPECT_TRUE(w.Timer3.Enabled());
  EXPECT_EQ(w.Text2->toPlainText(), "");
  EXPECT_EQ(Form<ChatWindow>().TypedText(), "");

  // Exit again; while the question stands a close request waits for it.
  // Room is made, Retry saves both files and the program ends.
  struct Answering : vexa::qt::DialogRecorder {
    std::function<int()> answer;
    int MessageBox(QWidget* owner, const QString& text, const QString& caption, int flags) override {
      DialogRecorder::MessageBox(owner, text, caption, flags);
      return answer();
    }
  } asked;
  asked.answer = [&] {
    EXPECT_FALSE(w.close());
    EXPECT_EQ(programEnds, 0);
    for (const char* blocked : {"Data\\Settings.dat", "Personalities\\Vexa.mem"})
      QDir(AppFile(blocked)).removeRecursively();
    return vexa::kIdYes;
  };
  w.ExitVexa();
  clock.Advance(8 * 600);
  EXPECT_EQ(asked.Of("box").size(), 1u);
  EXPECT_EQ(ReadData("Personalities\\Vexa.mem"), "Hello there.\r\n");
  EXPECT_TRUE(DataExists("Data\\Settings.dat"));
  EXPECT_EQ(programEnds, 0);
  clock.Advance(600);
  EXPECT_GE(programEnds, 1);
}

// While the disk stays full, saving again asks again, and No quits all the
// same without the files.
TEST_F(MainWindow, AnExitOnADiskThatStaysFullCanQuitWithoutTheFiles) {
  ASSERT_TRUE(QDir().mkpath(AppFile("Personalities\\Vexa.mem")));
  MemoryText = QStringLiteral("Hello there.");
  MainInterface& w = Form<MainInterface>();
  dialogs.boxAnswers = {vexa::kIdYes, vexa::kIdYes, vexa::kIdNo};
  w.ExitVexa();
  clock.Advance(8 * 600);
  const auto boxes = dialogs.Of("box");
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& box : boxes)
    EXPECT_TRUE(box.text.startsWith("Vexa.mem could not be saved: ")) << box.text.toStdString();
  EXPECT_TRUE(QFileInfo(AppFile("Personalities\\Vexa.mem")).isDir());
  EXPECT_TRUE(DataExists("Data\\Settings.dat"));
  EXPECT_EQ(programEnds, 0);
  clock.Advance(600);
  EXPECT_GE(programEnds, 1);
}

TEST_F(MainWindow, TheAppointmentTimerAnnouncesEachDueAppointmentOnce) {
  MainInterface& w = Form<MainInterface>();
  const QDateTime now(QDate(2026, 12, 18), QTime(14, 30, 20));
  AppointmentCount = 2;
  AppointmentsPersonality = PersonalityName;
  AppointmentDue[0] = now.addSecs(-30);
  AppointmentMessage[0] = QStringLiteral("Dentist now");
  AppointmentDue[1] = now.addSecs(3600);
  AppointmentMessage[1] = QStringLiteral("Later");
  for (int i = 0; i < 2; ++i) {
    AppointmentAnnounced[i] = false;
    AppointmentRunIndex[i] = -1;
  }
  const auto clockBefore = SetAppointmentClock([now] { return now; });
  w.AppointmentTimer.SetEnabled(true);
  clock.Advance(1000);
  EXPECT_EQ(w.Text1->toPlainText(), "Dentist now");
  EXPECT_EQ(Form<ChatWindow>().ReplyText(), "Dentist now");
  EXPECT_TRUE(AppointmentAnnounced[0]);
  EXPECT_FALSE(AppointmentAnnounced[1]);
  // The table is the program's, not the window's: the check loads no window.
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<Calendar>());
  w.Text1->clear();
  clock.Advance(1000);
  EXPECT_EQ(w.Text1->toPlainText(), "");
  SetAppointmentClock(clockBefore);
  AppointmentCount = 0;
}

}  // namespace

namespace {

TEST_F(MainWindow, PublishingPicksTheSpeakerAndTheVisibleReplyBox) {
  MainInterface& w = Form<MainInterface>();
  BotMessage = QStringLiteral("Hello there.");
  AutoChatOn = true;
  CurrentSpeaker = QStringLiteral("User");
  w.PublishOutMessage();  // talkative mode without alternation: Vexa speaks
  EXPECT_EQ(CurrentSpeaker, "Vexa");
  EXPECT_EQ(w.Text1->toPlainText(), "Hello there.");

  // Alternating: Vexa hands over to the user, whose line is person-switched
  // by the engine after "you guess" is taken out, into the shown chat window.
  AlternateSpeakers = true;
  Form<ChatWindow>().show();
  BotMessage = QStringLiteral("you guess I think you are right");
  w.PublishOutMessage();
  EXPECT_EQ(CurrentSpeaker, "User");
  const QString shown = Form<ChatWindow>().ReplyText();
  EXPECT_EQ(shown, EngineSwitchYouMe(QStringLiteral(" I think you are right")));
  EXPECT_FALSE(shown.contains("guess"));
  EXPECT_EQ(w.Text1->toPlainText(), "Hello there.");
}

TEST_F(MainWindow, TitlePicturesAnswerRealClicks) {
  MainInterface& w = Form<MainInterface>();
  w.show();
  int menus = 0;
  MainMenus::SetPopupHook([&](QMenu* m) { menus += Form<MainMenus>().IsMenu(m, MainMenus::Menu::Main); });
  ClickWidgetAt(w.Image3, {5, 5});
  EXPECT_EQ(menus, 1);
  ClickWidgetAt(w.Image2, {5, 5});
  EXPECT_TRUE(w.windowState() & Qt::WindowMinimized);
  ClickWidgetAt(w.Image1, {5, 5});
  EXPECT_TRUE(AppExiting);
  EXPECT_TRUE(w.Timer9.Enabled());
}

// While a window of the program lies over the whole main window (the
// desktop view on the whole screen), the scene's frames are neither
// composed nor painted; when it goes, each picture shows the last frame it
// was asked for, unless something else was put in it meanwhile (a new
// scene). A window over part of it, or one closed for good, holds nothing
// back.
TEST_F(MainWindow, AWindowOverTheWholeSceneHoldsItsFramesUntilItGoes) {
  using Layer = MainInterface::Layer;
  MainInterface& main = Form<MainInterface>();
  auto colour = [](int n) { return qRgb(n * 40, 90, 0); };
  for (int n = 1; n <= 4; ++n) {
    QImage frame(60, 40, QImage::Format_RGB32);
    frame.fill(colour(n));
    main.ImageList12.Add(n, frame, n == 1 ? QStringLiteral("MSC") : QString());
  }
  main.MiscPic->setPixmap(QPixmap::fromImage(main.ImageList12.Item(1)));
  main.MiscPic->resize(60, 40);
  main.MiscPic->show();
  main.show();
  QWidget cover;
  cover.setGeometry(main.frameGeometry().adjusted(-10, -10, 10, 10));
  main.SetSceneCover(&cover);
  cover.show();
  QRegion painted;
  struct PaintLog : QObject {
    QRegion* painted;
    explicit PaintLog(QRegion* p) : painted(p) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) *painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } log(&painted);
  main.MiscPic->installEventFilter(&log);
  auto shows = [&](int entry) {
    QCoreApplication::processEvents();
    painted = QRegion();
    const bool shown = main.ShowLayerFrame(Layer::Misc, QStringLiteral("MSC"), entry);
    QCoreApplication::processEvents();
    return shown;
  };
  auto centre = [&] {
    const QImage i = main.MiscPic->pixmap().toImage();
    return i.pixel(i.width() / 2, i.height() / 2);
  };

  ASSERT_TRUE(main.SceneCovered());
  EXPECT_TRUE(shows(2));
  EXPECT_TRUE(shows(3));
  EXPECT_FALSE(shows(9));  // a frame the list lacks still fails
  EXPECT_EQ(centre(), colour(1));
  EXPECT_TRUE(painted.isEmpty());
  cover.hide();
  QCoreApplication::processEvents();
  EXPECT_FALSE(main.SceneCovered());
  EXPECT_EQ(centre(), colour(3));
  EXPECT_FALSE(painted.isEmpty());

  cover.show();
  EXPECT_TRUE(shows(2));
  QPixmap other(main.MiscPic->size());
  other.fill(Qt::red);
  main.MiscPic->setPixmap(other);
  cover.hide();
  EXPECT_EQ(centre(), qRgb(255, 0, 0));

  cover.setGeometry(main.frameGeometry().adjusted(10, 10, 0, 0));
  cover.show();
  EXPECT_TRUE(shows(4));
  EXPECT_EQ(centre(), colour(4));
  auto gone = std::make_unique<QWidget>();
  gone->setGeometry(cover.geometry().adjusted(-20, -20, 20, 20));
  main.SetSceneCover(gone.get());
  gone->show();
  EXPECT_TRUE(shows(2));
  EXPECT_EQ(centre(), colour(4));
  gone.reset();
  EXPECT_EQ(centre(), colour(2));
  main.MiscPic->removeEventFilter(&log);
}

}  // namespace
