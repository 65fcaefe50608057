// A first run as a user has it, on a real X server: the shipped tree in a
// fresh data folder, a click on the start picture, the intro's continue
// picture, start-up with the registered engine, and the first greeting on
// the screen with no box about a missing file.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include "app/Intro.h"
#include "conversation/ChatWindow.h"
#include "shell/tests/startup_fixture.h"

namespace {

void ClickOn(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
}

// Lets the X server map and draw the windows.
void LetTheScreenSettle() {
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(15);
  }
}

using FirstRun = StartUpTest;

TEST_F(FirstRun, TheStartPictureLeadsThroughTheIntroToTheGreetingOnTheScreen) {
  SetStartUpEngine(nullptr);  // the engine itself, through its registration
  ProvisionPictures();        // the whole shipped tree, as the program's start copies it

  Splash& splash = vexa::qt::Form<Splash>();
  LetTheScreenSettle();
  ASSERT_TRUE(splash.isVisible());
  ClickOn(splash.Image1);
  Intro& intro = vexa::qt::Form<Intro>();
  ASSERT_TRUE(intro.isVisible());
  EXPECT_FALSE(splash.isVisible());
  EXPECT_TRUE(intro.Text1->toPlainText().startsWith("Welcome to VexaDesk!"));

  ClickOn(intro.Image1);
  clock.Advance(600);  // the focus timer's fifth tick greets
  LetTheScreenSettle();

  const QString greeting = QStringLiteral("This is our first time talking. I am so excited. What is your name?");
  ChatWindow& chat = vexa::qt::Form<ChatWindow>();
  MainInterface& main = vexa::qt::Form<MainInterface>();
  ASSERT_TRUE(AppReady);
  EXPECT_TRUE(main.isVisible());
  ASSERT_TRUE(chat.isVisible());
  EXPECT_EQ(chat.Text1->toPlainText(), greeting);
  EXPECT_FALSE(MemoryText.isEmpty());  // Vexa's shipped memory
  for (const auto& box : dialogs.Of("box")) ADD_FAILURE() << "box: " << box.text.toStdString();

  // What the screen shows: the greeting's reply box holds drawn text, not an
  // empty field.
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QImage shot = screen->grabWindow(0).toImage();
  const QString file = QStringLiteral(VEXA_BINARY_DIR "/screenshots/first_run.png");
  QDir().mkpath(QFileInfo(file).path());
  EXPECT_TRUE(shot.save(file));
  const QRect reply(chat.Text1->mapToGlobal(QPoint(0, 0)), chat.Text1->size());
  int inked = 0;
  for (int y = reply.top(); y < reply.top() + 24 && y <= reply.bottom(); ++y)
    for (int x = reply.left(); x <= reply.right() && x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 128) ++inked;
  EXPECT_GT(inked, 200) << "the reply box shows no text on the screen";
}

}  // namespace
