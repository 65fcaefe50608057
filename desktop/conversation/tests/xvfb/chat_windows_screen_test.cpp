// The chat window and the chat log on a real X server at 120 DPI, with the
// shipped skin on a screen tall enough for the skin to show the chat window
// before start-up sizes the main window: each keeps its designed pixel size
// as a fixed size and is placed by that rescaled size (the chat window
// right-aligned below the main window as start-up sized it, the log centred
// on the screen).
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "qt/events.h"
#include "shell/tests/startup_fixture.h"

namespace {

// Before the application exists: a 120 DPI screen, taken as it is rather
// than scaled to 96 DPI.
const bool kScreenSet = [] {
  qputenv("QT_FONT_DPI", "120");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  return true;
}();

using ChatWindowsAt120Dpi = StartUpTest;

TEST_F(ChatWindowsAt120Dpi, KeepTheirDesignedSizeAndArePlacedByIt) {
  ASSERT_TRUE(kScreenSet);
  if (vexa::qt::TwipsPerPixelX() != 12.0) GTEST_SKIP() << "the X server did not take 120 DPI";
  ProvisionPictures();  // the shipped tree with its skin
  ASSERT_GT(QGuiApplication::primaryScreen()->geometry().height(), 1000);
  StartingUp = true;  // as the start picture's click leaves it
  StartUp();
  MainInterface& main = vexa::qt::Form<MainInterface>();
  ChatWindow& chat = vexa::qt::Form<ChatWindow>();
  vexa::qt::WaitWhileHandlingEvents(200);
  ASSERT_TRUE(chat.isVisible());
  ASSERT_EQ(main.size(), QSize(700, 528));
  EXPECT_EQ(chat.minimumSize(), QSize(520, 220));
  EXPECT_EQ(chat.maximumSize(), QSize(520, 220));
  EXPECT_EQ(chat.frameGeometry().right(), main.frameGeometry().right());
  EXPECT_EQ(chat.frameGeometry().top(), main.frameGeometry().bottom() + 1);

  ChatLog& log = vexa::qt::Form<ChatLog>();
  EXPECT_EQ(log.minimumSize(), QSize(480, 360));
  EXPECT_EQ(log.maximumSize(), QSize(480, 360));
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((log.geometry().center() - screenCentre).manhattanLength(), 2);
}

}  // namespace
