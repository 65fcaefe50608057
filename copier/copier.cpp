#include "copier.h"

#include "base/cp1252.h"
#include "base/registry/registry.h"
#include "base/textfile.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/paths.h"
#include "qt/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace vexa::copier {

namespace {

// The value buffer of the registry read holds 255 bytes, the terminating NUL
// included.
constexpr std::size_t kValueBufferBytes = 255;

const char* const kError = "Error";

// The largest file carried over. Files are copied whole through memory; an
// installation's personalities, scenes and pictures are far smaller.
constexpr off_t kMaxCopyBytes = off_t{1} << 30;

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

// A file name as the file system holds it: bytes, which need not be text in
// the locale's encoding (an older installation's names may be Windows-1252).
bool DecodesWhole(const std::string& name) {
  const QByteArray bytes = QByteArray::fromStdString(name);
  return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name with the letters A to Z folded.
std::string FoldedBytes(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return folded;
}

// A name that is text, folded as the toolkit folds it to compare without
// regard to case: unit by unit, a low surrogate after a high one as the
// whole character, a high one as it stands.
std::u32string FoldedText(const std::string& name) {
  const QString text = QFile::decodeName(QByteArray::fromStdString(name));
  std::u32string folded(static_cast<std::size_t>(text.size()), U'\0');
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate())
      c = QChar::surrogateToUcs4(text[i - 1], text[i]);
    folded[static_cast<std::size_t>(i)] = QChar::toCaseFolded(c);
  }
  return folded;
}

// Reads a plain file of at most kMaxCopyBytes. Anything else (a device, a
// pipe, a link to one, a file larger than that) is no file of an
// installation: reading it could block or fill the memory.
bool ReadPlainFile(const std::string& path, std::string& out) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxCopyBytes;
  if (ok) {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    while (ok && have < out.size()) {
      const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        ok = false;  // shrank while read: not the file that was listed
      else
        have += static_cast<std::size_t>(n);
    }
    char more;
    if (ok && ::read(fd, &more, 1) != 0) ok = false;  // grew while read
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool CopyFileBytes(const std::string& source, const std::string& target) {
  std::string bytes;
  return ReadPlainFile(source, bytes) && AtomicSave(target, bytes);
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

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (DecodesWhole(a) && DecodesWhole(b))
    return QFile::decodeName(QByteArray::fromStdString(a))
               .compare(QFile::decodeName(QByteArray::fromStdString(b)), Qt::CaseInsensitive) == 0;
  // Names that are no text: letters A to Z alone fold, every other byte must
  // match, so two different names never meet through a replacement character.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
  });
}

std::string TargetFolder::NameFor(const std::string& name) {
  // The name is joined as it stands: a "\\" in a Linux file name is no
  // separator, so no name leads out of the folder.
  struct stat st {};
  if (::lstat((folder_ + "/" + name).c_str(), &st) == 0) return name;
  if (!listed_) {
    for (const std::string& e : EntryNames(folder_)) Add(e);
    listed_ = true;
  }
  // Names alike under either folding are the candidates; the comparison
  // itself decides.
  const std::string* first = nullptr;
  const auto consider = [&](const std::vector<std::string>& entries) {
    for (const std::string& e : entries)
      if ((!first || e < *first) && SameNameIgnoringCase(e, name)) first = &e;
  };
  if (const auto it = byBytes_.find(FoldedBytes(name)); it != byBytes_.end()) consider(it->second);
  if (DecodesWhole(name))
    if (const auto it = byText_.find(FoldedText(name)); it != byText_.end()) consider(it->second);
  return first ? *first : name;
}

void TargetFolder::Written(const std::string& name) {
  // Before the first listing the folder itself will tell.
  if (listed_) Add(name);
}

void TargetFolder::Add(const std::string& name) {
  if (!names_.insert(name).second) return;
  byBytes_[FoldedBytes(name)].push_back(name);
  if (DecodesWhole(name)) byText_[FoldedText(name)].push_back(name);
}

bool CopyFileDeclare(const QString& source, const QString& target) {
  return CopyFileBytes(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString());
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

  if (qt::MsgBox(
          edition + QStringLiteral(" detected! Would you like to copy over your Vexa 4 personalities and scenes?"),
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
  const std::string source = QFile::encodeName(InstallFolderPath(Location)).toStdString();
  const std::string target = QFile::encodeName(InstallFolderPath(BackupLocation)).toStdString();
  // The folder's own plain files: no sub-folders, no hidden or system files
  // (devices, pipes and sockets among them). Names are kept as bytes, so a
  // name that is not text in the locale's encoding is copied as it stands.
  TargetFolder folder(target);
  for (const std::string& f : EntryNames(source)) {
    if (f.empty() || f[0] == '.' || !IsPlainFile(source + "/" + f)) continue;
    // The target as the file system names it, not as the registry wrote it:
    // an existing file whose name differs only in case is the same file.
    const std::string name = folder.NameFor(f);
    const std::string to = target + "/" + name;
    Label4->setText(QFile::decodeName(QByteArray::fromStdString(to)));
    if (CopyFileBytes(source + "/" + f, to)) folder.Written(name);
    QCoreApplication::processEvents();
  }
}

}  // namespace vexa::copier
