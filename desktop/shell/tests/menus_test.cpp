/*
 * Exercises the menu window by choosing items by caption and checking what follows in the other
 * windows, in the shared globals and in the files under the application folder. The tests run on
 * the common window fixture, whose dialogs member plays the message boxes and pickers: answers are
 * queued in it before a choice is made, and the recorded requests are read back afterwards. Form
 * gives a window's one instance and loads it on first use, so the point at which a test first
 * touches a window matters. Loading does not show a window, which is why many checks tell loaded,
 * visible and hidden apart.
 */
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <functional>

#include <gmock/gmock.h>

#include "activities/MusicList.h"
#include "activities/Player.h"
#include "app/Done.h"
#include "awareness/Awareness.h"
#include "common/Windows.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "head3d/DreamOptions.h"
#include "head3d/SubMind.h"
#include "mainwindow_fixture.h"
#include "pictures/ImageShow.h"
#include "qt/shell.h"
#include "qt/sound.h"
#include "scenes/SceneManager.h"
#include "shell/POptions.h"

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

using Menus = WindowTest;

// Chooses a menu item as a click on it does.
void Choose(const char* caption) { ASSERT_TRUE(Form<MainMenus>().ChooseItem(caption)) << caption; }

// Creates an empty file, or empties one that is there. The folder is made first because QFile does
// not create missing directories. The assertion leaves only this helper when it fails; the calling
// test goes on.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST_F(Menus, TheMainMenuShowsItsVisibleItemsOnly) {
  MainMenus& m = Form<MainMenus>();
  EXPECT_EQ(m.windowTitle(), "menus");
  // Touching the form loads it without putting it on the screen.
  EXPECT_FALSE(m.isVisible());
  EXPECT_EQ(m.ShownItems(MainMenus::Menu::Main), QStringList({"New Personality",
                                                              "Load Personality",
                                                              "Main Options",
                                                              "PRO",
                                                              "Vexa NEWS",
                                                              "Awareness",
                                                              "Desktop Mode",
                                                              "I Say You Say",
                                                              "Make Appointment",
                                                              "Run Applications",
                                                              "Zezadedor API",
                                                              "Heads 3D",
                                                              "Dream Portal",
                                                              "Detach Chat Window",
                                                              "Magic Ball",
                                                              "RAD Ezu",
                                                              "Spell Checker",
                                                              "Read Text File",
                                                              "Chat Log",
                                                              "Scene Manager",
                                                              "Help",
                                                              "Exit"}));
  // The hidden items are the disabled ones.
  EXPECT_EQ(m.HiddenItems(MainMenus::Menu::Main),
            QStringList({"Go Fullscreen", "Vexa Mail", "Vexa 3D", "Emotion Chip", "MP3 Player"}));
  // The lists are compared in order, so an enabled item that is not shown, or a shown one that is
  // disabled, fails here.
  EXPECT_EQ(m.EnabledItems(MainMenus::Menu::Main), m.ShownItems(MainMenus::Menu::Main));
  EXPECT_EQ(m.ShownItems(MainMenus::Menu::Player),
            QStringList({"Load Media", "Scan Directory", "Music List", "Exit Player"}));
}

TEST_F(Menus, ItemsShowTheirWindowsAndExitStartsTheExitSequence) {
  Choose("Main Options");
  EXPECT_TRUE(IsShown<POptions>());
  EXPECT_EQ(Form<POptions>().windowTitle(), "Options");
  Choose("Scene Manager");
  EXPECT_TRUE(IsShown<SceneManager>());

  // Exit only raises the flag and starts Timer9; the check looks at the state right after the
  // choice, not at what the timer does later.
  Choose("Exit");
  EXPECT_TRUE(AppExiting);
  EXPECT_TRUE(Form<MainInterface>().Timer9.Enabled());
}

