#include "copier.h"

#include "base/registry/registry.h"
#include "base/textfile.h"
#include "qt/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "twin_reference.h"

namespace vexa::copier {
namespace {

using registry::Root;

const char* const kKeys = "Software\\Marrowind Studios";

QApplication& App() {
  static int argc = 1;
  static char name[] = "copier_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

void SetDirectory(const char* edition, const std::string& folder) {
  ASSERT_TRUE(registry::WriteString(Root::LocalMachine, std::string(kKeys) + "\\" + edition, "Directory", folder));
}

std::string Read(const QString& path) {
  std::string s;
  return ReadWholeFile(QFile::encodeName(path).toStdString(), s) ? s : std::string("<missing>");
}

void Write(const QString& path, const std::string& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_TRUE(AtomicSave(QFile::encodeName(path).toStdString(), bytes));
}

class CopierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(registry::DeleteKey(Root::LocalMachine, kKeys));
    ASSERT_TRUE(tmp_.isValid());
    old_ = tmp_.filePath("old");
    new_ = tmp_.filePath("new");
    QDir().mkpath(new_ + "/Personalities");
    QDir().mkpath(new_ + "/Scenes");
    QDir().mkpath(new_ + "/Images");
  }
  void TearDown() override {
    registry::DeleteKey(Root::LocalMachine, kKeys);
    // Names that are no text (copied from an older installation as bytes)
    // are beyond the toolkit's removal: remove the folder by the file
    // system's own calls.
    std::filesystem::remove_all(QFile::encodeName(tmp_.path()).toStdString());
  }

  // Runs the migration, answering the question with `answer`.
  void Run(int answer = kIdYes) {
    boxes_.boxAnswers.push_back(answer);
    Main window;
    window.Load();
  }

