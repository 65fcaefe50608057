/*
 * Checks the shell helpers: opening links and files, scanning and picking folders, finding and
 * filling the data folder, registry texts, clearing leftover work files and unloading windows.
 * ShellRecorder and DialogRecorder take the place of the desktop and the dialogs, so a test calls
 * a helper and then reads what was opened or shown. The helpers work on globals, chiefly AppPath
 * and ScanListText. Tests therefore point AppPath at a temporary folder before the call and
 * restore it afterwards, and clear ScanListText before a scan.
 */
#include "common/shellhelpers.h"

#include "common/ShellDialogs.h"

#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/paths.h"
#include "qt/shell.h"
#include "qt/testing/qt_test_app.h"
#include "state/tests/desktop_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Creates the file and any folders above it. Opening with WriteOnly empties a file that already
// exists. A failed ASSERT leaves just this function, and the calling test runs on.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Places the program folder one level inside the temporary folder, so a test can also create files
// beside it that count as outside.
class WithAppPath : public DesktopTest {
 protected:
  void SetUp() override {
    saved_ = AppPath;
    // The closing slash matters: tests append names such as "Data/news.html" directly.
    AppPath = tmp.path() + "/Vexa5Pro/";
    QDir().mkpath(AppPath);
  }
  void TearDown() override { AppPath = saved_; }
  QTemporaryDir tmp;
  QString saved_;
};

using OpenInBrowserTest = WithAppPath;

TEST_F(OpenInBrowserTest, OpensThroughTheDesktopOrShowsTheFailureBoxes) {
  vexa::qt::ShellRecorder shell;
  vexa::qt::DialogRecorder boxes;
  Touch(AppPath + "Docs/Docs.html");
  Touch(AppPath + "Data/notes.zzqq");

  OpenInBrowser("https://example.org/key");
  // The backslash path is resolved to the real file and reaches the desktop as a file URL.
  OpenInBrowser(AppPath + "Docs\\Docs.html");  // a path of the system
  ASSERT_EQ(shell.opened.size(), 2u);
  EXPECT_EQ(shell.opened[1], QUrl::fromLocalFile(AppPath + "Docs/Docs.html"));
  EXPECT_TRUE(boxes.requests.empty());

  // Two different failures: this file doesn't exist and gives the text with error 2, while the
  // next one exists but has an ending no program is registered for.
  OpenInBrowser(AppPath + "Docs\\Gone.html");
  OpenInBrowser(AppPath + "Data\\notes.zzqq");
  ASSERT_EQ(boxes.requests.size(), 2u);
  EXPECT_EQ(boxes.requests[0].caption, "Browser Unavailable");
  EXPECT_EQ(boxes.requests[0].text,
            "Problem running your web browser. You should check that your browser is correctly installed. (Error 2)");
  // The message quotes the path as it was passed in, backslash included.
  EXPECT_EQ(boxes.requests[1].text, QCoreApplication::applicationName() + " could not find a file association for " +
                                        AppPath +
                                        "Data\\notes.zzqq on your system. You should check that your "
                                        "browser is correctly installed and associated with this type of file.");
  EXPECT_EQ(boxes.requests[1].flags, vexa::kMbIconWarning);
  // Still the two from above, so neither failure reached the desktop.
  EXPECT_EQ(shell.opened.size(), 2u);
}

