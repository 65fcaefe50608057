#include "copier.h"

#include "base/cp1252.h"
#include "base/registry/registry.h"
#include "base/textfile.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/paths.h"
#include "qt/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <optional>

namespace vexa::copier {

namespace {

// The value buffer of the registry read holds 255 bytes, the terminating NUL
// included.
constexpr std::size_t kValueBufferBytes = 255;

const char* const kError = "Error";

std::optional<registry::Root> StoreRoot(std::uint32_t handle) {
  switch (handle) {
    case kHkeyClassesRoot: return registry::Root::ClassesRoot;
    case kHkeyCurrentUser: return registry::Root::CurrentUser;
    case kHkeyLocalMachine: return registry::Root::LocalMachine;
    default: return std::nullopt;  // no hive of ours: the key cannot be opened
  }
}

std::string TrimBlanks(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// The installation folder of the first key whose "Directory" value can be
// read, or nothing. An empty value names no folder: the copy would run from
// and into the top of the drive, outside any installation.
struct Found {
  QString folder;
  int index = -1;
};

Found FirstInstallFolder(std::initializer_list<const char*> keys) {
  int index = 0;
  for (const char* key : keys) {
    std::string path = key;
    const std::string value = RegGetString(path, "Directory");
    if (value != kError && !value.empty()) return {QString::fromStdString(value), index};
    ++index;
  }
  return {};
}

// The file `name` in the target folder; an existing file whose name differs
// only in case is the same file to the system. The name is joined as it
// stands: a "\\" in a Linux file name is no separator, so no name leads out
// of the folder.
QString TargetFilePath(const QDir& folder, const QString& name) {
  if (!QFileInfo::exists(folder.filePath(name))) {
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
      if (e.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(e);
  }
  return folder.filePath(name);
}

}  // namespace

std::uint32_t RegRootKey(const std::string& name) {
  if (name == "HKEY_CLASSES_ROOT") return kHkeyClassesRoot;
  if (name == "HKEY_CURRENT_USER") return kHkeyCurrentUser;
  if (name == "HKEY_LOCAL_MACHINE") return kHkeyLocalMachine;
  if (name == "HKEY_USERS") return kHkeyUsers;
  if (name == "HKEY_PERFORMANCE_DATA") return kHkeyPerformanceData;
  if (name == "HKEY_CURRENT_CONFIG") return kHkeyCurrentConfig;
  if (name == "HKEY_DYN_DATA") return kHkeyDynData;
  return 0;
}

void SplitRegPath(std::string& path, std::uint32_t& root) {
  if ((!path.empty() && path.back() == '\\') || path.compare(0, 5, "HKEY_") != 0) {
    qt::MsgBox(QStringLiteral("Incorrect Format:\n\n") + QString::fromStdString(path), kMbOk);
    root = 0;
    return;
  }
  const auto p = path.find('\\');
  if (p != std::string::npos) {
    root = RegRootKey(path.substr(0, p));
    path = path.substr(p + 1);
  } else {
    root = RegRootKey(path);
    path.clear();
  }
}

std::string RegGetString(std::string& path, const std::string& valueName) {
  std::uint32_t handle = 0;
  SplitRegPath(path, handle);
  if (handle == 0) return {};
  const auto root = StoreRoot(handle);
  if (!root || !registry::KeyExists(*root, path)) return kError;
  const auto value = registry::ReadString(*root, path, valueName);
  if (!value) return kError;
  // The system hands the value over in the ANSI code page; it must fit the
  // buffer together with its NUL.
  if (Utf8ToCp1252(*value).size() + 1 > kValueBufferBytes) return kError;
  return TrimBlanks(*value);
}

bool CopyFileDeclare(const QString& source, const QString& target) {
  std::string bytes;
  if (!ReadWholeFile(QFile::encodeName(source).toStdString(), bytes)) return false;
  return AtomicSave(QFile::encodeName(target).toStdString(), bytes);
}

QString InstallFolderPath(const QString& folder) {
  QString path = qt::ResolvePath(folder, qt::SpecialFolderPath(0x28));
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

Main::Main(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Vexa4MemCopier"));
  const int w = qt::TwipsToPixelsX(5775);
  const int h = qt::TwipsToPixelsY(1500);
  setFixedSize(w, h);

  Label3 = new QLabel(QStringLiteral("Copying over files..."), this);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(12);
  font.setBold(true);
  Label3->setFont(font);
  Label3->setGeometry(qt::TwipsToPixelsX(120), qt::TwipsToPixelsY(120), w - qt::TwipsToPixelsX(240),
                      qt::TwipsToPixelsY(400));

  Label4 = new QLabel(this);
  Label4->setGeometry(qt::TwipsToPixelsX(120), qt::TwipsToPixelsY(720), w - qt::TwipsToPixelsX(240),
                      qt::TwipsToPixelsY(300));

  // Work fields of the migration, out of sight beyond the right edge.
  Label1 = new QLabel(this);
  Label1->setGeometry(w + 10, 0, 200, 20);
  Label2 = new QLabel(this);
  Label2->setGeometry(w + 10, 30, 200, 20);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(w / 2, h / 2));
  }
}

void Main::Load() {
  const Found older = FirstInstallFolder({"HKEY_LOCAL_MACHINE\\Software\\Marrowind Studios\\Vexa4Pro",
                                          "HKEY_LOCAL_MACHINE\\Software\\Marrowind Studios\\Vexa4"});
  if (older.index < 0) return;
  const QString edition = older.index == 0 ? QStringLiteral("Vexa 4 Pro") : QStringLiteral("Vexa 4 Standard");

  const Found current = FirstInstallFolder({"HKEY_LOCAL_MACHINE\\Software\\Marrowind Studios\\Vexa5Pro",
                                            "HKEY_LOCAL_MACHINE\\Software\\Marrowind Studios\\Vexa5Std"});
  if (current.index < 0) return;

  if (qt::MsgBox(edition + QStringLiteral(" detected! Would you like to copy over your Vexa 4 personalities and scenes?"),
                 kMbYesNo) != kIdYes)
    return;

  Label1->setText(older.folder);
  Label2->setText(current.folder);
  show();
  QCoreApplication::processEvents();
  for (const char* sub : {"\\Personalities", "\\Scenes", "\\Images"})
    CopyFolder(QString::fromLatin1(sub), older.folder, current.folder);
}

void Main::CopyFolder(const QString& subFolder, const QString& oldFolder, const QString& newFolder) {
  Location = oldFolder + subFolder;
  BackupLocation = newFolder + subFolder;
  const QDir source(InstallFolderPath(Location));
  // The folder's own plain files: no sub-folders, no hidden or system files
  // (devices, pipes and sockets among them).
  const QStringList files = source.entryList(QDir::Files, QDir::Name);
  const QDir target(InstallFolderPath(BackupLocation));
  for (const QString& f : files) {
    // The target as the file system names it, not as the registry wrote it.
    const QString to = TargetFilePath(target, f);
    Label4->setText(to);
    CopyFileDeclare(source.filePath(f), to);
    QCoreApplication::processEvents();
  }
}

}  // namespace vexa::copier
