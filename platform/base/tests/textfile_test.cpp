#include "base/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace
