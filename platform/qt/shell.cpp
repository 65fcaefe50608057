/*
 * Opens documents and addresses, starts programs and maps Windows folder numbers to the desktop's
 * folders. Opening and starting both end at the backend that Shell() returns, which is the Qt one
 * unless another is installed, so a recorder can stand in without touching the callers. A command
 * line is split into words first and then takes the same way as a ready argument list. Failures
 * come back as result codes, 0 or empty text.
 */
#include "qt/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vexa::qt {
namespace {

ShellBackend* g_backend = nullptr;

// Built at first use, so it does not depend on the order in which static objects are set up.
QtShellBackend& RealShell() {
  static QtShellBackend shell;
  return shell;
}

QString Location(QStandardPaths::StandardLocation where) {
  // Stops at one character, so a root "/" stays as it is.
  QString p = QStandardPaths::writableLocation(where);
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}

}  // namespace

bool QtShellBackend::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtShellBackend::StartDetached(const QString& program, const QStringList& args, const QString& workingDir,
                                   qint64* pid) {
  return QProcess::startDetached(program, args, workingDir, pid);
}

ShellBackend& Shell() { return g_backend ? *g_backend : RealShell(); }

ShellBackend* SetShellBackend(ShellBackend* backend) {
  ShellBackend* previous = g_backend;
  g_backend = backend;
  return previous;
}

int ShellOpen(const QString& target) {
  const QString t = target.trimmed();
  if (t.isEmpty()) return kShellFileNotFound;
  QUrl url;
  QString localFile;
  const QString scheme = AddressScheme(t);
  // A file: address takes the branch for local paths, so it gets the same existence and type
  // checks as a plain path.
  if (!scheme.isEmpty() && scheme != QLatin1String("file")) {
    url = QUrl(t, QUrl::TolerantMode);
    if (!url.isValid()) return kShellFileNotFound;
  } else {
    localFile = scheme.isEmpty() ? t : QUrl(t, QUrl::TolerantMode).toLocalFile();
    localFile.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(localFile);
    if (!info.exists()) return kShellFileNotFound;
    // Matching goes by the file name alone, without reading the content. Folders skip the check,
    // as they have no type to look up.
    if (info.isFile() && QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).isDefault())
      return kShellNoAssociation;
    url = QUrl::fromLocalFile(info.absoluteFilePath());
  }
  return Shell().OpenUrl(url) ? kShellOk : kShellNoAssociation;
}

QString AddressScheme(const QString& target) {
  // The scheme needs at least two characters before the colon, which keeps a drive letter such as
  // "C:" a path.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
  const auto m = scheme.match(target.trimmed());
  return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// An argument exists once any character or quote was seen, so "" gives an empty argument while a
// run of blanks gives none. A quote left open takes the rest of the line.
QStringList SplitCommandLine(const QString& commandLine) {
  QStringList out;
  QString current;
  bool inQuotes = false, any = false;
  for (qsizetype i = 0; i < commandLine.size(); ++i) {
    const QChar c = commandLine[i];
    if (c == QLatin1Char('\\')) {
      qsizetype slashes = 0;
      while (i < commandLine.size() && commandLine[i] == QLatin1Char('\\')) ++slashes, ++i;
      if (i < commandLine.size() && commandLine[i] == QLatin1Char('"')) {
        // Before a quote, each pair of backslashes gives one, and an odd one left over makes the
        // quote literal: three backslashes and a quote become one backslash and a quote character.
        current += QString(slashes / 2, QLatin1Char('\\'));
        if (slashes % 2) {
          current += QLatin1Char('"');
        } else {
          inQuotes = !inQuotes;
        }
      } else {
        current += QString(slashes, QLatin1Char('\\'));
        // The run ended one past its last backslash; stepping back lets the loop's own step land
        // on the next character.
        --i;
      }
      any = true;
    } else if (c == QLatin1Char('"')) {
      inQuotes = !inQuotes;
      any = true;
    } else if ((c == QLatin1Char(' ') || c == QLatin1Char('\t')) && !inQuotes) {
      if (any) out << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out << current;
  return out;
}

qint64 Launch(const QString& program, const QStringList& args, const QString& workingDir) {
  if (program.isEmpty()) return 0;
  qint64 pid = 0;
  if (!Shell().StartDetached(program, args, workingDir, &pid)) return 0;
  // 0 means failure to callers, so a program that started without a known id answers 1.
  return pid > 0 ? pid : 1;
}

qint64 LaunchCommandLine(const QString& commandLine, const QString& workingDir) {
  QStringList argv = SplitCommandLine(commandLine);
  if (argv.isEmpty()) return 0;
  const QString program = argv.takeFirst();
  return Launch(program, argv, workingDir);
}

QString SpecialFolderPath(int csidl) {
  using S = QStandardPaths;
  switch (csidl) {
    case 0x00:
    case 0x10: return Location(S::DesktopLocation);
    case 0x05:
    case 0x0C: return Location(S::DocumentsLocation);
    case 0x0D: return Location(S::MusicLocation);
    case 0x0E: return Location(S::MoviesLocation);
    case 0x27: return Location(S::PicturesLocation);
    case 0x1A: return Location(S::GenericConfigLocation);
    case 0x1C: return Location(S::GenericDataLocation);
    case 0x14: return Location(S::FontsLocation);
    case 0x20: return Location(S::TempLocation);
    case 0x28: return Location(S::HomeLocation);
    default: return {};
  }
}

// Recorders nest: each remembers the backend it replaced, so they must be destroyed in reverse
// order.
ShellRecorder::ShellRecorder() : previous_(SetShellBackend(this)) {}
ShellRecorder::~ShellRecorder() { SetShellBackend(previous_); }

bool ShellRecorder::OpenUrl(const QUrl& url) {
  opened.push_back(url);
  return openSucceeds;
}

bool ShellRecorder::StartDetached(const QString& program, const QStringList& args, const QString& workingDir,
                                  qint64* pid) {
  launched.push_back({program, args, workingDir});
  if (pid) *pid = startSucceeds ? 4242 : 0;
  return startSucceeds;
}

}  // namespace vexa::qt