  QTemporaryDir tmp_;
  QString old_, new_;
  qt::DialogRecorder boxes_;
};

TEST_F(CopierTest, RootNamesAndPathSplit) {
  const struct {
    const char* name;
    std::uint32_t handle;
  } roots[] = {{"HKEY_CLASSES_ROOT", 0x80000000u},
               {"HKEY_CURRENT_USER", 0x80000001u},
               {"HKEY_LOCAL_MACHINE", 0x80000002u},
               {"HKEY_USERS", 0x80000003u},
               {"HKEY_PERFORMANCE_DATA", 0x80000004u},
               {"HKEY_CURRENT_CONFIG", 0x80000005u},
               {"HKEY_DYN_DATA", 0x80000006u},
               {"hkey_local_machine", 0},
               {"HKEY_LOCAL_MACHINE ", 0},
               {"", 0}};
  for (const auto& r : roots) EXPECT_EQ(RegRootKey(r.name), r.handle) << r.name;

  std::string path = "HKEY_CURRENT_USER\\Software\\X";
  std::uint32_t root = 1;
  SplitRegPath(path, root);
  EXPECT_EQ(root, kHkeyCurrentUser);
  EXPECT_EQ(path, "Software\\X");
  path = "HKEY_USERS";
  SplitRegPath(path, root);
  EXPECT_EQ(root, kHkeyUsers);
  EXPECT_EQ(path, "");
  EXPECT_TRUE(boxes_.requests.empty());

  // Malformed: reported, root 0, path untouched.
  for (const char* bad : {"HKEY_LOCAL_MACHINE\\Software\\", "Software\\X", "HKEY"}) {
    path = bad;
    root = 1;
    SplitRegPath(path, root);
    EXPECT_EQ(root, 0u) << bad;
    EXPECT_EQ(path, bad);
    ASSERT_FALSE(boxes_.requests.empty());
    EXPECT_EQ(boxes_.requests.back().text, QString("Incorrect Format:\n\n") + bad);
    EXPECT_EQ(boxes_.requests.back().flags, kMbOk);
  }
}

TEST_F(CopierTest, RegGetStringResults) {
  const std::string key = std::string(kKeys) + "\\Vexa4Pro";
  const struct {
    std::string stored;
    std::string expected;
  } cases[] = {
      {"/opt/vexa4", "/opt/vexa4"},
      {"   /opt/vexa 4  ", "/opt/vexa 4"},
      {"Error", "Error"},
      {std::string(254, 'a'), std::string(254, 'a')},
      {std::string(255, 'a'), "Error"},  // no room for the NUL
      // The buffer counts ANSI bytes: 127 e-acutes are 254 UTF-8 bytes, 127 in CP-1252.
      {[] {
         std::string s;
         for (int i = 0; i < 127; ++i) s += "\xC3\xA9";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 127; ++i) s += "\xC3\xA9";
         return s;
       }()},
      {"", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(registry::WriteString(Root::LocalMachine, key, "Directory", c.stored));
    std::string path = "HKEY_LOCAL_MACHINE\\" + key;
    EXPECT_EQ(RegGetString(path, "Directory"), c.expected) << c.stored;
    EXPECT_EQ(path, key);
  }

  ASSERT_TRUE(registry::WriteDword(Root::LocalMachine, key, "Number", 7));
  std::string path = "HKEY_LOCAL_MACHINE\\" + key;
  EXPECT_EQ(RegGetString(path, "Number"), "Error");
  path = "HKEY_LOCAL_MACHINE\\" + key;
  EXPECT_EQ(RegGetString(path, "Missing"), "Error");
  path = "HKEY_LOCAL_MACHINE\\Software\\Nobody";
  EXPECT_EQ(RegGetString(path, "Directory"), "Error");
  path = "HKEY_USERS\\" + key;  // a root the store has no hive for
  EXPECT_EQ(RegGetString(path, "Directory"), "Error");
  EXPECT_TRUE(boxes_.requests.empty());
  path = "Software\\X";
  EXPECT_EQ(RegGetString(path, "Directory"), "");
  EXPECT_EQ(boxes_.Of("box").size(), 1u);
}

TEST_F(CopierTest, CopiesTheFolderOwnPlainFilesOverwritingTargets) {
  const QString otherOld = tmp_.filePath("oldstd");
  const QString otherNew = tmp_.filePath("newstd");
  SetDirectory("Vexa4Pro", old_.toStdString());
  SetDirectory("Vexa4", otherOld.toStdString());
  SetDirectory("Vexa5Pro", new_.toStdString());
  SetDirectory("Vexa5Std", otherNew.toStdString());
  Write(old_ + "/Personalities/Vexa.per", "old personality");
  Write(old_ + "/Personalities/Deep/Nested.per", "nested");
  Write(old_ + "/Personalities/.hidden", "hidden");
  Write(old_ + "/Images/pic.bmp", std::string("BM\0\x01\xff", 5));
  Write(otherOld + "/Personalities/Std.per", "standard");
  // No Scenes folder in the old tree: skipped. The new tree's copy is replaced.
  Write(new_ + "/Personalities/Vexa.per", "new personality");
  Write(new_ + "/Personalities/Keep.per", "untouched");

  Run();

  ASSERT_EQ(boxes_.Of("box").size(), 1u);
  const auto box = boxes_.Of("box")[0];
  EXPECT_EQ(box.text, "Vexa 4 Pro detected! Would you like to copy over your Vexa 4 personalities and scenes?");
  EXPECT_EQ(box.flags, kMbYesNo);
  EXPECT_EQ(Read(new_ + "/Personalities/Vexa.per"), "old personality");
  EXPECT_EQ(Read(new_ + "/Personalities/Keep.per"), "untouched");
  EXPECT_EQ(Read(new_ + "/Images/pic.bmp"), std::string("BM\0\x01\xff", 5));
  EXPECT_FALSE(QFileInfo::exists(new_ + "/Personalities/Deep"));
  EXPECT_FALSE(QFileInfo::exists(new_ + "/Personalities/.hidden"));
  EXPECT_FALSE(QFileInfo::exists(new_ + "/Personalities/Std.per"));
  EXPECT_FALSE(QFileInfo::exists(otherNew));
  // Nothing but the copied files is left behind (no temporary files).
  EXPECT_EQ(QDir(new_ + "/Personalities").entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(CopierTest, WhichInstallationsAndWhetherToCopy) {
  const QString stdOld = tmp_.filePath("oldstd");
  Write(old_ + "/Scenes/a.scn", "pro");
  Write(stdOld + "/Scenes/a.scn", "std");
  const struct {
    const char* what;
    std::string older4Pro, older4, current5Pro, current5Std;
    int answer;
    const char* question;  // nullptr: no question
    const char* copied;    // content of new/Scenes/a.scn, nullptr: nothing copied
  } cases[] = {
      {"standard older edition", "", stdOld.toStdString(), new_.toStdString(), "", kIdYes, "Vexa 4 Standard detected!",
       "std"},
      {"the value Error counts as missing", "Error", stdOld.toStdString(), "Error", new_.toStdString(), kIdYes,
       "Vexa 4 Standard detected!", "std"},
      {"an empty value names no folder", "", stdOld.toStdString(), "", new_.toStdString(), kIdYes,
       "Vexa 4 Standard detected!", "std"},
      {"an over-long value counts as missing", std::string(255, 'x'), stdOld.toStdString(), new_.toStdString(), "",
       kIdYes, "Vexa 4 Standard detected!", "std"},
      {"answer No", old_.toStdString(), "", new_.toStdString(), "", kIdNo, "Vexa 4 Pro detected!", nullptr},
      {"no older installation", "", "", new_.toStdString(), "", kIdYes, nullptr, nullptr},
      {"no current installation", old_.toStdString(), "", "", "", kIdYes, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(registry::DeleteKey(Root::LocalMachine, kKeys));
    QFile::remove(new_ + "/Scenes/a.scn");
    boxes_.requests.clear();
    boxes_.boxAnswers.clear();
    // An absent key and an empty value are set up alike: "" writes an empty
    // value for the rows that test it, and no key otherwise.
    const std::pair<const char*, std::string> values[] = {
        {"Vexa4Pro", c.older4Pro}, {"Vexa4", c.older4}, {"Vexa5Pro", c.current5Pro}, {"Vexa5Std", c.current5Std}};
    for (const auto& [edition, value] : values)
      if (!value.empty() || std::string(c.what).find("empty") != std::string::npos) SetDirectory(edition, value);

    Run(c.answer);

    const auto asked = boxes_.Of("box");
    if (c.question) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_TRUE(asked[0].text.startsWith(c.question)) << asked[0].text.toStdString();
    } else {
      EXPECT_TRUE(asked.empty());
    }
    EXPECT_EQ(Read(new_ + "/Scenes/a.scn"), c.copied ? c.copied : "<missing>");
  }
}

TEST_F(CopierTest, CopiesStayInsideTheTargetFolder) {
  SetDirectory("Vexa4Pro", old_.toStdString());
  SetDirectory("Vexa5Pro", new_.toStdString());
  const QString outside = tmp_.filePath("outside.txt");
  Write(outside, "precious");
  // A Linux file name may hold "\": it is a name, not a way out of the folder
  // (read as a path it would climb from new/Scenes/x to outside.txt).
  QDir().mkpath(new_ + "/Scenes/x");
  Write(old_ + "/Scenes/x\\..\\..\\..\\outside.txt", "from a name");
  // A link in the target folder is replaced, never written through.
  Write(old_ + "/Scenes/link.scn", "scene");
  std::filesystem::create_symlink(outside.toStdString(), (new_ + "/Scenes/link.scn").toStdString());
  // A name differing only in case is the same file to the old installation,
  // also when the copy has just written it.
  Write(old_ + "/Images/Photo.JPG", "new photo");
  Write(new_ + "/Images/photo.jpg", "old photo");
  Write(old_ + "/Images/TWIN.PNG", "copied first");
  Write(old_ + "/Images/Twin.png", "copied second");

  Run();

  EXPECT_EQ(Read(outside), "precious");
  EXPECT_EQ(Read(new_ + "/Scenes/x\\..\\..\\..\\outside.txt"), "from a name");
  EXPECT_FALSE(QFileInfo(new_ + "/Scenes/link.scn").isSymLink());
  EXPECT_EQ(Read(new_ + "/Scenes/link.scn"), "scene");
  EXPECT_EQ(Read(new_ + "/Images/photo.jpg"), "new photo");
  EXPECT_FALSE(QFileInfo::exists(new_ + "/Images/Photo.JPG"));
  EXPECT_EQ(Read(new_ + "/Images/TWIN.PNG"), "copied second");
  EXPECT_FALSE(QFileInfo::exists(new_ + "/Images/Twin.png"));
}

// Random target folders of names that differ only in case (letters of
// CP-1252 bytes and of UTF-8 text, the Kelvin sign, the long and the sharp
// s, Deseret letters beyond 16 bits), sub-folders among them, and files
// copied in one after another, some of them failing: the listing kept gives
// each file the entry that listing the folder anew gives.
TEST(TargetFolderTest, AgreesWithAListingForEveryFile) {
  std::mt19937 rng(20261220);
  const std::vector<std::string> pieces = {"a",
                                           "A",
                                           "k",
                                           "K",
                                           "\xE2\x84\xAA",
                                           "s",
                                           "S",
                                           "\xC5\xBF",
                                           "\xC3\x9F",
                                           "\xE1\xBA\x9E",
                                           "ss",
                                           "SS",
                                           "\xC3\xA9",
                                           "\xC3\x89",
                                           "\xE9",
                                           "\xC9",
                                           "\xF0\x90\x90\x80",
                                           "\xF0\x90\x90\xA8",
                                           "-",
                                           "1",
                                           ".txt",
                                           ".TXT"};
  const auto randomName = [&] {
    std::string name;
    for (int p = 1 + static_cast<int>(rng() % 3); p > 0; --p) name += pieces[rng() % pieces.size()];
    return name;
  };
  QTemporaryDir tmp;
  const std::string folder = QFile::encodeName(tmp.filePath("target")).toStdString();
  // Names that are no text are removed as bytes, by the file system's own
  // calls: the toolkit cannot name them.
  struct Removed {
    const std::string& folder;
    ~Removed() { std::filesystem::remove_all(folder); }
  } removed{folder};
  for (int round = 0; round < 60; ++round) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    for (int e = static_cast<int>(rng() % 8); e > 0; --e) {
      const std::string path = folder + "/" + randomName();
      std::error_code ec;  // a name drawn twice is there already
      if (rng() % 5)
        std::ofstream(path) << "there";
      else
        std::filesystem::create_directory(path, ec);
    }
    TargetFolder target(folder);
    for (int file = 0; file < 12; ++file) {
      const std::string name = randomName();
      const std::string got = target.NameFor(name);
      ASSERT_EQ(got, testing::ReferenceTargetName(folder, name)) << "round " << round << " file " << name;
      // Most copies are written; one onto a sub-folder fails.
      if (rng() % 4 && std::ofstream(folder + "/" + got) << name) target.Written(got);
    }
  }
}

TEST_F(CopierTest, SameFolderAndFailedCopiesLoseNothing) {
  // Both generations named as one folder: every file is copied onto itself.
  SetDirectory("Vexa4Pro", new_.toStdString());
  SetDirectory("Vexa5Pro", (new_ + "\\").toStdString());
  Write(new_ + "/Personalities/Vexa.per", "mine");
  Run();
  EXPECT_EQ(Read(new_ + "/Personalities/Vexa.per"), "mine");

  // A target folder that is missing: the file is skipped, the rest copied.
  EXPECT_FALSE(CopyFileDeclare(new_ + "/Personalities/Vexa.per", tmp_.filePath("none/Vexa.per")));
  EXPECT_FALSE(QFileInfo::exists(tmp_.filePath("none")));
  EXPECT_FALSE(CopyFileDeclare(tmp_.filePath("absent.per"), new_ + "/Personalities/Vexa.per"));
  EXPECT_EQ(Read(new_ + "/Personalities/Vexa.per"), "mine");
}

TEST_F(CopierTest, HostileSourceFilesNeitherHangNorAreLost) {
  SetDirectory("Vexa4Pro", old_.toStdString());
  SetDirectory("Vexa5Pro", new_.toStdString());
  const std::string from = (old_ + "/Personalities/").toStdString();
  const std::string to = (new_ + "/Personalities/").toStdString();
  QDir().mkpath(old_ + "/Personalities");
  // Names of an older installation need not be text in the locale's
  // encoding: Windows-1252 bytes are a name all the same.
  ASSERT_TRUE(AtomicSave(from + "Caf\xe9.mem", "cafe"));
  ASSERT_TRUE(AtomicSave(from + "Na\xefve.mem", "naive"));
  ASSERT_TRUE(AtomicSave(to + "NA\xefVE.mem", "older copy"));   // the same file, by case
  ASSERT_TRUE(AtomicSave(to + "Caf\xe8.mem", "another file"));  // not the same file
  // Things that are no files: reading them would never end or never start.
  std::filesystem::create_symlink("/dev/zero", from + "zero.mem");
  ASSERT_EQ(::mkfifo((from + "pipe.mem").c_str(), 0644), 0);
  std::filesystem::create_symlink(from + "absent", from + "broken.mem");
  // Larger than any file of an installation (sparse: no disk is used).
  { std::ofstream huge(from + "huge.mem"); }
  std::filesystem::resize_file(from + "huge.mem", (std::uintmax_t{1} << 30) + 1);
  ASSERT_TRUE(AtomicSave(from + "plain.mem", "plain"));

  Run();

  EXPECT_EQ(ReadWholeFileOr(to + "Caf\xe9.mem", "<missing>"), "cafe");
  EXPECT_EQ(ReadWholeFileOr(to + "NA\xefVE.mem", "<missing>"), "naive");
  EXPECT_FALSE(FileExists(to + "Na\xefve.mem"));
  EXPECT_EQ(ReadWholeFileOr(to + "Caf\xe8.mem", "<missing>"), "another file");
  EXPECT_EQ(ReadWholeFileOr(to + "plain.mem", "<missing>"), "plain");
  for (const char* skipped : {"zero.mem", "pipe.mem", "broken.mem", "huge.mem"})
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(to + skipped))) << skipped;
}

TEST(InstallFolderPathTest, WindowsFormsResolve) {
  QTemporaryDir tmp;
  QDir().mkpath(tmp.filePath("Vexa4/Personalities"));
  EXPECT_EQ(InstallFolderPath(tmp.path() + "\\vexa4\\personalities"), tmp.filePath("Vexa4/Personalities"));
  EXPECT_EQ(InstallFolderPath(tmp.path() + "/Vexa4/"), tmp.filePath("Vexa4"));
  EXPECT_EQ(InstallFolderPath("C:\\Program Files\\Vexa4"), QDir::homePath() + "/Program Files/Vexa4");
}

}  // namespace
}  // namespace vexa::copier
