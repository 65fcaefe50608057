#include "common/shellhelpers.h"

#include "common/SettingsFile.h"

#include "base/com/com.h"
#include "base/textfile.h"
#include "common/ChatEngine.h"
#include "common/Notice.h"
#include "common/helpers.h"
#include "qt/paths.h"
#include "qt/shell.h"
#include "zuqai.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#ifndef VEXA_DATA_DIR
#define VEXA_DATA_DIR ""
#endif

namespace {

constexpr int kErrorAccessDenied = 5;  // the shell's code for a refused target

QString ProgramTitle() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("VexaDesk") : name;
}

void ShowBrowserFailure(int code, const QString& target) {
  if (code > 32 || code == 32) return;
  const QString caption = QStringLiteral("Browser Unavailable");
  if (code == vexa::qt::kShellNoAssociation) {
    Notice(ProgramTitle() + QStringLiteral(" could not find a file association for ") + target +
               QStringLiteral(" on your system. You should check that your browser is correctly "
                              "installed and associated with this type of file."),
           vexa::kMbIconWarning, caption);
  } else {
    Notice(QStringLiteral("Problem running your web browser. You should check that your browser is "
                          "correctly installed. (Error ") +
               QString::number(code) + QLatin1Char(')'),
           vexa::kMbIconWarning, caption);
  }
}

// An outside target may be a web address or a file inside the data folder.
bool OutsideTargetAllowed(const QString& target, QString& resolved) {
  const QString scheme = vexa::qt::AddressScheme(target);
  const QUrl url(target.trimmed(), QUrl::TolerantMode);
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return url.isValid() && !url.host().isEmpty();
  if (!scheme.isEmpty() && scheme != QLatin1String("file")) return false;
  const QString path = scheme == QLatin1String("file") ? url.toLocalFile() : target.trimmed();
  if (path.isEmpty()) return false;
  const QString root = QFileInfo(AppPathOrDefault()).canonicalFilePath();
  const QString file = QFileInfo(AppFile(path)).canonicalFilePath();  // ".." and links resolved
  if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/'))) return false;
  resolved = file;
  return true;
}

