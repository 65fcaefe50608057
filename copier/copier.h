// Copier: carries the user's personalities, scenes and pictures from an
// installation of the older generation into the current installation. The
// installations are found through the "Directory" value of their registry
// keys; the whole migration runs once, while the only window loads.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vexa::copier {

// Predefined root key handles, as the system numbers them.
constexpr std::uint32_t kHkeyClassesRoot = 0x80000000u;
constexpr std::uint32_t kHkeyCurrentUser = 0x80000001u;
constexpr std::uint32_t kHkeyLocalMachine = 0x80000002u;
constexpr std::uint32_t kHkeyUsers = 0x80000003u;
constexpr std::uint32_t kHkeyPerformanceData = 0x80000004u;
constexpr std::uint32_t kHkeyCurrentConfig = 0x80000005u;
constexpr std::uint32_t kHkeyDynData = 0x80000006u;

// The handle of a root key by its exact name; 0 for any other text.
std::uint32_t RegRootKey(const std::string& name);

// Splits "HKEY_...\sub\key" into the root's handle and the sub key. A path
// that ends in "\" or does not start with "HKEY_" is reported in a message
// box; then the root is 0 and the path stays as it was.
void SplitRegPath(std::string& path, std::uint32_t& root);

// The text of a string value under a full key path (shortened to the sub key
// on the way): "Error" when the key cannot be opened or the value cannot be
// read (it is missing, not a string, or does not fit the 255-byte buffer),
// the empty text when the path is malformed. Blanks around the text are
// removed.
std::string RegGetString(std::string& path, const std::string& valueName);

// Copies one file over whatever the target holds. The target is written
// whole (a temporary file beside it, then renamed over it), so a failed copy
// leaves the old file as it was. False when the file could not be copied;
// only a plain file of at most 1 GiB is copied (a device, a pipe or a link to
// one is none).
bool CopyFileDeclare(const QString& source, const QString& target);

// Whether two names in one folder name the same file to the system, which
// tells names apart without regard to case: names that are text compare as
// text, other names (bytes of another encoding) fold the letters A to Z only.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// A target folder of the copy, listed once (on the first name that is not
// there as written) and kept current as the copy writes new files into it,
// so that a folder of many files is not listed again for every file.
class TargetFolder {
 public:
  explicit TargetFolder(std::string folder) : folder_(std::move(folder)) {}

  // The entry a file `name` is copied to: `name` when the folder holds it,
  // else the first entry (in byte order) whose name differs from it only in
  // case, else `name`.
  std::string NameFor(const std::string& name);
  // The copy has just written the entry `name`.
  void Written(const std::string& name);

 private:
  void Add(const std::string& name);

  std::string folder_;
  bool listed_ = false;
  std::unordered_set<std::string> names_;
  // The entries by their names with A to Z folded, and those that are text
  // by their text with every letter folded.
  std::unordered_map<std::string, std::vector<std::string>> byBytes_;
  std::unordered_map<std::u32string, std::vector<std::string>> byText_;
};

// A folder named by an installation's "Directory" value, as a real path:
// "\" separators and drive roots go through the path helper, with the home
// folder standing for a drive's root.
QString InstallFolderPath(const QString& folder);

// The window "Vexa4MemCopier". Load() does the whole migration.
class Main : public QWidget {
  Q_OBJECT
 public:
  explicit Main(QWidget* parent = nullptr);

  // Reads the registry, asks once and copies. Returns when the program is to
  // end, whatever happened.
  void Load();

  // The source folder being copied and its target, as the system writes them.
  QString Location;
  QString BackupLocation;

  QLabel* Label1;  // the old installation folder (beyond the right edge)
  QLabel* Label2;  // the new installation folder (beyond the right edge)
  QLabel* Label3;  // "Copying over files..."
  QLabel* Label4;  // the target of the file being copied

 private:
  void CopyFolder(const QString& subFolder, const QString& oldFolder, const QString& newFolder);
};

}  // namespace vexa::copier
