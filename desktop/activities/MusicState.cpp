/*
 * Reads and writes the text form of music lists, and finds media files whose stored names lost
 * characters. A list is a run of CR LF lines such as "1* D:\Music\a.mp3", followed by
 * "NumberFiles=1". Readers take the count first and pass it to the line walkers, or look a track
 * up by number, by name or by row. PlaylistText writes the same form back, numbering the entries
 * anew from 1.
 */
#include "state/MusicState.h"

#include <QDir>
#include <QFileInfo>

#include "base/cp1252.h"
#include "qt/paths.h"

#include "common/shellhelpers.h"

namespace {
const QLatin1String kCrLf("\r\n");
}

// Only a missing key gives no value; text after it that is no number reads as 0. The 12 is the
// length of "NumberFiles=", and a last line without CR LF is read to the end of the text.
std::optional<int> MusicListCount(const QString& text) {
  const qsizetype key = text.indexOf(QLatin1String("NumberFiles="), 0, Qt::CaseInsensitive);
  if (key < 0) return std::nullopt;
  const qsizetype from = key + 12;
  const qsizetype end = text.indexOf(kCrLf, from);
  return text.mid(from, end < 0 ? -1 : end - from).trimmed().toInt();
}

namespace {

// The first `count` lines as the readers walk them: a line ends at the next
// CR LF, the next one starts after it.
template <typename Each>
void WalkTrackLines(const QString& text, int count, Each each) {
  // A line that no CR LF ends is not visited, and a count of 0 or less visits none. The count must
  // not pass the number of tracks, or the "NumberFiles=" line is handed over like a track. The
  // views point into `text` and are valid only as long as it is.
  qsizetype pos = 0;
  for (int i = 0; i < count; ++i) {
    const qsizetype end = text.indexOf(kCrLf, pos);
    if (end < 0) break;
    each(QStringView(text).mid(pos, end - pos));
    pos = end + 2;
  }
}

// "3* C:\Music\a.mp3" gives "a.mp3". Without a separator lastIndexOf gives -1 twice, so the whole
// line, number included, is the name.
QStringView DisplayName(QStringView line) {
  const qsizetype slash = std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
  return line.mid(slash + 1);
}

QString LinePath(QStringView line) {
  const qsizetype star = line.indexOf(QLatin1Char('*'));
  // Skips the star and the blank after it: in "12* D:\a.mp3" the star is at 2 and the path starts
  // at 4.
  return star < 0 ? QString() : line.mid(star + 2).toString();
}

}  // namespace

QStringList MusicDisplayNames(const QString& text, int count) {
  QStringList names;
  WalkTrackLines(text, count, [&](QStringView line) { names << DisplayName(line).toString(); });
  return names;
}

QStringList MusicLinePaths(const QString& text, int count) {
  QStringList paths;
  WalkTrackLines(text, count, [&](QStringView line) { paths << LinePath(line); });
  return paths;
}

std::optional<QString> MusicTrackPath(const QString& text, int k) {
  // The number counts where a line starts with it: "0*" is the end of
  // "10*", and a file name may hold "2*".
  const QString number = QString::number(k) + QLatin1Char('*');
  // For track 2 the search also hits the "2*" inside "12*"; the loop goes on until the hit is at
  // the start of the text or after a line feed.
  qsizetype at = text.indexOf(number);
  while (at > 0 && text[at - 1] != QLatin1Char('\n')) at = text.indexOf(number, at + 1);
  if (at < 0) return std::nullopt;
  // Only the first blank separates number and path, so blanks inside the path survive.
  const qsizetype blank = text.indexOf(QLatin1Char(' '), at);
  if (blank < 0) return std::nullopt;
  const qsizetype end = text.indexOf(kCrLf, blank);
  return text.mid(blank + 1, end < 0 ? -1 : end - blank - 1);
}

