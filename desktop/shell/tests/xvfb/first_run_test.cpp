// A first run as a user has it, on a real X server: the shipped tree in a
// fresh data folder, a click on the start picture, the intro's continue
// picture, start-up with the registered engine, and the first greeting on
// the screen with no box about a missing file.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/Intro.h"
#include "conversation/ChatWindow.h"
#include "shell/tests/startup_fixture.h"

namespace {

// Clicks the middle of `place` in `window` as the X server's click comes in:
// to the window, which hands it to the control under the mouse.
void ClickIn(QWidget& window, const QRect& place) {
  QWindow* handle = window.windowHandle();
  ASSERT_NE(handle, nullptr);
  const QPointF at = QRectF(place).center();
  const QPointF global = window.mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &press);
  QCoreApplication::sendEvent(handle, &release);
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
  ClickIn(splash, splash.StartPicturePlace());
  Intro& intro = vexa::qt::Form<Intro>();
  ASSERT_TRUE(intro.isVisible());
  EXPECT_FALSE(splash.isVisible());
  EXPECT_TRUE(intro.IntroText().startsWith("Welcome to VexaDesk!"));

  ClickIn(intro, intro.ContinuePicturePlace());
  clock.Advance(600);  // the focus timer's fifth tick greets
  LetTheScreenSettle();

  const QString greeting = QStringLiteral("This is our first time talking. I am so excited. What is your name?");
  ChatWindow& chat = vexa::qt::Form<ChatWindow>();
  MainInterface& main = vexa::qt::Form<MainInterface>();
  ASSERT_TRUE(AppReady);
  EXPECT_TRUE(main.isVisible());
  ASSERT_TRUE(chat.isVisible());
  EXPECT_EQ(chat.ReplyText(), greeting);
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
  const QRect place = chat.SkinElementPlace(QStringLiteral("ChatWindowVexaText"));
  const QRect reply(chat.mapToGlobal(place.topLeft()), place.size());
  int inked = 0;
  for (int y = reply.top(); y < reply.top() + 24 && y <= reply.bottom(); ++y)
    for (int x = reply.left(); x <= reply.right() && x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 128) ++inked;
  EXPECT_GT(inked, 200) << "the reply box shows no text on the screen";
}

}  // namespace