TEST_F(Menus, The3DItemsWaitForTheFirstGreeting) {
  // Until AppReady is set both items must do nothing at all: the renderer flag stays down and no
  // further window is even loaded.
  Choose("Heads 3D");
  Choose("Dream Portal");
  EXPECT_FALSE(Render3DRunning);
  EXPECT_TRUE(FormRegistry::Loaded().size() == 1);  // only the menus

  AppReady = true;
  Choose("Dream Portal");
  EXPECT_TRUE(IsShown<SubMind>());
  EXPECT_EQ(View3DMode, "vexaland");
  EXPECT_TRUE(Render3DRunning);
  EXPECT_TRUE(View3DStarted);
  // Hidden again so that the next IsShown can only be true through the second choice.
  Form<SubMind>().hide();
  Choose("Dream Portal");  // again: the message and the window once more
  EXPECT_TRUE(IsShown<SubMind>());
  const auto boxes = dialogs.Of("box");
  // The count covers the whole test: one box for each of the two choices after AppReady was set,
  // and none for the two made too early.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "VexaLand v1.01");
}

TEST_F(Menus, DetachMovesBothTextsIntoTheChatWindow) {
  MainInterface& main = Form<MainInterface>();
  // The picture is shown first so that finding it hidden after the detach means something.
  main.Picture2->show();
  main.Text1->setPlainText(QStringLiteral("Hello, I am Vexa."));
  main.Text2->setPlainText(QStringLiteral("half typed"));
  Choose("Detach Chat Window");
  ChatWindow& chat = Form<ChatWindow>();
  EXPECT_TRUE(chat.isVisible());
  EXPECT_EQ(chat.ReplyText(), "Hello, I am Vexa.");
  EXPECT_EQ(chat.TypedText(), "half typed");
  EXPECT_EQ(main.Text2->toPlainText(), "");
  // isHidden asks for the widget's own state. isVisible would also be false for a child whose
  // window is not on the screen, and would prove nothing here.
  for (QWidget* w :
       std::initializer_list<QWidget*>{main.Picture2, main.Image5, main.Image6, main.Image7, main.Text1, main.Text2})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();

  // Detaching again keeps the chat window, with the panel's fonts.
  QFont big = main.Text1->font();
  // The size is changed on the panel's box while it is detached, so finding 20 in the chat window
  // shows that a repeated detach copies the font again.
  big.setPointSizeF(20);
  main.Text1->setFont(big);
  // The panel's input box was emptied by the first detach. If the second one copied it across
  // again, this text would be lost.
  chat.SetTypedText(QStringLiteral("more"));
  Choose("Detach Chat Window");
  EXPECT_TRUE(chat.isVisible());
  EXPECT_EQ(chat.BoxFont(ChatWindow::ChatBox::Reply).pointSizeF(), 20);
  EXPECT_EQ(chat.TypedText(), "more");
  EXPECT_TRUE(main.Picture2->isHidden());

  // Its close picture attaches the panel again.
  chat.Image2_Click();
  EXPECT_FALSE(chat.isVisible());
  EXPECT_FALSE(main.Picture2->isHidden());
  // The typed text travels back with the attach, including what was typed while detached.
  EXPECT_EQ(main.Text2->toPlainText(), "more");
  EXPECT_EQ(main.Text1->toPlainText(), "Hello, I am Vexa.");
}

TEST_F(Menus, AWindowMinimisedByItsOwnButtonComesBackFromItsMenuItem) {
  const struct {
    const char* item;
    // Filling the table calls Form for each entry, so all three windows are loaded before the
    // first case runs, and the references rely on them staying loaded.
    QWidget& window;
    std::function<void()> minimise;
  } cases[] = {
      {"Scene Manager", Form<SceneManager>(), [] { Form<SceneManager>().Image1_Click(); }},
      {"Detach Chat Window", Form<ChatWindow>(), [] { Form<ChatWindow>().Image1_Click(); }},
      {"Chat Log", Form<ChatLog>(), [] { Form<ChatLog>().showMinimized(); }},
  };
  for (const auto& c : cases) {
    Choose(c.item);
    c.minimise();
    // Proves that the window really got minimised; without that the checks after the second choice
    // would pass for nothing.
    ASSERT_TRUE(c.window.isMinimized()) << c.item;
    Choose(c.item);
    EXPECT_TRUE(c.window.isVisible()) << c.item;
    // This is the telling check, since Qt counts a minimised window as visible too.
    EXPECT_FALSE(c.window.isMinimized()) << c.item;
  }
}