namespace {

// The track line whose display name is `name` as a whole: the offsets of
// its "*" and of its end. Matching a name only as the end of some earlier
// file name would play (and save into playlists) another track, so the
// name is compared with each line's text after its last folder separator.
struct TrackLine {
  qsizetype star = -1;
  qsizetype end = -1;
};
std::optional<TrackLine> FindTrackLine(const QString& text, const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  for (qsizetype pos = 0; pos < text.size();) {
    qsizetype end = text.indexOf(kCrLf, pos);
    // Unlike WalkTrackLines, a last line without CR LF counts here.
    if (end < 0) end = text.size();
    const QStringView line = QStringView(text).mid(pos, end - pos);
    const qsizetype star = line.indexOf(QLatin1Char('*'));
    // The star is required so that the "NumberFiles=" line can never pass for a track. The offsets
    // returned are into the whole text, not into the line.
    if (star >= 0 && DisplayName(line) == name) return TrackLine{pos + star, end};
    pos = end + 2;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> MusicPathOfName(const QString& text, const QString& name) {
  const std::optional<TrackLine> line = FindTrackLine(text, name);
  if (!line) return std::nullopt;
  return text.mid(line->star + 2, line->end - line->star - 2);
}

// Tells equal names apart: if rows 4 and 9 are both "Intro.mp3", row 9 gives its own path, where a
// search by name would stop at row 4. When the row holds another name, or is negative, the first
// track of that name is taken.
std::optional<QString> MusicPathOfRow(const QString& text, int row, const QString& name) {
  if (row >= 0) {
    std::optional<QString> own;
    int i = 0;
    WalkTrackLines(text, row + 1, [&](QStringView line) {
      if (i++ == row && !name.isEmpty() && DisplayName(line) == name && line.contains(QLatin1Char('*')))
        own = LinePath(line);
    });
    if (own) return own;
  }
  return MusicPathOfName(text, name);
}

std::optional<QString> PlaylistText(const QStringList& names, const QString& library, QString* missing,
                                    const QStringList& paths) {
  QString out;
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (i < paths.size() && !paths[i].isEmpty()) {
      out += QString::number(i + 1) + QStringLiteral("* ") + paths[i] + kCrLf;
      continue;
    }
    const std::optional<TrackLine> line = FindTrackLine(library, names[i]);
    if (!line) {
      if (missing) *missing = names[i];
      return std::nullopt;
    }
    // The copy starts at the star, so the library's number is dropped: "17* D:\a.mp3" as second
    // entry becomes "2* D:\a.mp3".
    out += QString::number(i + 1) + library.mid(line->star, line->end - line->star) + kCrLf;
  }
  out += QStringLiteral("NumberFiles=") + QString::number(names.size()) + kCrLf;
  return out;
}

QStringList SavedPlaylistNames() {
  QStringList names;
  const QDir data(AppFile(QStringLiteral("Data")));
  // "Rock.mpd" loses its last four characters and is listed as "Rock". The names come in directory
  // order, unsorted.
  for (const QString& file : data.entryList({QStringLiteral("*.mpd*")}, QDir::Files, QDir::Unsorted))
    names << file.left(file.size() - 4);
  return names;
}

// Rebuilds the path folder by folder, replacing a part that holds "?" by the one real entry that
// reads the same after a trip through cp1252. Whenever a part cannot be settled, the resolved path
// is returned unchanged.
QString PlayableMediaPath(const QString& stored, const QString& appPath) {
  const QString found = vexa::qt::ResolvePath(stored, appPath);
  if (QFileInfo::exists(found) || !stored.contains(QLatin1Char('?'))) return found;
  auto asStored = [](const QString& name) {
    return QString::fromStdU16String(vexa::Cp1252ToUtf16(vexa::Utf16ToCp1252(name.toStdU16String())));
  };
  const QStringList parts = found.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = found.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  for (const QString& part : parts) {
    auto join = [&](const QString& name) {
      return current.isEmpty() || current.endsWith(QLatin1Char('/')) ? current + name : current + '/' + name;
    };
    QString next = join(part);
    if (!QFileInfo::exists(next)) {
      // A missing part without "?" lost no characters, so there is nothing to match it against.
      if (!part.contains(QLatin1Char('?'))) return found;
      const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
      QString match;
      int matches = 0;
      for (const QString& e : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (asStored(e).compare(part, Qt::CaseInsensitive) == 0) {
          match = e;
          ++matches;
        }
      // With two candidates either could be the wrong file, so only a single match is taken.
      if (matches != 1) return found;
      next = join(match);
    }
    current = next;
  }
  return current;
}
