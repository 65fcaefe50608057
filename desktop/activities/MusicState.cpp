#include "activities/MusicState.h"

#include <QDir>

#include "shell/shellhelpers.h"

namespace {
const QLatin1String kCrLf("\r\n");
}

std::optional<int> MusicListCount(const QString& text) {
  const qsizetype key = text.indexOf(QLatin1String("NumberFiles="), 0, Qt::CaseInsensitive);
  if (key < 0) return std::nullopt;
  const qsizetype from = key + 12;
  const qsizetype end = text.indexOf(kCrLf, from);
  return text.mid(from, end < 0 ? -1 : end - from).trimmed().toInt();
}

QStringList MusicDisplayNames(const QString& text, int count) {
  QStringList names;
  qsizetype pos = 0;
  for (int i = 0; i < count; ++i) {
    const qsizetype end = text.indexOf(kCrLf, pos);
    if (end < 0) break;
    const QStringView line = QStringView(text).mid(pos, end - pos);
    const qsizetype slash = std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
    names << line.mid(slash + 1).toString();
    pos = end + 2;
  }
  return names;
}

std::optional<QString> MusicTrackPath(const QString& text, int k) {
  const qsizetype at = text.indexOf(QString::number(k) + QLatin1Char('*'));
  if (at < 0) return std::nullopt;
  const qsizetype blank = text.indexOf(QLatin1Char(' '), at);
  if (blank < 0) return std::nullopt;
  const qsizetype end = text.indexOf(kCrLf, blank);
  return text.mid(blank + 1, end < 0 ? -1 : end - blank - 1);
}

std::optional<QString> MusicPathOfName(const QString& text, const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  const qsizetype at = text.indexOf(name);
  if (at < 0) return std::nullopt;
  const qsizetype last = at + name.size() - 1;
  const qsizetype star = text.lastIndexOf(QLatin1Char('*'), last);
  if (star < 0) return std::nullopt;
  return text.mid(star + 2, last - star - 1);
}

std::optional<QString> PlaylistText(const QStringList& names, const QString& library, QString* missing) {
  QString out;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const qsizetype at = names[i].isEmpty() ? -1 : library.indexOf(names[i]);
    const qsizetype star = at < 0 ? -1 : library.lastIndexOf(QLatin1Char('*'), at);
    const qsizetype end = star < 0 ? -1 : library.indexOf(kCrLf, at);
    if (end < 0) {
      if (missing) *missing = names[i];
      return std::nullopt;
    }
    out += QString::number(i + 1) + library.mid(star, end - star) + kCrLf;
  }
  out += QStringLiteral("NumberFiles=") + QString::number(names.size()) + kCrLf;
  return out;
}

QStringList SavedPlaylistNames() {
  QStringList names;
  const QDir data(AppFile(QStringLiteral("Data")));
  for (const QString& file : data.entryList({QStringLiteral("*.mpd*")}, QDir::Files, QDir::Unsorted))
    names << file.left(file.size() - 4);
  return names;
}
