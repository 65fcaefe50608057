/*
 * Exercises the registry store through its public functions and through hive files written by
 * hand: value types, name matching, the merged ClassesRoot view, deletion, tolerance of bad lines,
 * size limits, and writers in several processes. The fixture points the store at a folder of the
 * test's own, where each root used has one hive file. Tests that prepare such a file create the
 * folder first and write the file before the first read.
 */
#include "base/registry/registry.h"
#include "registry_sandbox.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/textfile.h"

namespace fs = std::filesystem;
using namespace vexa::registry;

namespace {

using RegistryTest = RegistrySandbox;

TEST_F(RegistryTest, StringAndDwordValuesRoundTripThroughTheHiveFile) {
  // Holds the characters the hive's own line format uses (quotes, backslashes, line breaks,
  // brackets, an equals sign) and a UTF-8 letter.
  const std::string tricky = "C:\\Path \"quoted\"\r\nsecond line = [x] \xC3\xA9";
  ASSERT_TRUE(WriteString(Root::CurrentUser, "Software\\Vexa", "Text", tricky));
  // Above the largest signed 32-bit number, so passing through a signed type on the way would
  // show.
  ASSERT_TRUE(WriteDword(Root::CurrentUser, "Software\\Vexa", "Count", 0xFFFFFFFEu));
  // The empty name is the key's default value.
  ASSERT_TRUE(WriteString(Root::CurrentUser, "Software\\Vexa", "", "default"));

  EXPECT_EQ(ReadString(Root::CurrentUser, "Software\\Vexa", "Text"), tricky);
  EXPECT_EQ(ReadDword(Root::CurrentUser, "Software\\Vexa", "Count"), 0xFFFFFFFEu);
  EXPECT_EQ(ReadString(Root::CurrentUser, "Software\\Vexa", ""), "default");
  // A value of the other type, a missing value and the other hive give nothing.
  EXPECT_EQ(ReadString(Root::CurrentUser, "Software\\Vexa", "Count"), std::nullopt);
  EXPECT_EQ(ReadDword(Root::CurrentUser, "Software\\Vexa", "Text"), std::nullopt);
  EXPECT_EQ(ReadString(Root::CurrentUser, "Software\\Vexa", "Missing"), std::nullopt);
  // The same key and name under another root is a different value, and the read does not create
  // that root's file, as checked below.
  EXPECT_EQ(ReadString(Root::LocalMachine, "Software\\Vexa", "Text"), std::nullopt);
  EXPECT_TRUE(fs::exists(dir_ / "HKEY_CURRENT_USER.hive"));
  EXPECT_FALSE(fs::exists(dir_ / "HKEY_LOCAL_MACHINE.hive"));
}

TEST_F(RegistryTest, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
  ASSERT_TRUE(WriteString(Root::LocalMachine, "SOFTWARE\\Marrowind Studios\\Vexa5Pro", "Splash", "1"));
  // Other letter case and a trailing backslash still mean the same key and value, so this replaces
  // "1"; the doubled backslash in the read below is also taken as one.
  ASSERT_TRUE(WriteString(Root::LocalMachine, "software\\marrowind studios\\VEXA5PRO\\", "SPLASH", "2"));
  EXPECT_EQ(ReadString(Root::LocalMachine, "Software\\\\Marrowind Studios\\vexa5pro", "splash"), "2");
  EXPECT_EQ(ValueNames(Root::LocalMachine, "Software\\Marrowind Studios\\Vexa5Pro"),
            std::vector<std::string>{"Splash"});
  EXPECT_EQ(SubKeyNames(Root::LocalMachine, "software"), std::vector<std::string>{"Marrowind Studios"});
}

TEST_F(RegistryTest, ClassesRootPrefersTheUserAndWritesMachineWide) {
  ASSERT_TRUE(WriteString(Root::LocalMachine, "Software\\Classes\\X.Y", "", "machine"));
  ASSERT_TRUE(WriteString(Root::LocalMachine, "Software\\Classes\\X.Y", "Only", "m"));
  EXPECT_EQ(ReadString(Root::ClassesRoot, "X.Y", ""), "machine");
  ASSERT_TRUE(WriteString(Root::CurrentUser, "Software\\Classes\\X.Y", "", "user"));
  // The user's value now hides the machine's.
  EXPECT_EQ(ReadString(Root::ClassesRoot, "X.Y", ""), "user");
  // The fallback works value by value: the user's X.Y exists but has no "Only", so the machine's
  // is found.
  EXPECT_EQ(ReadString(Root::ClassesRoot, "X.Y", "Only"), "m");

  ASSERT_TRUE(WriteString(Root::ClassesRoot, "Z.W\\CLSID", "", "{id}"));
  EXPECT_EQ(ReadString(Root::LocalMachine, "Software\\Classes\\Z.W\\CLSID", ""), "{id}");
  EXPECT_FALSE(KeyExists(Root::CurrentUser, "Software\\Classes\\Z.W"));
  // X.Y exists in both hives but is listed once.
  EXPECT_EQ(SubKeyNames(Root::ClassesRoot, ""), (std::vector<std::string>{"X.Y", "Z.W"}));
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubtreeAndLeavesItsParent) {
  ASSERT_TRUE(WriteString(Root::CurrentUser, "A\\B\\C", "v", "1"));
  // A key without values or subkeys has to be stored as well.
  ASSERT_TRUE(CreateKey(Root::CurrentUser, "A\\B\\Empty"));
  ASSERT_TRUE(WriteString(Root::CurrentUser, "A\\BB", "v", "2"));  // a sibling whose name starts alike
  EXPECT_TRUE(KeyExists(Root::CurrentUser, "A\\B\\Empty"));

  ASSERT_TRUE(DeleteKey(Root::CurrentUser, "a\\b"));
  EXPECT_FALSE(KeyExists(Root::CurrentUser, "A\\B"));
  EXPECT_FALSE(KeyExists(Root::CurrentUser, "A\\B\\C"));
  EXPECT_TRUE(KeyExists(Root::CurrentUser, "A"));
  // "A\BB" begins with the text "A\B" but is not below it, so matching a plain prefix would
  // wrongly delete it.
  EXPECT_EQ(ReadString(Root::CurrentUser, "A\\BB", "v"), "2");
  // Deleting a key that is not there succeeds, but the root itself, the empty path, is refused.
  EXPECT_TRUE(DeleteKey(Root::CurrentUser, "A\\Never"));
  EXPECT_FALSE(DeleteKey(Root::CurrentUser, ""));

  ASSERT_TRUE(DeleteValue(Root::CurrentUser, "A\\BB", "V"));
  EXPECT_EQ(ReadString(Root::CurrentUser, "A\\BB", "v"), std::nullopt);
  // Removing its last value leaves the key in place.
  EXPECT_TRUE(KeyExists(Root::CurrentUser, "A\\BB"));
}

TEST_F(RegistryTest, UnreadableLinesAreSkippedAndTheRestIsKept) {
  fs::create_directories(dir_);
  // Four lines set no value that counts or are unreadable in part: Orphan stands before any key,
  // the quote after "Broken=" leaves no separator, and zz is not hexadecimal. A and E, around
  // them, must survive.
  std::ofstream(dir_ / "HKEY_CURRENT_USER.hive") << "VexaDesk Registry Hive 1\n"
                                                    "\"Orphan\"=\"before any key\"\n"
                                                    "[Good]\n"
                                                    "\"A\"=\"1\"\n"
                                                    "\"Broken=\"2\n"
                                                    "\"D\"=dword:zz\n"
                                                    "\"E\"=dword:0000000a\n";
  EXPECT_EQ(ReadString(Root::CurrentUser, "Good", "A"), "1");
  EXPECT_EQ(ReadDword(Root::CurrentUser, "Good", "E"), 10u);
  EXPECT_EQ(ValueNames(Root::CurrentUser, "Good"), (std::vector<std::string>{"A", "E"}));
}

TEST_F(RegistryTest, AHiveOfManyNamesOrDeepKeysReadsInBoundedTimeAndMemory) {
  // Names beyond Windows' limits (255 characters a level, 512 levels) are
  // skipped like any unreadable line; many keys and values read in one pass.
  std::string deep512, deep513;
  // Gives deep512 its 512 levels and deep513 a single one; the next line joins them into 513.
  for (int i = 0; i < 513; ++i) (i < 512 ? deep512 : deep513) += "k\\";
  deep513 = deep512 + deep513;
  std::string hive = "VexaDesk Registry Hive 1\n[" + deep512 + "]\n[" + deep513 + "]\n[Long\\" + std::string(255, 'x') +
                     "]\n[Long\\" + std::string(256, 'y') + "]\n[" + std::string(200000, 'z') + "]\n[" +
                     std::string(100000, '\\') + "a]\n[Many]\n";
  constexpr int kNames = 20000;
  // Each pass opens [Many] again, because the subkey line before it has changed the current key.
  for (int i = 0; i < kNames; ++i)
    hive += "\"v" + std::to_string(i) + "\"=\"first\"\n[Many\\s" + std::to_string(i) + "]\n[Many]\n";
  hive += "\"V7\"=\"later\"\n";
  fs::create_directories(dir_);
  std::ofstream(dir_ / "HKEY_CURRENT_USER.hive") << hive;

  EXPECT_TRUE(KeyExists(Root::CurrentUser, deep512));
  EXPECT_FALSE(KeyExists(Root::CurrentUser, deep513));
  EXPECT_EQ(SubKeyNames(Root::CurrentUser, "Long"), (std::vector<std::string>{std::string(255, 'x')}));
  // The 100000 backslashes before the "a" collapse, so that line names the top-level key "a".
  EXPECT_TRUE(KeyExists(Root::CurrentUser, "a"));
  // Exactly 20000, not 20001, because V7 replaces v7 instead of adding a name.
  EXPECT_EQ(ValueNames(Root::CurrentUser, "Many").size(), std::size_t{kNames});
  EXPECT_EQ(SubKeyNames(Root::CurrentUser, "Many").size(), std::size_t{kNames});
  EXPECT_EQ(ReadString(Root::CurrentUser, "Many", "v7"), "later");
  // Index 7 is where v7 stood. WriteString keeps the first spelling, but a later line in the file
  // brings its own.
  EXPECT_EQ(ValueNames(Root::CurrentUser, "Many")[7], "V7");  // the later line whole, in its place
  // Writing keeps to the same depth limit as reading.
  EXPECT_FALSE(WriteString(Root::CurrentUser, deep513, "n", "v"));
}

TEST_F(RegistryTest, ConcurrentWritersInSeveralProcessesLoseNothing) {
  // The children write 4 * 15 = 60 different names into one key of one hive. A writer that saved
  // from an outdated copy would drop another's names and lower the final count.
  constexpr int kProcs = 4, kWrites = 15;
  for (int p = 0; p < kProcs; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      // The write stands before "&& ok", so the remaining writes still run after one has failed.
      for (int i = 0; i < kWrites; ++i)
        ok = WriteDword(Root::CurrentUser, "Race", "p" + std::to_string(p) + "_" + std::to_string(i),
                        static_cast<std::uint32_t>(i)) &&
             ok;
      // Ends the child at once. Returning would carry on with the parent's part of the test and
      // run TearDown, which deletes the folder the others are still writing to.
      _exit(ok ? 0 : 1);
    }
  }
  for (int p = 0; p < kProcs; ++p) {
    int status = 0;
    // Takes whichever child ends next; one wait for each fork collects them all.
    wait(&status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(ValueNames(Root::CurrentUser, "Race").size(), static_cast<std::size_t>(kProcs * kWrites));
  // No temporary file of the atomic save is left behind.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(RegistryTest, HivesLiveUnderTheTestFolderOrTheUsersConfig) {
  EXPECT_EQ(HiveDirectory(), dir_.string());
  // Without the override the location comes from XDG_CONFIG_HOME. Only the path is computed here,
  // so /some/config need not exist, and TearDown sets the variable again.
  unsetenv("VEXA_REGISTRY_DIR");
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  setenv("XDG_CONFIG_HOME", "/some/config", 1);
  EXPECT_EQ(HiveDirectory(), "/some/config/VexaDesk/registry");
  setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

}  // namespace
