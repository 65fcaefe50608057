#include "qt/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vexa::qt {
namespace {

QString Normalized(QString path) {
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  static const QRegularExpression doubled(QStringLiteral("/{2,}"));
  path.replace(doubled, QStringLiteral("/"));
  return path;
}

bool IsShipped(const QString& relative) {
  const QStringList parts = relative.split(QLatin1Char('/'));
  // What ships is the folders of the tree (Data/, Personalities/, ...); the
  // files beside them and a tests/ folder belong to the source tree.
  if (parts.size() < 2 || parts.front() == QLatin1String("tests")) return false;
  for (const QString& part : parts)
    if (part.startsWith(QLatin1Char('.'))) return false;
  const QString name = QFileInfo(relative).fileName();
  return name != QLatin1String("CMakeLists.txt") && !name.endsWith(QLatin1String(".cmake"));
}

// Copies `from` to `to` byte for byte; false, with the system's error
// number in `error`, when it could not (a full disk), and then nothing is
// left at `to`.
bool CopyFileBytes(const QString& from, const QString& to, int& error) {
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = errno;
    return false;
  }
  const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    error = errno;
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ok = false;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buffer + done, std::size_t(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        error = errno;
        ok = false;
      } else {
        done += w;
      }
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (!ok) ::unlink(target.constData());
  return ok;
}

}  // namespace

QString DefaultAppPath() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Vexa5Pro/");
}

QString ResolvePath(const QString& path, const QString& appPath) {
  QString p = Normalized(path);
  QString root = Normalized(appPath);
  if (!root.isEmpty() && !root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');

  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:(/|$)"));
  if (const auto m = drive.match(p); m.hasMatch()) {
    p = root + p.mid(m.capturedLength());
  } else if (!p.startsWith(QLatin1Char('/'))) {
    p = root + p;
  }
  p = Normalized(p);
  if (QFileInfo::exists(p)) return p;

  // Walk the parts; a part missing as written is looked up without case.
  const bool absolute = p.startsWith(QLatin1Char('/'));
  const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  bool lost = false;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    QString next = current.isEmpty() || current.endsWith(QLatin1Char('/')) ? current + part : current + '/' + part;
    if (!lost && !QFileInfo::exists(next)) {
      const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
      const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      bool found = false;
      for (const QString& e : entries) {
        if (e.compare(part, Qt::CaseInsensitive) == 0) {
          next = current.isEmpty() || current.endsWith(QLatin1Char('/')) ? current + e : current + '/' + e;
          found = true;
          break;
        }
      }
      lost = !found;
    }
    current = next;
  }
  if (p.endsWith(QLatin1Char('/')) && !current.endsWith(QLatin1Char('/'))) current += QLatin1Char('/');
  return current;
}

QStringList ProvisionDataFolder(const QString& dataDir, const QString& appPath, QString* error, int* failure) {
  QStringList copied;
  const QDir source(dataDir);
  if (dataDir.isEmpty() || !source.exists()) {
    if (error) *error = QStringLiteral("no shipped data folder");
    return copied;
  }
  QString root = Normalized(appPath);
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  if (!QDir().mkpath(root)) {
    if (failure && *failure == 0) *failure = errno ? errno : EACCES;
    if (error) *error = QStringLiteral("cannot create ") + root;
    return copied;
  }
  QDirIterator it(dataDir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  QStringList relatives;
  while (it.hasNext()) {
    it.next();
    const QString rel = source.relativeFilePath(it.filePath());
    if (IsShipped(rel)) relatives << rel;
  }
  relatives.sort();
  for (const QString& rel : relatives) {
    const QString target = ResolvePath(rel, root);
    if (QFileInfo::exists(target)) continue;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Copy to a temporary name and rename, so an interrupted start never
    // leaves a half-written file that would then count as the user's. A
    // file that cannot be copied (a full disk) stays missing, and the next
    // start copies it.
    const QString temp = target + QStringLiteral(".provision-tmp");
    QFile::remove(temp);
    int why = 0;
    bool done = CopyFileBytes(source.filePath(rel), temp, why);
    if (done && ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
      why = errno;
      done = false;
    }
    if (!done) {
      QFile::remove(temp);
      if (failure && *failure == 0) *failure = why ? why : EIO;
      if (error) *error = QStringLiteral("cannot copy ") + rel;
      continue;
    }
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    copied << rel;
  }
  return copied;
}

QString FindShippedDataDir(const QString& compiledDataDir, const QString& programDir) {
  const QString start = !programDir.isEmpty()          ? programDir
                        : QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                       : QString();
  // The nearest shipped tree, walking up from the program: <build>/bin/VexaDesk
  // finds the tree the build assembled in <build>/shipped, and a program whose
  // build folder lacks one finds the committed data/ beside build/.
  if (!start.isEmpty()) {
    QDir dir(start);
    for (int depth = 0; depth < 5; ++depth) {
      for (const char* name : {"shipped", "data"}) {
        const QString candidate = dir.filePath(QLatin1String(name));
        if (QFileInfo(candidate + QStringLiteral("/Data")).isDir()) return candidate;
      }
      if (!dir.cdUp()) break;
    }
  }
  if (!compiledDataDir.isEmpty() && QFileInfo(compiledDataDir).isDir()) return compiledDataDir;
  return {};
}

}  // namespace vexa::qt
