/*
 * Reads settings out of a text, turns their values into numbers, and loads and saves the files
 * that hold them. A change goes from ReadForChange, which stops when a present file cannot be
 * read, through the edited text to SaveWholeTextOrSay. A failed save there hands its errno to
 * TellSaveFailure, which shows a box or adds it to the active SaveFailureCollector;
 * SaveFailuresText words the collected ones. Collectors share one file-wide pointer and nest, so
 * they must end in the reverse order of their start.
 */
#include "common/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <QFileInfo>
#include <QStringDecoder>

#include "base/cp1252.h"
#include "base/protect.h"
#include "base/textfile.h"
#include "common/Notice.h"
#include "common/shellhelpers.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The number in `value`, "." or "," as the decimal separator.
std::optional<double> ParseNumber(const QString& value) {
  QString t = value.trimmed();
  if (t.isEmpty()) return std::nullopt;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  // Only plain decimal notation: digits, one separator, a sign in front.
  bool digit = false, point = false;
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    // isDigit also accepts digits of other scripts, hence the ASCII test.
    if (c.isDigit() && c.unicode() < 128) {
      digit = true;
    } else if (c == QLatin1Char('.') && !point) {
      // A second separator fails, so "1.234,5", by now "1.234.5", is no number, and neither is
      // "1e5".
      point = true;
    } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
    } else {
      return std::nullopt;
    }
  }
  // A lone sign or separator gets this far.
  if (!digit) return std::nullopt;
  bool ok = false;
  const double d = t.toDouble(&ok);  // QString::toDouble reads the C locale
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

template <class Int>
std::optional<Int> ToWhole(const QString& value) {
  const std::optional<double> d = ParseNumber(value);
  if (!d) return std::nullopt;
  // Rounding comes before the range test: for a short, 32767.4 becomes 32767 and passes, while
  // 32767.5 becomes 32768 and gives nullopt. Of the halves, 2.5 becomes 2 and 3.5 becomes 4.
  const double r = std::nearbyint(*d);  // the default rounding: half to even
  if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      r > static_cast<double>(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return static_cast<Int>(r);
}

}  // namespace

std::optional<QString> SettingValue(const QString& text, const QString& key) {
  const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
  if (at < 0) return std::nullopt;
  const qsizetype from = at + key.size();
  const qsizetype end = text.indexOf(kLineEnd, at);
  // Also catches -1, no CR LF found. In "Volume=36" with its CR LF, the key ends at 7 and the CR
  // LF stands at 9, giving "36"; an empty value has `end == from` and gives empty text, not
  // nullopt.
  if (end < from) return std::nullopt;
  return text.mid(from, end - from);
}

bool SettingPresent(const QString& text, const QString& keyAndValue) {
  return text.contains(keyAndValue, Qt::CaseInsensitive);
}

std::optional<short> SettingShort(const QString& value) { return ToWhole<short>(value); }
std::optional<int> SettingLong(const QString& value) { return ToWhole<int>(value); }

std::optional<float> SettingSingle(const QString& value) {
  const std::optional<double> d = ParseNumber(value);
  // A finite double can still be too large for a float, and that conversion would be undefined.
  if (!d || std::abs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*d);
}

std::optional<double> SettingDouble(const QString& value) { return ParseNumber(value); }

QString SettingNumber(double value) {
  // Seven significant digits: what a single-precision value holds.
  return QString::number(value, 'g', 7);
}

QString ProtectSettingSecret(const QString& clear) {
  std::string stored;
  if (!vexa::ProtectForUser(clear.toStdString(), stored)) return {};
  return QString::fromStdString(stored);
}

QString UnprotectSettingSecret(const QString& stored) {
  std::string plain;
  if (vexa::UnprotectForUser(stored.toStdString(), plain)) return QString::fromStdString(plain);
  return stored;
}

QString ReadWholeText(const QString& path, bool* ok) {
  std::string bytes;
  const bool read = vexa::ReadWholeFile(AppFile(path).toStdString(), bytes);
  if (ok) *ok = read;
  return QString::fromStdU16String(vexa::Cp1252ToUtf16(bytes));
}

