/*
 * Checks that a text sealed by ProtectForUser opens again with the same user key, that altered or
 * foreign values are refused, and that a damaged key file is replaced. VEXA_USERKEY_FILE redirects
 * the key file; the tests that set it unset it again, so the others use the default path.
 */
#include "base/protect.h"
#include "base/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(Protect, RoundTripsForTheUserAndHidesTheSecret) {
  std::string sealed, back;
  ASSERT_TRUE(vexa::ProtectForUser("my-secret-key", sealed));
  EXPECT_EQ(sealed.rfind("VXP1:", 0), 0u);
  EXPECT_EQ(sealed.find("my-secret-key"), std::string::npos);
  EXPECT_EQ(sealed.find_first_of("\r\n"), std::string::npos);
  ASSERT_TRUE(vexa::UnprotectForUser(sealed, back));
  EXPECT_EQ(back, "my-secret-key");

  struct stat st {};
  // This has to follow ProtectForUser, which needs the key and so has left its file in place.
  ASSERT_EQ(::stat(vexa::UserKeyPath().c_str(), &st), 0);
  // The mask drops the file type bits; only the owner may read or write the key.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Protect, ClearTextDamagedAndForeignValuesDoNotUnprotect) {
  std::string sealed, out;
  ASSERT_TRUE(vexa::ProtectForUser("abc", sealed));
  std::string damaged = sealed;
  // Writes A, or B if A is already there, so the character really changes while the length stays
  // the same.
  damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
  for (const std::string& v : {std::string("plain-key"), std::string("VXP1:"), std::string("VXP1:@@@"), damaged})
    EXPECT_FALSE(vexa::UnprotectForUser(v, out)) << v;

  // Another user's key cannot open it.
  const std::string other = std::filesystem::temp_directory_path() / ("vexa_otherkey_" + std::to_string(::getpid()));
  // With no file at this path, the key that sealed the value is out of reach.
  std::filesystem::remove(other);
  ::setenv("VEXA_USERKEY_FILE", other.c_str(), 1);
  EXPECT_FALSE(vexa::UnprotectForUser(sealed, out));
  ::unsetenv("VEXA_USERKEY_FILE");
  std::filesystem::remove(other);
}

TEST(Protect, AKeyFileCutShortIsReplacedByAWholeKey) {
  const std::string path = std::filesystem::temp_directory_path() / ("vexa_shortkey_" + std::to_string(::getpid()));
  // Both contents, 0 and 10 bytes, are shorter than the 32 bytes of a whole key. Sealing has to
  // replace the file, and opening must then use that same new key.
  for (const std::string& content : {std::string(), std::string("0123456789")}) {
    std::filesystem::remove(path);
    ASSERT_TRUE(vexa::AtomicSave(path, content));
    ::setenv("VEXA_USERKEY_FILE", path.c_str(), 1);
    std::string sealed, back;
    EXPECT_TRUE(vexa::ProtectForUser("abc", sealed)) << content.size();
    EXPECT_TRUE(vexa::UnprotectForUser(sealed, back)) << content.size();
    EXPECT_EQ(back, "abc");
    EXPECT_EQ(std::filesystem::file_size(path), 32u);
    ::unsetenv("VEXA_USERKEY_FILE");
  }
  std::filesystem::remove(path);
  // No temporary file is left beside the key.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    EXPECT_NE(entry.path().filename().string().rfind("vexa_shortkey_" + std::to_string(::getpid()) + ".", 0), 0u);
}

}  // namespace
