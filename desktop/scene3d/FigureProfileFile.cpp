#include "scene3d/FigureProfileFile.h"

#include <QFileInfo>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"

namespace {

// A profile is a few short lines: a file far larger is no profile, and is
// not read whole into memory.
constexpr qint64 kLargestProfile = 1 << 20;

}  // namespace

QString ReadFigureProfile(const QString& folder, const QString& name, const QString& extension, bool* ok) {
  const QString file = QStringLiteral("3DMedia\\Data\\") + folder + QLatin1Char('\\') + name + extension;
  const QFileInfo info(AppFile(file));
  if (!info.isFile() || info.size() > kLargestProfile) {
    *ok = false;
    return {};
  }
  return ReadWholeText(file, ok);
}

QString ProfileValue(const QString& text, const QString& key) {
  const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  const qsizetype from = at + key.size();
  // A profile saved with bare LF (or CR) line ends still ends its value at
  // the line's end, not at the end of the next line that has a CR LF.
  qsizetype end = from;
  while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
  return text.mid(from, end - from);
}
