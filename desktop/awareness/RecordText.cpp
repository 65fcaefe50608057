/*
 * The search helpers pass plain positions along: what FindRecord returns goes into RecordLine, and
 * NextField moves its caller's position forward field by field. Nothing found or nothing readable
 * comes back as -1, an empty text or nullopt, which callers have to check.
 */
#include "awareness/RecordText.h"

#include <cmath>

#include "base/cp1252.h"

QStringList ListRecordNames(const QString& text) {
  QStringList names;
  qsizetype at = 0;
  while ((at = text.indexOf(kRecordHead, at)) >= 0) {
    const qsizetype from = at + kRecordHead.size();
    const qsizetype colon = text.indexOf(QLatin1Char(':'), from);
    if (colon < 0) break;  // a head without a name's end holds no record
    names << text.mid(from, colon - from);
    // Going on from the colon keeps a "Profile=" inside a name from being listed as a record of
    // its own.
    at = colon;
  }
  return names;
}

qsizetype FindRecord(const QString& text, const QString& name) {
  return text.indexOf(kRecordHead + name + QLatin1Char(':'));
}

QString RecordLine(const QString& text, qsizetype head) {
  if (head < 0) return {};
  const qsizetype end = text.indexOf(kCrLf, head);
  if (end < 0) return {};
  return text.mid(head, end + kCrLf.size() - head);
}

QString NextField(const QString& text, qsizetype& from) {
  // A record cut short can put the caller's start beyond the end; it then yields empty fields.
  if (from > text.size()) from = text.size();
  const qsizetype comma = text.indexOf(QLatin1Char(','), from);
  if (comma < 0) {
    QString rest = text.mid(from);
    from = text.size();
    return rest;
  }
  QString field = text.mid(from, comma - from);
  from = comma + 1;
  return field;
}

QString RecordSafe(QString text) {
  text.replace(QLatin1Char(':'), QLatin1Char(';'));
  text.replace(QLatin1Char(','), QLatin1Char(';'));
  // The file writes what CP-1252 cannot hold as "?": a name is listed as it
  // reads back, or the list would show a name no record bears.
  return QString::fromStdU16String(vexa::Cp1252ToUtf16(vexa::Utf16ToCp1252(text.toStdU16String())));
}

std::optional<double> BasicNumber(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  const qsizetype n = t.size();
  auto digits = [&] {
    const qsizetype start = i;
    while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') ++i;
    return i - start;
  };
  if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
  qsizetype mantissa = digits();
  if (i < n && t[i] == QLatin1Char('.')) {
    ++i;
    mantissa += digits();
  }
  // Digits on either side of the point are enough: ".5" and "5." pass, while "-" and "." fail.
  if (mantissa == 0) return std::nullopt;
  if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    ++i;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  bool ok = false;
  const double d = t.toDouble(&ok);
  // Text such as "1e999" has the right form but exceeds a double, so it counts as no number.
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<short> BasicShort(const QString& text) {
  const std::optional<double> d = BasicNumber(text);
  if (!d) return std::nullopt;
  // The range is checked after rounding: 32767.4 gives 32767, while 32767.5 rounds to 32768 and is
  // refused.
  const double r = std::nearbyint(*d);
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<short>(r);
}
