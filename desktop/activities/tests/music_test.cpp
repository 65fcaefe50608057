// The music lists and the player: the list rules, the music-list window's
// playing and playlists, and the player's three play modes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "activities/MusicList.h"
#include "activities/Player.h"
#include "app/MainMenus.h"
#include "shell/tests/mainwindow_fixture.h"
#include "state/MusicState.h"
#include "state/SettingsState.h"

namespace {

using vexa::qt::Form;

const QString kLibrary = QStringLiteral(
    "1* /music\\banana.mp3\r\n2* /music\\rock\\song two.mp3\r\n3* /music\\a.mp3\r\nNumberFiles=3\r\n\r\n");

TEST(MusicRules, CountNamesAndPathsFollowTheListForm) {
  EXPECT_EQ(MusicListCount(kLibrary), 3);
  EXPECT_EQ(MusicListCount("1* x\r\nnumberfiles=1\r\n"), 1);
  EXPECT_FALSE(MusicListCount("1* x\r\n"));
  EXPECT_EQ(MusicDisplayNames(kLibrary, 3), QStringList({"banana.mp3", "song two.mp3", "a.mp3"}));
  EXPECT_EQ(MusicDisplayNames("1* /home/u/Music/x.wav\r\nNumberFiles=1\r\n", 1), QStringList({"x.wav"}));
  EXPECT_EQ(MusicTrackPath(kLibrary, 2), "/music\\rock\\song two.mp3");
  EXPECT_FALSE(MusicTrackPath(kLibrary, 7));
  // Only a line's own number counts: not the end of "10*", nor a "2*" in a
  // file's name.
  QString ten;
  for (int i = 1; i <= 10; ++i) ten += QString::number(i) + "* /m/take" + QString::number(i + 1) + "*.wav\r\n";
  EXPECT_FALSE(MusicTrackPath(ten, 0));
  EXPECT_EQ(MusicTrackPath(ten, 2), "/m/take3*.wav");
  EXPECT_EQ(MusicTrackPath(ten, 10), "/m/take11*.wav");
  EXPECT_EQ(MusicPathOfName(kLibrary, "song two.mp3"), "/music\\rock\\song two.mp3");
  // The whole name counts: a.mp3 is not the end of banana.mp3.
  EXPECT_EQ(MusicPathOfName(kLibrary, "a.mp3"), "/music\\a.mp3");
  EXPECT_FALSE(MusicPathOfName(kLibrary, "na.mp3"));
  EXPECT_FALSE(MusicPathOfName(kLibrary, "gone.mp3"));
  EXPECT_EQ(PlaylistText({"song two.mp3", "a.mp3"}, kLibrary),
            "1* /music\\rock\\song two.mp3\r\n2* /music\\a.mp3\r\nNumberFiles=2\r\n");
  EXPECT_EQ(PlaylistText({}, kLibrary), "NumberFiles=0\r\n");
  QString missing;
  EXPECT_FALSE(PlaylistText({"gone.mp3"}, kLibrary, &missing));
  EXPECT_EQ(missing, "gone.mp3");
}

class Music : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    PlayerSizeStep = 2;
    hookBefore_ = MediaPlayerControl::SetUrlHook([this](const QString& url) { played << url; });
  }
  void TearDown() override {
    MediaPlayerControl::SetUrlHook(std::move(hookBefore_));
    WindowTest::TearDown();
  }
  void Write(const QString& relative, const QString& text) {
    QFile f(appPath + relative);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
  }
  QStringList played;

 private:
  std::function<void(const QString&)> hookBefore_;
};

