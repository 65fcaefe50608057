// A full disk (a preloaded library fails write, fsync or rename under the
// data folder): each saver tells the user once, in plain words, and its old
// file stays whole.
#include <QFile>

#include <stdlib.h>

#include "common/shellhelpers.h"
#include "scene3d/LevelGround.h"
#include "scene3d/WorldBuilder.h"
#include "scenes/SceneProps.h"
#include "shell/tests/mainwindow_fixture.h"
#include "shell/tests/savers_fixture.h"
#include "state/SceneState.h"
#include "state/SpeechState.h"

namespace {

// File helpers for checking what is on disk without going through the savers under test. The
// failure is switched on by two environment variables: VEXA_FULL_DISK_UNDER names the folder and
// VEXA_FULL_DISK the call that fails. Each test sets them just around the step it examines, so
// preparing files and reading them back works normally.
class FullDisk : public WindowTest {
 protected:
  // A file that cannot be opened reads as empty, so a missing file and an empty one compare as
  // equal.
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
};

TEST_F(FullDisk, EachSaverSaysSoOnceAndKeepsTheOldFile) {
  vexa::qt::DialogRecorder dialogs;
  for (const ProgramSaver& s : ProgramSavers(appPath, dialogs)) {
    for (const char* failing : {"write", "fsync", "rename"}) {
      SCOPED_TRACE(std::string(s.name) + ", failing " + failing);
      // Runs with a working disk, so there is an old file whose survival can be checked.
      s.save(0);
      QList<QByteArray> before;
      for (const QString& f : s.files) before << Bytes(f);
      // Drops whatever the first save may have reported, leaving only the failing save to be
      // counted.
      dialogs.requests.clear();

      setenv("VEXA_FULL_DISK_UNDER", appPath.toLocal8Bit().constData(), 1);
      setenv("VEXA_FULL_DISK", failing, 1);
      s.save(1);
      unsetenv("VEXA_FULL_DISK");
      unsetenv("VEXA_FULL_DISK_UNDER");

      const auto boxes = dialogs.Of("box");
      // An assertion and not an expectation, because the next line reads the first box.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(boxes[0].text.contains("could not be saved: the disk is full. The file keeps what it held before."))
          << boxes[0].text.toStdString();
      for (int k = 0; k < s.files.size(); ++k) {
        EXPECT_EQ(Bytes(s.files[k]), before[k]) << s.files[k].toStdString();
        const QFileInfo info(s.files[k]);
        // Work files whose names start with a dot count as hidden on Unix and would be missed
        // without the Hidden filter.
        EXPECT_TRUE(
            info.dir()
                .entryList({QStringLiteral(".vexa-save-*"), info.fileName() + ".tmp*"}, QDir::Files | QDir::Hidden)
                .isEmpty())
            << "no work file left";
      }
    }
  }
}

// A first start on a full disk says so, in place of the messages about a
// missing personality and skins the program would go on to give; the
// files that could not be copied come at the next start.
TEST_F(FullDisk, AStartThatCannotCopyTheShippedFilesSaysTheDiskIsFullAndTheNextStartCopiesThem) {
  vexa::qt::DialogRecorder dialogs;
  const QString shipped = appPath + "../shipped-for-the-test/";
  const QStringList files = {"Data/FirstStart.dat", "Personalities/FirstStart.mem", "Skins/FirstStart.skn"};
  // Each file holds its own path, so a copy that landed under the wrong name would show in the
  // final comparison.
  for (const QString& f : files) Write(shipped + f, QByteArray("shipped ") + f.toLatin1());
  setenv("VEXA_FULL_DISK_UNDER", appPath.toLocal8Bit().constData(), 1);
  setenv("VEXA_FULL_DISK", "write", 1);
  const bool started = ProvisionAppPathOrSay(shipped);
  unsetenv("VEXA_FULL_DISK");
  unsetenv("VEXA_FULL_DISK_UNDER");
  EXPECT_FALSE(started);
  const auto boxes = dialogs.Of("box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("could not copy its files into its data folder")) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.contains(": the disk is full. Make room and start ")) << boxes[0].text.toStdString();
  for (const QString& f : files) {
    EXPECT_FALSE(QFileInfo::exists(appPath + f)) << f.toStdString();
    // Neither the file nor a half-written temporary copy may remain, as a leftover could pass for
    // a finished copy at the next start.
    EXPECT_TRUE(QDir(QFileInfo(appPath + f).path()).entryList({"*tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
  }

  EXPECT_TRUE(ProvisionAppPathOrSay(shipped));
  // The recorder was not cleared, so a count of one means the second start added no message.
  EXPECT_EQ(dialogs.Of("box").size(), 1u);
  for (const QString& f : files) EXPECT_EQ(Bytes(appPath + f), QByteArray("shipped ") + f.toLatin1());
  // This folder lies beside the data folder and not in it, so the test removes it itself.
  QDir(shipped).removeRecursively();
}

TEST_F(FullDisk, TheSceneEditorShowsNoChangeItsSceneFileCouldNotTake) {
  vexa::qt::DialogRecorder dialogs;
  const QByteArray scene =
      "Associated=Old;\r\nVoice=0;\r\nVoiceVers=5;\r\nSkinAssoc=Venus;\r\nSkinHue=5;\r\nLoveTrig=0;\r\nBG=x;\r\n";
  const QString file = appPath + "Scenes/Beach.scn";
  Write(appPath + "Personalities/Anna.mem", "x");
  Write(appPath + "Skins/Venus.skn", "Skin=Venus\r\n");
  Write(file, scene);
  SceneName = QStringLiteral("Beach");
  CurrentSkinName = QStringLiteral("Venus");
  LoveTrigOn = false;
  SceneProps& p = vexa::qt::Form<SceneProps>();
  p.ChoosePersonality(0);
  // Taken before any edit, as the state that each failed edit has to leave on show. The check for
  // "Old", from the Associated row, makes sure the scene was really loaded; without it, unchanged
  // captions would prove little.
  const QStringList captions = p.AssociationCaptions();
  ASSERT_EQ(captions[0], "Old");

  const struct {
    const char* what;
    std::function<void()> edit;
  } edits[] = {
      {"associate the personality", [&] { p.Picture1_Click(); }},
      {"remove the personality", [&] { p.Picture2_Click(); }},
      {"remove the voice", [&] { p.Picture3_Click(); }},
      {"remove the skin", [&] { p.Picture4_Click(); }},
      {"associate the skin", [&] { p.Picture5_Click(); }},
      {"tick a trigger box", [&] { p.SetTrigger(11, true); }},
      {"choose a voice", [&] { p.ChooseVoice(0); }},
  };
  // The edits run one after another on the same window with no reset between them, so a change
  // left behind by one would also fail the rounds after it.
  for (const auto& e : edits) {
    SCOPED_TRACE(e.what);
    // On a machine without voices there is no entry 0 to choose.
    if (QLatin1String(e.what) == QLatin1String("choose a voice") && p.VoiceCount() == 0) continue;
    dialogs.requests.clear();
    setenv("VEXA_FULL_DISK_UNDER", appPath.toLocal8Bit().constData(), 1);
    setenv("VEXA_FULL_DISK", "write", 1);
    e.edit();
    unsetenv("VEXA_FULL_DISK");
    unsetenv("VEXA_FULL_DISK_UNDER");

    // Only the failure is told; nothing claims the change.
    const auto boxes = dialogs.Of("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("could not be saved")) << boxes[0].text.toStdString();
    // The scene has to be unchanged in every place that holds it: the file, the text in memory,
    // the window's captions and boxes, and the globals.
    EXPECT_EQ(Bytes(file), scene);
    EXPECT_EQ(SceneText.toLatin1(), scene);
    EXPECT_EQ(p.AssociationCaptions(), captions);
    EXPECT_FALSE(p.TriggerOn(11));
    EXPECT_FALSE(LoveTrigOn);
    EXPECT_EQ(p.ChosenVoice(), -1);
    EXPECT_EQ(BotVoiceVersion, 0);
  }
}

TEST_F(FullDisk, ThreeDMediaThatCannotBeCopiedIsToldAndCopiedAtTheNextStart) {
  vexa::qt::DialogRecorder dialogs;
  // A documents folder of the test's own, so no copy of an earlier run is
  // there already.
  MyDocumentsPath = appPath + "docs";
  Write(AppFile(QStringLiteral("3DMedia/Data/Levels/hills.bmp")), QByteArray(4096, 'x'));
  LevelFileName = QStringLiteral("kept.txt");  // no level file is made here
  const QString copy = LevelsFolder() + QStringLiteral("hills.bmp");
  // The failing folder here is the one the media is copied into, so the source file can still be
  // read.
  setenv("VEXA_FULL_DISK_UNDER", LevelsFolder().toLocal8Bit().constData(), 1);
  setenv("VEXA_FULL_DISK", "write", 1);
  PrepareLevelsFolder();
  unsetenv("VEXA_FULL_DISK");
  unsetenv("VEXA_FULL_DISK_UNDER");
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_TRUE(dialogs.Of("box")[0].text.startsWith("1 of the 3D scene's files could not be copied"))
      << dialogs.Of("box")[0].text.toStdString();
  // A partial copy must not remain, since the next run could take it for a complete one.
  EXPECT_FALSE(QFileInfo::exists(copy));

  dialogs.requests.clear();
  // With the disk working again the same call copies the file, so the earlier failure was not
  // recorded as done.
  PrepareLevelsFolder();
  EXPECT_TRUE(dialogs.Of("box").empty());
  EXPECT_EQ(Bytes(copy), QByteArray(4096, 'x'));
  // The tests share one process, so the global is emptied for those that follow.
  LevelFileName.clear();
}

}  // namespace