// The file system's wildcards: "*", "?", and "*.*" for every name.
QRegularExpression WildcardPattern(const QString& pattern) {
  const QString p = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
  return QRegularExpression(
      QRegularExpression::wildcardToRegularExpression(p, QRegularExpression::UnanchoredWildcardConversion)
          .prepend(QLatin1Char('^'))
          .append(QLatin1Char('$')),
      QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

QString AppPathOrDefault() { return AppPath.isEmpty() ? vexa::qt::DefaultAppPath() : AppPath; }

QString MyDocumentsOrDefault() { return MyDocumentsPath.isEmpty() ? GetSpecialFolderPath(5) : MyDocumentsPath; }

QString AppFile(const QString& path) { return vexa::qt::ResolvePath(path, AppPathOrDefault()); }

QStringList ProvisionAppPath() {
  const QString shipped = vexa::qt::FindShippedDataDir(QStringLiteral(VEXA_DATA_DIR));
  return vexa::qt::ProvisionDataFolder(shipped, AppPathOrDefault());
}

void RemoveWorkFilesOfKilledSaves() {
  vexa::RemoveWorkFilesOfEndedSaves(AppPathOrDefault().toStdString());
  // The settings store saves its hives as every file is saved.
  vexa::RemoveWorkFilesOfEndedSaves(vexa::registry::HiveDirectory());
}

bool ProvisionAppPathOrSay(const QString& shipped) {
  const QString from = shipped.isEmpty() ? vexa::qt::FindShippedDataDir(QStringLiteral(VEXA_DATA_DIR)) : shipped;
  int failure = 0;
  vexa::qt::ProvisionDataFolder(from, AppPathOrDefault(), nullptr, &failure);
  if (failure == 0) return true;
  // Started without them, the program would go on to say that the
  // personality is missing and that it must be installed again.
  Notice(ProgramTitle() + QStringLiteral(" could not copy its files into its data folder ") +
             QDir::toNativeSeparators(AppPathOrDefault()) + QStringLiteral(": ") + SaveFailureCause(failure) +
             QStringLiteral(". Make room and start ") + ProgramTitle() +
             QStringLiteral(" again: the files still missing are copied then."),
         vexa::kMbOk | vexa::kMbIconError);
  return false;
}

void OpenInBrowser(const QString& target, LinkSource source) {
  QString open = target;
  if (source == LinkSource::Outside) {
    QString resolved;
    if (!OutsideTargetAllowed(target, resolved)) {
      ShowBrowserFailure(kErrorAccessDenied, target);
      return;
    }
    if (!resolved.isEmpty()) open = resolved;
  } else if (vexa::qt::AddressScheme(target).isEmpty()) {
    open = AppFile(target);  // a path of the system: "\" and letter case as the data folder has them
  }
  ShowBrowserFailure(vexa::qt::ShellOpen(open), target);
}

void FindFilesRecursive(QString& folder, const QString& pattern, short& counter) {
  if (!folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('\\');
  const QString real = AppFile(folder);
  const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  if (!QFileInfo(real).isDir() || !QFileInfo(real).isReadable()) return;  // cannot be listed: no lines

  // The music list cannot carry every name a Linux folder may hold: a
  // backslash reads as a folder separator (the track would play another file or
  // none), and a CR LF ends the track's line, so the list would show two
  // tracks where there is one and lose the last track from its count.
  const auto listable = [](const QString& name) {
    return !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String("\r\n"));
  };
  QStringList subFolders;
  {
    QDirIterator it(real, all);
    while (it.hasNext()) {
      it.next();
      if (it.fileInfo().isDir() && !it.fileInfo().isSymLink() && listable(it.fileName())) subFolders << it.fileName();
    }
  }
  const QRegularExpression match = WildcardPattern(pattern);
  QDirIterator it(real, all);
  while (it.hasNext()) {
    it.next();
    QString name = it.fileName();
    TrimAtNull(name);
    if (!match.match(name).hasMatch() || !listable(name)) continue;
    if (counter == 32767) break;  // the counter is 16 bits: the scan lists no more
    ++counter;
    ScanListText += QString::number(counter) + QStringLiteral("* ") + folder + name + QStringLiteral("\r\n");
  }
  for (const QString& sub : subFolders) {
    QString next = folder + sub + QLatin1Char('\\');
    FindFilesRecursive(next, pattern, counter);
  }
}

bool FolderExists(const QString& path) {
  if (path.isEmpty()) return false;
  QString p = path;
  if (!p.endsWith(QLatin1Char('\\'))) p += QLatin1Char('\\');
  const QFileInfo info(AppFile(p));
  return info.isDir() && info.isReadable() && info.isExecutable();
}

bool WriteRegistryText(vexa::registry::Root root, const QString& key, const QString& name, const QString& value) {
  const QString text = value.isEmpty() ? QStringLiteral(" ") : value;
  return vexa::registry::WriteString(root, key.toStdString(), name.toStdString(), text.toStdString());
}

QString ReadRegistryText(vexa::registry::Root root, const QString& key, const QString& name) {
  const std::string k = key.toStdString(), n = name.toStdString();
  if (const auto s = vexa::registry::ReadString(root, k, n)) {
    QString text = QString::fromStdString(*s);
    return TrimAtNull(text);
  }
  if (const auto d = vexa::registry::ReadDword(root, k, n)) return QString::number(*d);
  return {};
}

QString GetSpecialFolderPath(int csidl) { return vexa::qt::SpecialFolderPath(csidl); }

QString GetWordInfo(const QString& word) {
  IZUQAiEngine* engine = ChatEngine();
  if (!engine) return {};
  vexa::com::Bstr in(vexa::com::BstrFromUtf16(word.toStdU16String()));
  BSTR arg = in.get();
  vexa::com::Bstr out;
  if (engine->get_GetWordInfoMOBY(&arg, out.out()) != S_OK) return {};
  return QString::fromStdU16String(vexa::com::BstrToUtf16(out.get()));
}

QString GetWindowsVersion() { return QStringLiteral("6.01"); }