// With LinkSource::Outside the helper accepts web addresses and files that really lie in the data
// folder; each other target gets a box with error 5 and opens nothing.
TEST_F(OpenInBrowserTest, OutsideTargetsOpenOnlyWebAddressesAndDataFiles) {
  vexa::qt::ShellRecorder shell;
  vexa::qt::DialogRecorder boxes;
  Touch(AppPath + "Data/news.html");
  // This file exists, so the two targets leading to it are refused for where it lies and not
  // because it is missing. From Data, "../../" climbs past Vexa5Pro to the temporary folder that
  // holds it.
  Touch(tmp.path() + "/outside.html");
  QFile::link(tmp.path() + "/outside.html", AppPath + "Data/link.html");
  struct Case {
    QString target;
    bool opens;
  } cases[] = {
      {"http://news.example.org/a?b=1", true},
      {"HTTPS://example.org/", true},
      {AppPath + "Data\\news.html", true},
      {"file://" + AppPath + "Data/news.html", true},
      {"javascript:alert(1)", false},
      {"ftp://example.org/x", false},
      {"/etc/passwd", false},
      {AppPath + "Data/../../outside.html", false},
      {AppPath + "Data/link.html", false},  // a link out of the data folder
      {"file:///etc/passwd", false},
      {"smb://host/share", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // The recorders keep adding up over the cases, so each case is measured against the counts
    // before it.
    const size_t before = shell.opened.size(), shown = boxes.requests.size();
    OpenInBrowser(c.target, LinkSource::Outside);
    EXPECT_EQ(shell.opened.size() > before, c.opens) << c.target.toStdString();
    if (!c.opens) {
      ASSERT_EQ(boxes.requests.size(), shown + 1) << c.target.toStdString();
      EXPECT_EQ(boxes.requests.back().caption, "Browser Unavailable");
      EXPECT_THAT(boxes.requests.back().text.toStdString(), testing::EndsWith("(Error 5)"));
    }
  }
}

using FolderScan = WithAppPath;

// Four of the five files match: the pattern ignores case and leaves out notes.txt. Folder and
// counter are passed by reference, and both are checked after the call.
TEST_F(FolderScan, ListsAFoldersMatchesBeforeItsSubFoldersDepthFirst) {
  const QString root = tmp.path() + "/Music";
  Touch(root + "/a.MP3");
  Touch(root + "/notes.txt");
  Touch(root + "/Sub1/b.mp3");
  Touch(root + "/Sub1/Deeper/c.mp3");
  Touch(root + "/Sub2/d.Mp3");
  // The scan appends to this global text, so it has to start empty.
  ScanListText.clear();
  QString folder = root;
  short counter = 0;
  FindFilesRecursive(folder, "*.mp3", counter);
  // The caller's variable comes back with a backslash at its end.
  EXPECT_EQ(folder, root + "\\");
  EXPECT_EQ(counter, 4);
  QStringList lines = ScanListText.split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "1* " + root + "\\a.MP3");
  // Sub-folders come in the file system's order; within each, depth first.
  const qsizetype b = ScanListText.indexOf("Sub1\\b.mp3"), c = ScanListText.indexOf("Sub1\\Deeper\\c.mp3"),
                  d = ScanListText.indexOf("Sub2\\d.Mp3");
  // indexOf gives -1 for a missing entry, which would make the order checks below meaningless.
  ASSERT_TRUE(b > 0 && c > 0 && d > 0);
  EXPECT_LT(b, c);
  // Sub2 may come before or after Sub1, so d has to lie past c or ahead of b. A position between
  // them would mean that the scan left Sub1 before finishing it.
  EXPECT_TRUE((c < d) || (d < b)) << ScanListText.toStdString();  // Sub1's subtree is never split
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(lines[i].startsWith(QString::number(i + 1) + "* "));

  // A second scan goes on numbering with the same counter; a missing folder adds nothing.
  QString missing = tmp.path() + "/nowhere";
  FindFilesRecursive(missing, "*.*", counter);
  EXPECT_EQ(counter, 4);
  // Already ends in a backslash, and the expected path shows that no second one is added.
  QString again = root + "\\Sub2\\";
  FindFilesRecursive(again, "*.*", counter);
  EXPECT_THAT(ScanListText.toStdString(), testing::EndsWith("5* " + (root + "\\Sub2\\d.Mp3\r\n").toStdString()));
}

