// The chat window as start-up leaves it, run after run: on the shipped
// settings, and again on the settings the exit wrote (which hold font rows,
// so the window is created before the main window is sized), it sits
// right-aligned directly below the sized main window and its boxes look
// like the panel's.
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "app/SaveSettings.h"
#include "common/SettingsFile.h"
#include "conversation/ChatWindow.h"
#include "shell/tests/startup_fixture.h"

using ChatWindowAtStart = StartUpTest;

TEST_F(ChatWindowAtStart, SitsBelowTheSizedMainWindowAndLooksTheSameOnEveryRun) {
  const QString settings = AppFile(QStringLiteral("Data\\Settings.dat"));
  QDir().mkpath(QFileInfo(settings).path());
  ASSERT_TRUE(QFile::copy(QStringLiteral(VEXA_SOURCE_DIR "/data/Data/Settings.dat"), settings));
  QFont firstRunFont;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    StartUp();
    MainInterface& main = vexa::qt::Form<MainInterface>();
    ChatWindow& chat = vexa::qt::Form<ChatWindow>();
    ASSERT_TRUE(chat.isVisible());
    ASSERT_EQ(main.size(), QSize(700, 528));
    EXPECT_EQ(chat.frameGeometry().right(), main.frameGeometry().right());
    EXPECT_EQ(chat.frameGeometry().top(), main.frameGeometry().bottom() + 1);
    // The main window is shown at a place of the program's own, the top left
    // of the free area, so no window manager puts it low on a short screen
    // with the chat window over it.
    EXPECT_TRUE(main.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(main.frameGeometry().topLeft(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    EXPECT_EQ(chat.Text1->font().toString(), main.BoxFont(MainInterface::ChatBox::Reply).toString());
    EXPECT_EQ(chat.Text2->font().toString(), main.BoxFont(MainInterface::ChatBox::Typed).toString());
    if (run == 1) firstRunFont = chat.Text1->font();
    EXPECT_EQ(chat.Text1->font().toString(), firstRunFont.toString());

    SaveSettings();  // as the exit does
    for (QWidget* w : vexa::qt::FormRegistry::Loaded()) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_TRUE(SettingPresent(ReadData(QStringLiteral("Data\\Settings.dat")), QStringLiteral("VexaFont=")));
}