TEST_F(Menus, ScanDirectoryWritesTheMusicListAndFillsThePlayer) {
  const QString music = appPath + "Music";
  // Three media files in two levels of folders, and a text file that the scan has to leave out.
  Touch(music + "/a.mp3");
  Touch(music + "/sub/b.wav");
  Touch(music + "/sub/c.mp3");
  Touch(music + "/notes.txt");
  Touch(appPath + "Data/Rock.mpd");
  Touch(appPath + "Data/Jazz.mpd");
  // One answer for each of the two scans in this test; they are used up in order.
  dialogs.fileAnswers = {music, music};

  Choose("Scan Directory");
  // Each entry is its number, an asterisk, a blank and the path, with backslashes after the chosen
  // folder. The mp3 files come before the wav: c.mp3 is number 2 and b.wav number 3, though both
  // lie in sub and b sorts before c. The count and an empty line close the file.
  const QString expected = "1* " + music + "\\a.mp3\r\n" + "2* " + music + "\\sub\\c.mp3\r\n" + "3* " + music +
                           "\\sub\\b.wav\r\n" + "NumberFiles=3\r\n\r\n";
  EXPECT_EQ(ReadData("Data\\mpfiles.dat"), expected);
  EXPECT_EQ(MusicFilesText, expected);
  EXPECT_EQ(MusicFileCount, 3);
  // The track index counts from 1, like the numbers in the file, so this is a.mp3.
  EXPECT_EQ(MusicTrackIndex, 1);
  EXPECT_EQ(Form<MusicList>().LibraryNames(), QStringList({"a.mp3", "c.mp3", "b.wav"}));
  // The scan's first touch loads the player, whose load lists the saved
  // playlists; the scan then appends them after the entries it holds.
  EXPECT_THAT(Form<Player>().PlaylistNames(), UnorderedElementsAre("Rock", "Jazz", "Rock", "Jazz"));
  const auto folders = dialogs.Of("folder");
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].text, "Select Folder");
  EXPECT_EQ(folders[0].owner, &Form<MainInterface>());
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, music + "\\");

  // A second scan starts afresh: the same file, each name listed once.
  Choose("Scan Directory");
  EXPECT_EQ(ReadData("Data\\mpfiles.dat"), expected);
  EXPECT_EQ(Form<MusicList>().LibraryNames(), QStringList({"a.mp3", "c.mp3", "b.wav"}));
}

TEST_F(Menus, ScanOfAnEmptyFolderAndACancelledPicker) {
  QDir().mkpath(appPath + "Empty");
  // One answer for two scans: the first takes it, and the second finds the queue empty.
  dialogs.fileAnswers = {appPath + "Empty"};  // then a cancel
  Choose("Scan Directory");
  // A folder without music still gets its list file, holding just the count and the closing empty
  // line.
  EXPECT_EQ(ReadData("Data\\mpfiles.dat"), "NumberFiles=0\r\n\r\n");
  EXPECT_EQ(MusicFileCount, 0);

  // Removed so that a cancelled scan that wrote the file anyway would be noticed.
  QFile::remove(AppFile(QStringLiteral("Data\\mpfiles.dat")));
  Choose("Scan Directory");
  EXPECT_FALSE(DataExists("Data\\mpfiles.dat"));
  EXPECT_EQ(dialogs.Of("box").size(), 1u);  // only the first scan's folder
}

TEST_F(Menus, ScanFromTheStartWindowOnlyExplains) {
  QWidget splash;
  // A plain visible widget of this object name is enough to turn the scan into an explanation, so
  // the name decides and not the window's type. No folder picker may open then.
  splash.setObjectName(QStringLiteral("Splash"));
  splash.show();
  Choose("Scan Directory");
  EXPECT_TRUE(dialogs.Of("folder").empty());
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text,
            "You can only add music from inside Vexa. After that, your music will be freely available here as "
            "well.");
}

