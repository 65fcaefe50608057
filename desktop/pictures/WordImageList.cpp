/*
 * Keeps the keyword list of the word pictures as one text and works on it by searching, without a
 * parsed copy. On loading, ReadWordImageList fills WordImagesCfgText and its result goes to
 * PruneAndWriteWordImageList, which drops the lines of missing pictures and writes the rest back.
 * Later calls work on the text handed to them: FindWordImageCandidates looks up phrases, while
 * SaveWordImageLine and WordImageKeywords change and read one picture's line. The searches rely on
 * the line breaks and on the "=" that follows each name.
 */
#include "pictures/WordImageList.h"

#include <QDir>

#include <algorithm>
#include <optional>

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/shellhelpers.h"
#include "state/WordImagesState.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEndMarker = QStringLiteral("=&@");

// A line of the list: [start, end) without its line break.
struct Line {
  qsizetype start, end;
};

// Splits without losing anything: a text that ends in a line break gives an empty last line, so
// joining the lines with kCrLf restores the text exactly.
QList<Line> Lines(const QString& text) {
  QList<Line> lines;
  qsizetype start = 0;
  for (;;) {
    const qsizetype br = text.indexOf(kCrLf, start);
    if (br < 0) {
      lines.append({start, text.size()});
      return lines;
    }
    lines.append({start, br});
    start = br + 2;
  }
}

// The first line that begins with the name followed by "=" (any case).
std::optional<Line> PictureLine(const QString& cfg, const QString& name) {
  // An empty name would search for "=" alone and so match the end marker's line.
  if (name.isEmpty()) return std::nullopt;
  const QString head = name + '=';
  for (const Line& l : Lines(cfg))
    if (QStringView(cfg).mid(l.start, l.end - l.start).startsWith(head, Qt::CaseInsensitive)) return l;
  return std::nullopt;
}

// Replaces every whole line equal to `line` (any case) by `replacement`.
QString ReplaceLines(const QString& cfg, const QString& line, const QString& replacement) {
  QString out;
  const QList<Line> lines = Lines(cfg);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString text = cfg.mid(lines[i].start, lines[i].end - lines[i].start);
    out += text.compare(line, Qt::CaseInsensitive) == 0 ? replacement : text;
    if (i + 1 < lines.size()) out += kCrLf;
  }
  return out;
}

void NormaliseBlanks(QString& cfg) {
  // Each replace is a single pass: four blanks become two and then one, while five become three
  // and then two.
  cfg.replace(QLatin1String("   "), QLatin1String(" "));
  cfg.replace(QLatin1String("  "), QLatin1String(" "));
  cfg.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
}

}  // namespace

QString WordImagesCfgFile() { return QStringLiteral("WordImages\\WordImages.Cfg"); }