// The list separates entries with CR LF and folders with a backslash, so a file or folder name
// containing either can't be written unambiguously. A lone line feed is no separator, which is why
// that name stays.
TEST_F(FolderScan, NamesTheMusicListCannotCarryAreLeftOutAndEveryLineNamesAFileFound) {
  const QString root = tmp.path() + "/Music";
  for (const char* name : {"ok.mp3", "new\nline.mp3", "back\\slash.mp3", "cr\r\nlf.mp3", "a\\b/inside.mp3",
                           "cr\r\nfolder/inside.mp3", "last.mp3"})
    Touch(root + "/" + QString::fromUtf8(name));
  Touch(root + "/a/b/other.mp3");  // what the backslashed name would be read as
  ScanListText.clear();
  QString folder = root;
  short counter = 0;
  FindFilesRecursive(folder, "*.mp3", counter);
  EXPECT_EQ(counter, 4);
  QStringList lines = ScanListText.split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << ScanListText.toStdString();
  QStringList names;
  for (const QString& line : lines) {
    const QString path = line.mid(line.indexOf("* ") + 2);
    // Reads each entry back as a path. An entry for a backslashed name would lead to a different
    // place, where no such file exists.
    EXPECT_TRUE(QFileInfo::exists(vexa::qt::ResolvePath(path, AppPath))) << path.toStdString();
    names << path.mid(path.lastIndexOf('\\') + 1);
  }
  // Sorted because the order of files within a folder is not fixed.
  names.sort();
  EXPECT_EQ(names, QStringList({"last.mp3", "new\nline.mp3", "ok.mp3", "other.mp3"}));
}

TEST_F(FolderScan, CounterStopsAtItsLimit) {
  Touch(tmp.path() + "/M/x.mp3");
  Touch(tmp.path() + "/M/y.mp3");
  ScanListText.clear();
  QString folder = tmp.path() + "/M";
  // One below the largest short: the first file brings the counter to 32767, and the second is
  // left out instead of wrapping the counter to a negative number. Which of the two is listed
  // depends on the folder's order, so just the number of lines is checked.
  short counter = 32766;
  FindFilesRecursive(folder, "*.mp3", counter);
  EXPECT_EQ(counter, 32767);
  EXPECT_EQ(ScanListText.count("\r\n"), 1);
}

TEST_F(FolderScan, FolderExistsAndPicker) {
  EXPECT_TRUE(FolderExists(AppPath));
  EXPECT_TRUE(FolderExists(tmp.path()));
  EXPECT_FALSE(FolderExists(tmp.path() + "/none"));
  EXPECT_FALSE(FolderExists(""));
  Touch(AppPath + "Images/Stock/x.jpg");
  EXPECT_TRUE(FolderExists(AppPath + "images\\stock"));  // system names, any case

  vexa::qt::DialogRecorder dialogs;
  // One answer for two calls: the first picker takes it, and the second finds none and counts as
  // cancelled.
  dialogs.fileAnswers = {tmp.path()};
  EXPECT_EQ(BrowseForFolder(nullptr, "Pick your music folder"), tmp.path());
  EXPECT_EQ(BrowseForFolder(nullptr, "Again"), "");  // cancelled
  EXPECT_EQ(dialogs.Of("folder")[0].text, "Pick your music folder");
}

using ShellHelpers = DesktopTest;

