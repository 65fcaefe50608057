/*
 * Exercises path translation, first-start copying of shipped data, and the opening or launching of
 * outside programs. The path tests build small trees in a temporary folder with Write, call the
 * function under test and compare the returned path or read files back with Read. Two shell tests
 * declare a ShellRecorder before opening or launching, so requests land in its lists and its flags
 * decide success; the last test leaves it out and starts a real process.
 */
#include "qt/paths.h"
#include "qt/shell.h"
#include "qt/testing/qt_test_app.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vexa::qt;

namespace {

// A failed open ends only this helper, since ASSERT_TRUE returns from the function it stands in;
// the calling test records the failure and runs on.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The marker text lets a comparison tell a file that cannot be opened from one that is empty.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(Paths, SystemNamesResolveUnderTheDataFolder) {
  QTemporaryDir tmp;
  const QString app = tmp.path() + "/Vexa5Pro/";
  Write(app + "Data/Settings.dat", "x");
  Write(app + "Sounds/MagicBall/Twang1.WAV", "x");
  struct Case {
    QString in, out;
  } cases[] = {
      {app + "Data\\Settings.dat", app + "Data/Settings.dat"},
      {app + "\\Data\\Settings.dat", app + "Data/Settings.dat"},  // AppPath + "\Data..."
      {app + "data\\SETTINGS.DAT", app + "Data/Settings.dat"},    // found without case
      {app + "Sounds\\magicball\\twang1.wav", app + "Sounds/MagicBall/Twang1.WAV"},
      {"C:\\Data\\Settings.dat", app + "Data/Settings.dat"},  // drive root -> data folder
      {"c:/Vexa.mem", app + "Vexa.mem"},                      // not found: kept as written
      {"Data\\New.dat", app + "Data/New.dat"},                // relative: under the data folder
      {app + "data\\Missing\\Sub\\x.txt", app + "Data/Missing/Sub/x.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.in, app), c.out) << c.in.toStdString();
}

TEST(Paths, DefaultDataFolderIsUnderDocuments) {
  EXPECT_EQ(DefaultAppPath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Vexa5Pro/");
  // SpecialFolderPath returns no trailing slash, hence the one added here, while DefaultAppPath
  // ends with one.
  EXPECT_EQ(SpecialFolderPath(5) + "/Vexa5Pro/", DefaultAppPath());
  EXPECT_EQ(SpecialFolderPath(0x28), QDir::homePath());
  EXPECT_EQ(SpecialFolderPath(12345), "");
}

TEST(Paths, ProvisioningCopiesOnlyWhatIsMissingAndNeverOverwrites) {
  QTemporaryDir tmp;
  const QString data = tmp.path() + "/data", app = tmp.path() + "/docs/Vexa5Pro/";
  Write(data + "/Data/Settings.dat", "shipped settings");
  Write(data + "/Data/Intro.dat", "shipped intro");
  Write(data + "/Skins/Venus.skn", "skin");
  Write(data + "/CMakeLists.txt", "build file");
  Write(data + "/README.md", "x");
  Write(data + "/tests/shipped_test.cpp", "x");
  Write(data + "/Data/.hidden", "x");
  Write(app + "data/settings.dat", "the user's own");  // other case: still the user's file

  const QStringList copied = ProvisionDataFolder(data, app);
  EXPECT_THAT(copied, testing::ElementsAre("Data/Intro.dat", "Skins/Venus.skn"));
  EXPECT_EQ(Read(app + "data/settings.dat"), "the user's own");
  // Shipped "Data/Intro.dat" lands in the existing "data" folder, though the returned list above
  // keeps the shipped spelling.
  EXPECT_EQ(Read(app + "data/Intro.dat"), "shipped intro");
  EXPECT_FALSE(QFile::exists(app + "CMakeLists.txt"));
  EXPECT_FALSE(QFile::exists(app + "README.md"));
  EXPECT_FALSE(QDir(app + "tests").exists());
  EXPECT_FALSE(QFile::exists(app + "Data/.hidden"));

  // Changing the copy first shows that the second run neither refreshes nor reports a file that
  // already exists.
  Write(app + "data/Intro.dat", "edited");
  EXPECT_TRUE(ProvisionDataFolder(data, app).isEmpty());  // second start: nothing to do
  EXPECT_EQ(Read(app + "data/Intro.dat"), "edited");

  QString error;
  // An empty list also means nothing was missing, so the error text is what tells a source folder
  // that does not exist from a finished copy.
  EXPECT_TRUE(ProvisionDataFolder(tmp.path() + "/nowhere", app, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST(Paths, ShippedDataIsFoundBesideTheBuildFolder) {
  QTemporaryDir tmp;
  const QString top = tmp.path() + "/moved";
  QDir().mkpath(top + "/build/sanitize/bin");
  QDir().mkpath(top + "/data/Data");
  QDir().mkpath(tmp.path() + "/compiled");
  // Source data/ beside build/ when the build assembled no tree ...
  EXPECT_EQ(FindShippedDataDir(tmp.path() + "/compiled", top + "/build/sanitize/bin"), top + "/data");
  // ... and the assembled tree of the build folder when there is one.
  QDir().mkpath(top + "/build/sanitize/shipped/Data");
  // Creating shipped/Data is the sole change since the previous lookup, so it alone moves the
  // answer from top/data to the assembled tree.
  EXPECT_EQ(FindShippedDataDir(tmp.path() + "/compiled", top + "/build/sanitize/bin"), top + "/build/sanitize/shipped");
  // With nothing near the program's folder the compiled-in path is used, provided it exists; the
  // next call names a folder that was never made and gets an empty string.
  EXPECT_EQ(FindShippedDataDir(tmp.path() + "/compiled", tmp.path() + "/elsewhere/bin"), tmp.path() + "/compiled");
  EXPECT_EQ(FindShippedDataDir(tmp.path() + "/gone", tmp.path() + "/elsewhere/bin"), "");
}

TEST(Shell, OpenResultCodes) {
  ShellRecorder shell;
  QTemporaryDir tmp;
  Write(tmp.path() + "/page.html", "<p>");
  Write(tmp.path() + "/thing.zzqq", "x");
  EXPECT_EQ(ShellOpen("https://example.org/help"), kShellOk);
  EXPECT_EQ(ShellOpen("https://example.org/a b"), kShellOk);  // links from feeds are not always well formed
  EXPECT_EQ(ShellOpen(tmp.path() + "/page.html"), kShellOk);
  EXPECT_EQ(ShellOpen(tmp.path() + "/gone.html"), kShellFileNotFound);
  EXPECT_EQ(ShellOpen(tmp.path() + "/thing.zzqq"), kShellNoAssociation);  // type nobody knows
  // Three of the five calls above get as far as an open request; the missing file and the unknown
  // type are turned down before it.
  ASSERT_EQ(shell.opened.size(), 3u);
  EXPECT_EQ(shell.opened[0], QUrl("https://example.org/help"));
  EXPECT_EQ(shell.opened[1].toEncoded(), "https://example.org/a%20b");
  EXPECT_EQ(shell.opened[2], QUrl::fromLocalFile(tmp.path() + "/page.html"));
  // A drive letter before a colon has the form of a one-letter scheme, so "C:\x" must be told
  // apart from a real one such as "https:".
  for (const char* path : {"/x/y", "C:\\x", "c:/x", "Docs\\Docs.html"}) EXPECT_EQ(AddressScheme(path), "") << path;
  EXPECT_EQ(AddressScheme(" HTTPS://x"), "https");
  shell.openSucceeds = false;  // no program for it
  EXPECT_EQ(ShellOpen("https://example.org/"), kShellNoAssociation);
}

TEST(Shell, CommandLinesBecomeArgumentVectorsNeverAShell) {
  struct Case {
    QString line;
    QStringList argv;
  } cases[] = {
      {"notepad", {"notepad"}},
      {"\"/opt/My App/run\" -x  \"two words\"", {"/opt/My App/run", "-x", "two words"}},
      {"echo a;rm -rf ~ `x` $(y)", {"echo", "a;rm", "-rf", "~", "`x`", "$(y)"}},
      {"say \\\"hi\\\" C:\\dir\\", {"say", "\"hi\"", "C:\\dir\\"}},
      {"  ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.argv) << c.line.toStdString();

  ShellRecorder shell;
  EXPECT_EQ(LaunchCommandLine("\"/usr/bin/my player\" --song \"a b.mp3\""), 4242);
  ASSERT_EQ(shell.launched.size(), 1u);
  EXPECT_EQ(shell.launched[0].program, "/usr/bin/my player");
  EXPECT_EQ(shell.launched[0].args, QStringList({"--song", "a b.mp3"}));
  shell.startSucceeds = false;
  EXPECT_EQ(Launch("/nope"), 0);
  EXPECT_EQ(LaunchCommandLine(""), 0);
}

TEST(Shell, RealLauncherStartsAProgramWithoutAShell) {
  QTemporaryDir tmp;
  const QString marker = tmp.path() + "/made by touch; echo hacked";
  EXPECT_GT(Launch("/usr/bin/touch", {marker}), 0);
  // Launch returns before the program has done its work, so the file is polled for, up to 200
  // times 10 ms, or 2 seconds.
  for (int i = 0; i < 200 && !QFile::exists(marker); ++i) QThread::msleep(10);
  EXPECT_TRUE(QFile::exists(marker));  // one argument, blanks and ";" included
  EXPECT_EQ(Launch("/no/such/program"), 0);
}

}  // namespace