TEST_F(Music, SelectingALibraryEntryPlaysItAndTheInOrderStepGoesOnAfterIt) {
  Write("Data/mpfiles.dat", kLibrary);
  MusicList& list = Form<MusicList>();
  ASSERT_EQ(list.List1->count(), 3);
  EXPECT_EQ(MusicLibraryText, kLibrary);
  list.List1->setCurrentRow(1);
  EXPECT_EQ(played, QStringList({"/music\\rock\\song two.mp3"}));
  EXPECT_EQ(CurrentMusicFile, "/music\\rock\\song two.mp3");
  EXPECT_EQ(MusicTrackIndex, 3);
  list.List1->setCurrentRow(2);
  EXPECT_EQ(played.last(), "/music\\a.mp3");
  EXPECT_EQ(MusicTrackIndex, 4);

  // One past the count: the next in-order step starts again at track 1.
  Player& player = Form<Player>();
  MusicTrackIndex = 4;
  player.Picture1_Click();
  EXPECT_EQ(played.last(), "/music\\banana.mp3");
  EXPECT_EQ(MusicTrackIndex, 2);
}

TEST_F(Music, PlaylistsAreBuiltSavedLoadedAndDeleted) {
  Write("Data/mpfiles.dat", kLibrary);
  MusicList& list = Form<MusicList>();
  list.Command2_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "Please select a profile.");

  list.List1->setCurrentRow(1);
  list.Command5_Click();
  list.List1->setCurrentRow(0);
  list.Command5_Click();
  SaveList& save = Form<SaveList>();
  save.Text1->setText("Mix");
  save.Picture1_Click();
  EXPECT_EQ(ReadData("Data\\Mix.mpd"),
            "1* /music\\rock\\song two.mp3\r\n2* /music\\banana.mp3\r\nNumberFiles=2\r\n\r\n");
  EXPECT_EQ(save.Text1->text(), "");
  save.Text1->setText("Mix");
  save.Picture1_Click();
  EXPECT_EQ(list.List3->findItems("Mix", Qt::MatchExactly).size(), 2);
  EXPECT_EQ(Form<Player>().Combo1->findText("Mix"), Form<Player>().Combo1->count() - 2);

  // Load: the playlist becomes the current list; with nothing selected only
  // the edited list empties.
  list.List3->setCurrentRow(0);
  list.Command1_Click();
  EXPECT_EQ(list.Label2->text(), "Mix");
  EXPECT_EQ(list.List2->count(), 2);
  EXPECT_TRUE(MusicFilesText.startsWith("1* /music\\rock"));
  list.List3->clearSelection();
  list.Command1_Click();
  EXPECT_EQ(list.List2->count(), 0);

  // Save with a selection and nothing to save writes nothing, says nothing.
  const size_t boxes = dialogs.Of("box").size();
  list.List3->setCurrentRow(0);
  QFile::remove(appPath + "Data/Mix.mpd");
  list.Command2_Click();
  EXPECT_FALSE(DataExists("Data\\Mix.mpd"));
  EXPECT_EQ(dialogs.Of("box").size(), boxes);

  list.Command6_Click();
  EXPECT_EQ(MusicFilesText, kLibrary);
  EXPECT_EQ(list.Label2->text(), "Main List");

  Write("Data/Mix.mpd", "NumberFiles=0\r\n\r\n");
  list.List3->setCurrentRow(0);
  list.Command4_Click();
  EXPECT_FALSE(DataExists("Data\\Mix.mpd"));
  EXPECT_EQ(list.List3->count(), 1);
  EXPECT_NE(Form<Player>().Combo1->findText("Mix"), -1);
  list.List3->clearSelection();
  list.Command4_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Please select a profile to delete.");
}