QString ReadUserText(const QString& path, bool* ok) {
  std::string bytes;
  const bool read = vexa::ReadWholeFile(AppFile(path).toStdString(), bytes);
  if (ok) *ok = read;
  const QByteArray raw = QByteArray::fromStdString(bytes);
  QString text;
  bool beyondAscii = false;
  for (const char c : bytes) beyondAscii = beyondAscii || (static_cast<unsigned char>(c) & 0x80);
  // A UTF-8 byte-order mark has bytes above 127 too, so a text with one comes this way and the
  // decoder drops it.
  if (beyondAscii) {
    QStringDecoder utf8(QStringConverter::Utf8);
    text = utf8(raw);
    if (utf8.hasError()) text = QString::fromStdU16String(vexa::Cp1252ToUtf16(bytes));
  } else {
    text = QString::fromLatin1(raw);
  }
  // Pairs shrink to LF first; otherwise the CR of a CR LF would become a line end of its own and
  // double the break.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}

bool DataFileExists(const QString& path) { return QFileInfo(AppFile(path)).isFile(); }

bool SaveWholeText(const QString& path, const QString& text, int* error) {
  const bool saved = vexa::AtomicSave(AppFile(path).toStdString(), vexa::Utf16ToCp1252(text.toStdU16String()));
  // errno is read straight after the save, before another call can change it; on success `*error`
  // is not touched.
  if (!saved && error) *error = errno;
  return saved;
}

QString CharactersOutsideCp1252(const QString& text) {
  QString outside;
  // Code points, so that a character beyond the 16-bit plane counts once (a
  // broken pair reads as U+FFFD, which has no byte either).
  for (const char32_t cp : text.toUcs4()) {
    unsigned char byte = 0;
    if (vexa::UnicodeToCp1252(cp, byte)) continue;
    const QString character = QString::fromUcs4(&cp, 1);
    if (!outside.contains(character)) outside += character;
  }
  return outside;
}

QString NameOutsideCp1252Text(const QString& characters) {
  return "A name can hold only the letters and signs of the Western European character set (Windows-1252); it "
         "cannot hold " +
         characters + QStringLiteral(".");
}

QString SaveFailureCause(int error) {
  QString why;
  switch (error) {
    case ENOSPC:
    case EDQUOT: why = QStringLiteral("the disk is full"); break;
    case EACCES:
    case EPERM: why = QStringLiteral("the folder may not be written to"); break;
    case EROFS: why = QStringLiteral("the disk can only be read"); break;
    case ENOENT:
    case ENOTDIR: why = QStringLiteral("its folder does not exist"); break;
    default: why = QString::fromLocal8Bit(std::strerror(error)).toLower();
  }
  return why;
}

QString SaveFailureText(const QString& path, int error) {
  const QString why = SaveFailureCause(error);
  // Cuts at both separators, since a path may be written either way: "Data\Settings.dat" gives
  // "Settings.dat".
  const QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
  return QStringLiteral("%1 could not be saved: %2. The file keeps what it held before.").arg(name, why);
}

std::optional<QString> ReadForChange(const QString& path) {
  // A missing file gives an engaged, empty text, so the caller can create it; nullopt is kept for
  // a file that is there but fails to read.
  if (!DataFileExists(path)) return QString();
  bool read = false;
  QString text = ReadWholeText(path, &read);
  if (read) return text;
  Notice(ChangeNotWrittenText(path), vexa::kMbOk | vexa::kMbIconError);
  return std::nullopt;
}

QString ChangeNotWrittenText(const QString& path) {
  const QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
  return QStringLiteral("%1 could not be read, so it was not changed. The file keeps what it held before.").arg(name);
}

bool SaveWholeTextOrSay(const QString& path, const QString& text) {
  int error = 0;
  if (SaveWholeText(path, text, &error)) return true;
  TellSaveFailure(path, error);
  return false;
}

namespace {
SaveFailureCollector* activeCollector = nullptr;
}  // namespace

// Remembers the collector it displaces, so an inner one takes the failures for its lifetime and
// the outer one then goes on.
SaveFailureCollector::SaveFailureCollector() : previous_(activeCollector) { activeCollector = this; }
SaveFailureCollector::~SaveFailureCollector() { activeCollector = previous_; }
SaveFailureCollector* SaveFailureCollector::Active() { return activeCollector; }

void TellSaveFailure(const QString& path, int error) {
  if (SaveFailureCollector* collector = SaveFailureCollector::Active()) {
    collector->failures.push_back({path, error});
    return;
  }
  Notice(SaveFailureText(path, error), vexa::kMbOk | vexa::kMbIconError);
}

QString SaveFailuresText(const std::vector<SaveFailureCollector::Failure>& failures) {
  // Causes in the order they first came, each with its files, each file once.
  std::vector<std::pair<QString, QStringList>> byCause;
  for (const SaveFailureCollector::Failure& f : failures) {
    // Grouping goes by the wording, not the errno, so ENOSPC and EDQUOT land in one sentence.
    const QString cause = SaveFailureCause(f.error);
    const QString name = f.path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    auto at = std::find_if(byCause.begin(), byCause.end(), [&](const auto& c) { return c.first == cause; });
    // Insertion may move the vector's storage, so `at` takes the returned iterator.
    if (at == byCause.end()) at = byCause.insert(byCause.end(), {cause, {}});
    if (!at->second.contains(name)) at->second << name;
  }
  QStringList sentences;
  for (const auto& [cause, names] : byCause) {
    // `names` has at least one entry, as a cause is added together with its first file. Three
    // names A, B, C read "A, B and C".
    QString files = names.back();
    if (names.size() > 1) files = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + " and " + files;
    sentences << QStringLiteral("%1 could not be saved: %2.").arg(files, cause);
  }
  return sentences.join(QLatin1Char(' '));
}