TEST_F(Menus, DoneSaysDoneAndHidesOnAClick) {
  Done& d = Form<Done>();
  EXPECT_EQ(d.windowTitle(), "DONE!");
  // A pixel is 15 twips here: 2325 / 15 = 155 and 1065 / 15 = 71.
  EXPECT_EQ(d.size(), QSize(155, 71));  // 2325 x 1065 twips
  d.show();
  // Only a press is sent, at a point inside the 155 x 71 window, so the window must hide without
  // waiting for the release.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(80, 30), QPointF(80, 30), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&d, &press);
  EXPECT_FALSE(d.isVisible());
  // The click hides the form but does not unload it.
  EXPECT_TRUE(FormRegistry::IsLoaded<Done>());
}

}  // namespace

namespace {

TEST_F(Menus, HelpOpensTheHelpPageOfTheDataFolder) {
  Touch(appPath + "Docs/Docs.html");
  // The recorder has to exist before the choice, as it takes down what the program opens.
  vexa::qt::ShellRecorder shell;
  Choose("Help");
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0].toLocalFile(), appPath + "Docs/Docs.html");
  EXPECT_TRUE(dialogs.Of("box").empty());
}

}  // namespace

namespace {

TEST_F(Menus, LoadMediaPlaysTheChosenFileInThePlayer) {
  // Comes before the first touch of the player, because Qt settles on its media backend when
  // multimedia is first used.
  vexa::qt::PreferGStreamerMediaBackend();
  // No such file is created; the test follows the path from the picker to the player and needs no
  // playable sound.
  const QString song = appPath + "Images/song.mp3";
  dialogs.fileAnswers = {song, QString()};
  Choose("Load Media");
  const auto opened = dialogs.Of("open");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].caption, appPath + "Images/");  // the start folder
  EXPECT_EQ(opened[0].owner, &Form<Player>());
  EXPECT_EQ(CurrentMusicFile, song);
  EXPECT_EQ(Form<Player>().MediaFile(), song);

  // Cleared so that a cancelled picker can be seen to leave the global alone.
  CurrentMusicFile.clear();
  Choose("Load Media");  // cancelled
  EXPECT_EQ(CurrentMusicFile, "");
  Choose("Exit Player");
  EXPECT_FALSE(Form<Player>().isVisible());
}

}  // namespace

namespace {

// Windows that the menus and the options open show whole on the screen,
// wherever a former place or the window manager would have put them: past
// any edge they come in just far enough, a window at ease stays put.
TEST_F(Menus, TheAwarenessDreamAndPictureWindowsOpenWhollyOnTheScreen) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  // The windows are held as functions so that each is loaded only when its turn comes.
  const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
      {"Awareness", [] { return static_cast<QWidget*>(&Form<Awareness>()); }},
      {"DreamOptions", [] { return static_cast<QWidget*>(&Form<DreamOptions>()); }},
      {"ImageShow", [] { return static_cast<QWidget*>(&Form<ImageShow>()); }}};
  for (const auto& [name, open] : windows) {
    QWidget* w = open();
    const QSize size = w->frameGeometry().size();
    const QPoint ease(room.left() + 10, room.top() + 10);
    // The places hang half over the right edge, a third over the bottom, over the left and top
    // together, and wholly past the far corner. QRect's right() is the last column inside, so in a
    // room 1000 wide from 0 it is 999 and right() + 1 is the first one outside.
    for (const QPoint at :
         {QPoint(room.right() - size.width() / 2, room.top() + 20),
          QPoint(room.left() + 20, room.bottom() - size.height() / 3),
          QPoint(room.left() - size.width() / 2, room.top() - 30), QPoint(room.right() + 1, room.bottom() + 1), ease}) {
      SCOPED_TRACE(testing::Message() << name << " at " << at.x() << "," << at.y());
      // The window must be hidden before the move, so that every place is tried with a fresh show.
      w->hide();
      w->move(at);
      w->show();
      QCoreApplication::processEvents();  // the place once the window is up
      EXPECT_TRUE(room.contains(w->frameGeometry()));
      // Only the place that already fits has to be kept exactly; for the others it is enough to
      // end up inside.
      if (at == ease) {
        EXPECT_EQ(w->pos(), ease);
      }
    }
    w->hide();
  }
}

}  // namespace