TEST_F(Music, ANameInSeveralFoldersPlaysAndSavesTheTrackThatWasChosen) {
  const QString library = QStringLiteral(
      "1* /music\\One\\01 Intro.wav\r\n2* /music\\Two\\01 Intro.wav\r\n3* /music\\x.wav\r\nNumberFiles=3\r\n\r\n");
  Write("Data/mpfiles.dat", library);
  MusicList& list = Form<MusicList>();
  list.List1->setCurrentRow(1);
  EXPECT_EQ(played.last(), "/music\\Two\\01 Intro.wav");
  list.Command5_Click();
  list.List1->setCurrentRow(0);
  EXPECT_EQ(played.last(), "/music\\One\\01 Intro.wav");
  list.Command5_Click();
  SaveList& save = Form<SaveList>();
  save.Text1->setText("Intros");
  save.Picture1_Click();
  const QString saved = "1* /music\\Two\\01 Intro.wav\r\n2* /music\\One\\01 Intro.wav\r\nNumberFiles=2\r\n\r\n";
  EXPECT_EQ(ReadData("Data\\Intros.mpd"), saved);

  // Loaded again (here or through the player's chooser) and saved, each
  // entry keeps its own track, also one the library no longer holds.
  Write("Data/Old.mpd", "1* /old\\01 Intro.wav\r\nNumberFiles=1\r\n\r\n");
  list.List3->setCurrentItem(list.List3->findItems("Intros", Qt::MatchExactly)[0]);
  list.Command1_Click();
  Form<Player>().Combo1->addItem("Old");
  Form<Player>().Combo1->setCurrentText("Old");
  Form<Player>().Combo1_Click();
  ASSERT_EQ(list.List2->count(), 3);
  list.Command2_Click();
  EXPECT_EQ(ReadData("Data\\Intros.mpd"),
            "1* /music\\Two\\01 Intro.wav\r\n2* /music\\One\\01 Intro.wav\r\n3* /old\\01 Intro.wav\r\n"
            "NumberFiles=3\r\n\r\n");
}

