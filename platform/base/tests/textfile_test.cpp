#include "base/textfile.h"

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vexa_textfile_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0755);
    fs::remove_all(dir_);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(TextFileTest, WholeFileKeepsEveryByte) {
  const std::string bytes("a\r\nb\r\r\n\0c\xFF", 10);
  ASSERT_TRUE(vexa::AtomicSave(Path("f.dat"), bytes));
  EXPECT_EQ(vexa::ReadWholeFileOr(Path("f.dat")), bytes);
  std::string out = "x";
  EXPECT_FALSE(vexa::ReadWholeFile(Path("missing"), out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(vexa::ReadWholeFileOr(Path("missing"), "dflt"), "dflt");
}

TEST_F(TextFileTest, TextModeTurnsEveryLineFeedIntoCrLf) {
  EXPECT_EQ(vexa::ToTextMode("a\nb\r\nc"), "a\r\nb\r\r\nc");
  ASSERT_TRUE(vexa::AtomicSaveTextMode(Path("t.dat"), "x\r\n"));
  EXPECT_EQ(vexa::ReadWholeFileOr(Path("t.dat")), "x\r\r\n");
}

TEST_F(TextFileTest, FailedSaveLeavesTheOldFileWholeAndNoTemporary) {
  ASSERT_TRUE(vexa::AtomicSave(Path("keep.dat"), "old content"));
  if (::geteuid() == 0) {
    // Root ignores folder permissions: make the rename fail instead by
    // saving over a folder.
    fs::create_directories(dir_ / "adir");
    std::string why;
    EXPECT_FALSE(vexa::AtomicSave(Path("adir"), "new", &why));
    EXPECT_FALSE(why.empty());
  } else {
    chmod(dir_.c_str(), 0555);
    std::string why;
    EXPECT_FALSE(vexa::AtomicSave(Path("keep.dat"), "new", &why));
    chmod(dir_.c_str(), 0755);
  }
  EXPECT_EQ(vexa::ReadWholeFileOr(Path("keep.dat")), "old content");
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(TextFileTest, WorkFileOfAKilledSaveIsNotListedAsTheSavedKindOfFile) {
  // A save killed between writing its work file and renaming it leaves the
  // work file behind; the program lists personalities, skins and playlists
  // by patterns such as these, so the leftover must match none of them.
  const std::string big(8 << 20, 'x');
  ASSERT_TRUE(vexa::AtomicSave(Path("Vexa.mem"), "old"));
  std::vector<std::string> leftovers;
  for (int round = 0; round < 50 && leftovers.empty(); ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) vexa::AtomicSave(Path("Vexa.mem"), big);
    }
    // Kill it while a work file is there.
    for (int wait = 0; wait < 5000; ++wait) {
      int entries = 0;
      for (auto& e : fs::directory_iterator(dir_)) entries += e.path().filename() != "Vexa.mem";
      if (entries > 0) break;
      usleep(1000);
    }
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "Vexa.mem") leftovers.push_back(e.path().filename().string());
  }
  ASSERT_FALSE(leftovers.empty()) << "no save was caught part-way";
  const std::string whole = vexa::ReadWholeFileOr(Path("Vexa.mem"));
  EXPECT_TRUE(whole == "old" || whole == big) << whole.size() << " bytes";
  for (const std::string& name : leftovers) {
    for (const char* pattern : {"*.mem*", "*.skn*", "*.mpd*", "*.scn*", "Vexa*"})
      EXPECT_NE(fnmatch(pattern, name.c_str(), 0), 0) << name << " matches " << pattern;
    EXPECT_EQ(name[0], '.') << name << " is not hidden";
  }
  // A later save still works beside the leftover and leaves no work file;
  // a leftover may be a save of another copy still under way, and stays.
  ASSERT_TRUE(vexa::AtomicSave(Path("Vexa.mem"), "new"));
  EXPECT_EQ(vexa::ReadWholeFileOr(Path("Vexa.mem")), "new");
  std::size_t files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, leftovers.size() + 1);
  // Once they are over an hour old, the next save in the folder removes
  // them, and only them.
  ASSERT_TRUE(vexa::AtomicSave(Path(".vexa-save-note.txt"), "not a work file"));
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const std::string& name : leftovers) fs::last_write_time(dir_ / name, old);
  fs::last_write_time(dir_ / ".vexa-save-note.txt", old);
  ASSERT_TRUE(vexa::AtomicSave(Path("Other.dat"), "x"));
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  EXPECT_TRUE(fs::exists(dir_ / ".vexa-save-note.txt"));
  EXPECT_EQ(vexa::ReadWholeFileOr(Path("Vexa.mem")), "new");
}

// At start the program clears its data folder of the work files of saves
// whose process has ended, however fresh, in every folder under it; a save
// still under way keeps its own, and no other file is touched.
TEST_F(TextFileTest, TheStartRemovesTheWorkFilesOfSavesWhoseProcessEnded) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  fs::create_directories(dir_ / "Personalities" / "deep");
  // What saves of the ended process, killed part-way, would have left.
  const std::string ended = ".vexa-save-" + std::to_string(child) + "-0000beef.tmp";
  const std::string running = ".vexa-save-" + std::to_string(::getpid()) + "-0000cafe.tmp";
  const std::vector<fs::path> gone = {dir_ / ended, dir_ / "Personalities" / ended,
                                      dir_ / "Personalities" / "deep" / ended};
  const std::vector<fs::path> kept = {dir_ / running, dir_ / ".vexa-save-0000abcd.tmp",
                                      dir_ / "Personalities" / ".vexa-save-note.txt",
                                      dir_ / "Personalities" / "Vexa.mem"};
  for (const auto& list : {gone, kept})
    for (const fs::path& p : list)
      if (!fs::exists(p)) {
        ASSERT_TRUE(vexa::AtomicSave(p.string(), "x")) << p;
      }
  // Beyond a link the program's folder does not reach.
  const fs::path outside = fs::temp_directory_path() / ("vexa_outside_" + std::to_string(::getpid()));
  fs::create_directories(outside);
  ASSERT_TRUE(vexa::AtomicSave((outside / ended).string(), "x"));
  fs::create_directory_symlink(outside, dir_ / "linked");

  vexa::RemoveWorkFilesOfEndedSaves(dir_.string() + "/");
  for (const fs::path& p : gone) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::exists(outside / ended));
  fs::remove_all(outside);
}

}  // namespace