QStringList WordImageFiles() {
  QDir dir(AppFile(QStringLiteral("WordImages")));
  if (!dir.exists()) return {};
  dir.setNameFilters({QStringLiteral("*.jpg*")});
  dir.setFilter(QDir::Files);  // neither hidden files nor folders
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

bool ReadWordImageList() {
  bool read = false;
  const QString text = ReadWholeText(WordImagesCfgFile(), &read);
  if (read) WordImagesCfgText = text;
  // A file that does not exist gives false, so the list may still be written for the first time.
  return !read && DataFileExists(WordImagesCfgFile());
}

std::optional<QString> PruneAndWriteWordImageList(bool unreadable) {
  // FindWordImageCandidates takes a name from two characters after the line break before it.
  // Without a break ahead of the first line, that start would be 1 and cut off the name's first
  // letter.
  if (!WordImagesCfgText.startsWith(kCrLf)) WordImagesCfgText.prepend(kCrLf);
  Tolerant([] {
    // With the folder missing this is empty and every ".jpg=" line leaves the text in memory, but
    // the check further down then keeps the file as it is.
    const QStringList present = WordImageFiles();
    PruneWordImages(WordImagesCfgText,
                    [&present](const QString& name) { return present.contains(name, Qt::CaseInsensitive); });
  });
  if (unreadable) return ChangeNotWrittenText(WordImagesCfgFile());
  int error = 0;
  if (QDir(AppFile(QStringLiteral("WordImages"))).exists() &&
      !SaveWholeText(WordImagesCfgFile(), WordImagesCfgText + kCrLf, &error))
    return SaveFailureText(WordImagesCfgFile(), error);
  return std::nullopt;
}

bool FindWordImageCandidates(const QString& cfg, const QStringList& words, int phraseWords, QStringList& candidates) {
  bool passed = false;
  for (int i = 0; i < 80; ++i) {
    QStringList phraseParts;
    for (int j = i; j < i + phraseWords; ++j) {
      // A phrase never runs across an empty word or a full stop: "red", "car", ".", "go" holds
      // only one phrase of two words, "red car".
      if (j >= words.size() || words[j].isEmpty() || words[j] == QLatin1String(".")) break;
      phraseParts << words[j];
    }
    if (phraseParts.size() != phraseWords) continue;
    const QString phrase = phraseParts.join(' ');
    // The gate wants a blank before the phrase, so the blank that SaveWordImageLine writes after
    // "=" lets the first keyword pass. The search below does not ask for it: once " car" has
    // passed, the "car" in "scar" is found too.
    if (!cfg.contains(' ' + phrase, Qt::CaseInsensitive)) continue;
    passed = true;
    for (qsizetype at = cfg.indexOf(phrase, 0, Qt::CaseInsensitive); at >= 0;
         at = cfg.indexOf(phrase, at + 1, Qt::CaseInsensitive)) {
      const qsizetype lineEnd = cfg.indexOf(kCrLf, at + 1);
      // For a keyword the next "=" lies on a later line. For the last picture that is the end
      // marker's, without which its keywords would not count.
      const qsizetype equals = cfg.indexOf('=', at + 1);
      if (lineEnd < 0) break;
      // In a picture name, or after the last "=": not a keyword.
      if (equals < 0 || equals < lineEnd) continue;
      // Goes back from the line's end to the picture's name. In "\r\ncat.jpg= red car\r\n=&@" the
      // phrase "car" is at 15 and the line ends at 18; ".jpg" is at 5 and the name starts at 2, so
      // 7 characters give "cat.jpg".
      const qsizetype jpg = cfg.lastIndexOf(QLatin1String(".jpg"), lineEnd - 1, Qt::CaseInsensitive);
      if (jpg < 0) continue;
      const qsizetype nameStart = cfg.lastIndexOf(kCrLf, jpg) + 2;
      const QString name = cfg.mid(std::max<qsizetype>(nameStart, 0), jpg + 4 - std::max<qsizetype>(nameStart, 0));
      candidates << name;
    }
  }
  return passed;
}

void PruneWordImages(QString& cfg, const std::function<bool(const QString&)>& exists) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype found = cfg.indexOf(QLatin1String(".jpg="), from, Qt::CaseInsensitive);
    if (found < 0) return;
    const qsizetype br = cfg.lastIndexOf(kCrLf, found);
    const qsizetype contentStart = br < 0 ? 0 : br + 2;
    qsizetype lineEnd = cfg.indexOf(kCrLf, found);
    if (lineEnd < 0) lineEnd = cfg.size();
    const QString name = cfg.mid(contentStart, cfg.indexOf('=', contentStart) - contentStart);
    if (exists(name)) {
      // Steps past this ".jpg" so that the next search cannot find it again.
      from = found + 4;
      continue;
    }
    // The line goes with its leading line break, and so does every line
    // identical to it (none lies before it: the search has passed them).
    const QString line = cfg.mid(contentStart, lineEnd - contentStart);
    QStringList kept;
    for (const Line& l : Lines(cfg)) {
      const QString text = cfg.mid(l.start, l.end - l.start);
      if (text.compare(line, Qt::CaseInsensitive) != 0) kept << text;
    }
    cfg = kept.join(kCrLf);
    // The text before br is unchanged, and the break of the following line now stands at br, so
    // the search resumes there without skipping a line.
    from = std::max<qsizetype>(br, 0);
  }
}

void SaveWordImageLine(QString& cfg, const QString& name, const QString& keywords) {
  if (!name.isEmpty()) {
    if (const auto line = PictureLine(cfg, name)) {
      const QString old = cfg.mid(line->start, line->end - line->start);
      // The old line's own break still follows, so this leaves two in a row, which NormaliseBlanks
      // reduces to one.
      cfg = ReplaceLines(cfg, old, name + "= " + keywords + kCrLf);
    } else {
      // The marker has to stay last, so it is taken out here and put back after the new line.
      cfg.remove(kEndMarker, Qt::CaseInsensitive);
      // A last line without its line break would run into the new one.
      if (!cfg.endsWith(kCrLf)) cfg += kCrLf;
      cfg += name + "= " + keywords + kCrLf + kEndMarker;
    }
  }
  NormaliseBlanks(cfg);
}

QString WordImageKeywords(const QString& cfg, const QString& name) {
  const auto line = PictureLine(cfg, name);
  if (!line) return {};
  const qsizetype eq = cfg.indexOf('=', line->start);
  // The blank after "=" is kept. When this text is saved again a second blank joins it, and
  // NormaliseBlanks makes them one.
  return cfg.mid(eq + 1, line->end - eq - 1);
}