TEST_F(Music, ScannedNamesOutsideTheListsCharacterSetStillPlayTheirOwnFile) {
  QTemporaryDir music;
  ASSERT_TRUE(music.isValid());
  // Each file, and the file its scanned line plays ("" when none may).
  const struct {
    QString file, plays;
  } cases[] = {
      {"café ☃.wav", "café ☃.wav"},
      {"Ünïcode ☃/Zoë 🎵.wav", "Ünïcode ☃/Zoë 🎵.wav"},
      {"why?.wav", "why?.wav"},
      {"plain.wav", "plain.wav"},
      {"桜.wav", ""},  // stored as "?.wav", as is the next one: neither can be told
      {"空.wav", ""},
  };
  for (const auto& c : cases) {
    QDir().mkpath(QFileInfo(music.filePath(c.file)).absolutePath());
    QFile f(music.filePath(c.file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  dialogs.fileAnswers = {music.path()};
  Form<MainMenus>().mnuScan_Click();
  const QString library = ReadData("Data\\mpfiles.dat");
  const std::optional<int> count = MusicListCount(library);
  ASSERT_EQ(count, 6);
  QStringList plays;
  for (const QString& stored : MusicLinePaths(library, *count)) {
    const QString path = PlayableMediaPath(stored, AppPath);
    plays << (QFileInfo::exists(path) ? QDir(music.path()).relativeFilePath(path) : QString());
  }
  for (const auto& c : cases) EXPECT_EQ(plays.count(c.plays), c.plays.isEmpty() ? 2 : 1) << c.file.toStdString();
}

TEST_F(Music, ThePlayModesStepThroughTheCurrentList) {
  Write("Data/mpfiles.dat", kLibrary);
  Player& player = Form<Player>();
  EXPECT_EQ(player.windowTitle(), "Media Player");
  EXPECT_EQ(player.PlayMode, "Random");
  EXPECT_EQ(MusicTrackIndex, 1);

  // In list order, round again after the last.
  for (int i = 0; i < 4; ++i) player.Picture1_Click();
  EXPECT_EQ(played,
            QStringList({"/music\\banana.mp3", "/music\\rock\\song two.mp3", "/music\\a.mp3", "/music\\banana.mp3"}));
  EXPECT_EQ(player.PlayMode, "Straight");

  // The repeat switch: Straight -> Repeat -> Random, never back to Straight.
  player.Image1_Click();
  EXPECT_EQ(player.PlayMode, "Repeat");
  EXPECT_FALSE(player.Image1->pixmap().isNull());
  player.Picture1_Click();  // steps in order, the mode stays
  EXPECT_EQ(played.last(), "/music\\rock\\song two.mp3");
  EXPECT_EQ(player.PlayMode, "Repeat");
  // The end of a file replays it, one step after the control's event.
  player.wmp1_PlayStateChange(3);
  player.wmp1_PlayStateChange(8);
  const qsizetype before = played.size();
  clock.Advance(5);
  EXPECT_EQ(played.size(), before + 1);
  EXPECT_EQ(played.last(), "/music\\rock\\song two.mp3");
  EXPECT_FALSE(player.Timer1.Enabled());
  player.Image1_Click();
  EXPECT_EQ(player.PlayMode, "Random");
  EXPECT_TRUE(player.Image1->pixmap().isNull());

  // A list of one track: random always plays it.
  MusicFilesText = "1* /only.mp3\r\nNumberFiles=1\r\n\r\n";
  for (int i = 0; i < 5; ++i) player.Command1_Click();
  EXPECT_EQ(played.mid(played.size() - 5), QStringList(5, "/only.mp3"));

  // Without the library file the end of a file starts nothing.
  QFile::remove(appPath + "Data/mpfiles.dat");
  player.wmp1_PlayStateChange(8);
  EXPECT_FALSE(player.Timer1.Enabled());

  player.Picture25_Click();
  EXPECT_EQ(played.last(), "");
}

TEST_F(Music, EmptyListsRepeatBeforeAnythingAndTheWindowControls) {
  Player& player = Form<Player>();
  player.Picture1_Click();  // nothing scanned
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "Please scan the directory full of your Mp3s. Sub directories will be included");
  MusicFilesText = "something";
  player.Picture1_Click();  // no count: silently nothing
  EXPECT_EQ(dialogs.Of("box").size(), 1u);
  player.Picture20_Click();  // random needs the count line
  EXPECT_EQ(dialogs.Of("box").size(), 2u);

  player.Image1_Click();
  player.PlayNextTrack();  // repeat before anything played
  EXPECT_EQ(played, QStringList({""}));

  // Size steps stop at their ends.
  const int h2 = player.height();
  player.Picture23_Click();
  const int h3 = player.height();
  player.Picture23_Click();
  EXPECT_EQ(player.height(), h3);
  EXPECT_EQ(PlayerSizeStep, 3);
  player.Picture22_Click();
  EXPECT_EQ(player.height(), h2);
  player.Picture22_Click();
  player.Picture22_Click();
  EXPECT_EQ(PlayerSizeStep, 1);
  EXPECT_EQ(player.height(), 15);
  EXPECT_GT(h3, h2);

  // Only the left button drags.
  player.move(100, 100);
  player.Picture5_MouseDown(Qt::RightButton, 5, 5);
  player.Picture5_MouseMove(Qt::RightButton, 40, 40);
  EXPECT_EQ(player.pos(), QPoint(100, 100));
  player.Picture5_MouseDown(Qt::LeftButton, 5, 5);
  player.Picture5_MouseMove(Qt::LeftButton, 25, 15);
  EXPECT_EQ(player.pos(), QPoint(120, 110));

  // Choosing a playlist twice lists its names twice.
  Write("Data/Two.mpd", "1* /x\\one.mp3\r\n2* /x\\two.mp3\r\nNumberFiles=2\r\n\r\n");
  player.Combo1->addItem("Two");
  player.Combo1->setCurrentText("Two");
  player.Combo1_Click();
  player.Combo1_Click();
  EXPECT_EQ(Form<MusicList>().List2->count(), 4);
  EXPECT_EQ(Form<MusicList>().Label2->text(), "Two");
  EXPECT_TRUE(MusicFilesText.startsWith("1* /x\\one.mp3"));
  // The player loaded with no library, so no track was next: the in-order
  // step starts at the first.
  player.Picture1_Click();
  EXPECT_EQ(played.last(), "/x\\one.mp3");
}

}  // namespace
