/*
 * Finds single entries of a memory text by searching for the CR LF CR LF between them. Positions
 * stay 1-based throughout, so 0 can stand for "no separator", while the QString indexes are one
 * lower. The two helpers convert between the two countings for the public functions.
 */
#include "personality/MemoryTools.h"

#include "qt/basicrnd.h"
#include "state/PersonalityState.h"

namespace {

const QLatin1String kSeparator("\r\n\r\n");

// 1-based start of the first separator beginning at or after `from`; 0 when
// there is none.
qsizetype FirstSeparatorFrom(const QString& text, qsizetype from) {
  if (from < 1) from = 1;
  if (from > text.size()) return 0;
  return text.indexOf(kSeparator, from - 1) + 1;
}

// 1-based start of the last separator lying wholly within 1..n; 0 when none.
qsizetype LastSeparatorWithin(const QString& text, qsizetype n) {
  n = qMin(n, text.size());
  const qsizetype lastStart = n - kSeparator.size();  // 0-based
  if (lastStart < 0) return 0;
  return text.lastIndexOf(kSeparator, lastStart) + 1;
}

}  // namespace

// In "AB", separator, "CD", separator, position 8 gives next 9 and prev 3, so the start is 7 and
// the entry "CD".
QString GetMemoryEntryAt(const QString& text, qsizetype& position) {
  if (position < 1) return {};
  const qsizetype next = FirstSeparatorFrom(text, position);
  if (next <= 1) return {};
  const qsizetype prev = LastSeparatorWithin(text, position);
  const qsizetype start = prev == 0 ? 1 : prev + kSeparator.size();
  position = start;
  return text.mid(start - 1, qMax<qsizetype>(0, next - start));
}

QString GetPreviousMemoryEntry(const QString& text, qsizetype& position) {
  if (position <= 1) return {};
  qsizetype s = LastSeparatorWithin(text, position);
  if (s == 0) return {};
  while (s > 1) {
    // Steps back over control characters, so several line breaks in a row count as one gap.
    if (text[s - 1].unicode() < 32) {
      --s;
      continue;
    }
    position = s - 1;
    return GetMemoryEntryAt(text, position);
  }
  return {};
}

QString MemoryEntryAfter(const QString& text, qsizetype r) {
  const qsizetype p = FirstSeparatorFrom(text, r);
  if (p == 0) return {};
  // Four of the eight characters are the separator itself, so an entry shorter than four
  // characters runs on into the next one.
  const qsizetype q = FirstSeparatorFrom(text, p + 8);
  if (q == 0) return {};
  const qsizetype from = p + kSeparator.size();
  return text.mid(from - 1, qMax<qsizetype>(0, q - from));
}

QString GetRandomMemoryEntry() {
  vexa::qt::Randomize();
  const qsizetype r = qsizetype(double(MemoryText.size()) * vexa::qt::Rnd());
  return MemoryEntryAfter(MemoryText, r);
}