TEST_F(ShellHelpers, DataFilesProvisionAndResolve) {
  QTemporaryDir tmp;
  const QString saved = AppPath;
  AppPath = tmp.path() + "/Vexa5Pro/";
  Touch(AppPath + "Data/Settings.dat");
  // The lower-case name takes on the spelling of the file that exists.
  EXPECT_EQ(AppFile("data\\settings.dat"), AppPath + "Data/Settings.dat");
  // The drive is dropped and the rest is placed under AppPath. No such file exists here, so the
  // spelling stays as given.
  EXPECT_EQ(AppFile("C:\\Personalities\\Vexa.mem"), AppPath + "Personalities/Vexa.mem");
  AppPath.clear();
  EXPECT_EQ(AppPathOrDefault(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Vexa5Pro/");
  AppPath = saved;
  EXPECT_EQ(GetSpecialFolderPath(5), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  EXPECT_EQ(GetWindowsVersion(), "6.01");
  EXPECT_TRUE(GetWindowsVersion().contains("6."));
}

TEST_F(ShellHelpers, AFreshDataFolderGetsTheShippedTreeAndKeepsTheUsersFiles) {
  QTemporaryDir tmp;
  const QString saved = AppPath;
  AppPath = tmp.path() + "/Vexa5Pro/";
  // Being empty, the file shows by its size of 0 that the shipped one was not copied over it.
  Touch(AppPath + "Data/Settings.dat");  // the user's own, empty
  const QStringList copied = ProvisionAppPath();
  if (copied.isEmpty()) {
    // GTEST_SKIP returns from the test at once, so AppPath has to be restored before it.
    AppPath = saved;
    GTEST_SKIP() << "no shipped tree in this build";
  }
  EXPECT_FALSE(copied.contains("Data/Settings.dat"));
  EXPECT_EQ(QFileInfo(AppPath + "Data/Settings.dat").size(), 0);
  EXPECT_TRUE(copied.contains("Data/Intro.dat")) << copied.join(", ").toStdString();
  EXPECT_TRUE(QFile::exists(AppPath + "Data/Intro.dat"));
  EXPECT_FALSE(QFile::exists(AppPath + "README.md"));
  // A second run finds the files in place and copies nothing.
  EXPECT_TRUE(ProvisionAppPath().isEmpty());
  AppPath = saved;
}

TEST_F(ShellHelpers, RegistryTextRoundTrips) {
  using vexa::registry::Root;
  EXPECT_TRUE(WriteRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "Splash", "Set2"));
  // Value names are found in any case.
  EXPECT_EQ(ReadRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "splash"), "Set2");
  EXPECT_TRUE(WriteRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "Empty", ""));
  // An empty text reads back as one space, which sets it apart from a missing value, read as an
  // empty text below.
  EXPECT_EQ(ReadRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "Empty"), " ");
  EXPECT_TRUE(WriteRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "Name", QString::fromUtf8("Zo\u00eb")));
  EXPECT_EQ(ReadRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "Name"), QString::fromUtf8("Zo\u00eb"));
  ASSERT_TRUE(vexa::registry::WriteDword(Root::CurrentUser, "Software\\VexaDesk\\Test", "Count", 7));
  // A number stored as a DWORD is read as its decimal text.
  EXPECT_EQ(ReadRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "Count"), "7");
  EXPECT_EQ(ReadRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "Missing"), "");
  EXPECT_EQ(ReadRegistryText(Root::CurrentUser, "Software\\Nobody", "Splash"), "");
}

// At start the work files of saves whose process has ended go, in the data
// folder and in the registry store's folder alike; the hives stay.
TEST_F(ShellHelpers, TheStartClearsWorkFilesOfEndedSavesInTheDataAndRegistryFolders) {
  using vexa::registry::Root;
  // Puts a real value into the store, so the last check can show that the clean-up left it alone.
  ASSERT_TRUE(WriteRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "Splash", "Set2"));
  QTemporaryDir tmp;
  const QString saved = AppPath;
  AppPath = tmp.path() + "/Vexa5Pro/";
  // The file name needs the id of a process that has truly ended. Waiting for the child matters,
  // because until then it remains in the process table and its id still looks alive.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running exit handlers or flushing buffers it shares in copy with
  // the test program.
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  // A child with id 4321 gives ".vexa-save-4321-0000beef.tmp".
  const QString ended = QStringLiteral(".vexa-save-%1-0000beef.tmp").arg(child);
  const QString registry = QString::fromStdString(vexa::registry::HiveDirectory()) + "/";
  const QStringList gone = {AppPath + "Data/" + ended, registry + ended};
  for (const QString& path : gone) Touch(path);
  RemoveWorkFilesOfKilledSaves();
  for (const QString& path : gone) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
  EXPECT_EQ(ReadRegistryText(Root::CurrentUser, "Software\\VexaDesk\\Test", "Splash"), "Set2");
  AppPath = saved;
}

// UnloadFormsExcept picks the window to keep by its object name, so the constructor has to set
// one.
class NamedWindow : public QWidget {
 public:
  NamedWindow() { setObjectName("NamedWindow"); }
};
class OtherWindow : public QWidget {};

TEST_F(ShellHelpers, UnloadFormsExceptKeepsOnlyTheNamedWindow) {
  vexa::qt::Form<NamedWindow>();
  vexa::qt::Form<OtherWindow>();
  UnloadFormsExcept("NamedWindow");
  EXPECT_TRUE(vexa::qt::FormRegistry::IsLoaded<NamedWindow>());
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<OtherWindow>());
  UnloadFormsExcept("");
  EXPECT_TRUE(vexa::qt::FormRegistry::Loaded().isEmpty());
  // Deletions put off with deleteLater wait for an event loop, which this test doesn't run, so
  // they are carried out here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
