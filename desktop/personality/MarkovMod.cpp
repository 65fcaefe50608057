#include "personality/MarkovMod.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "personality/ReplaceAll.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/events.h"

namespace markov {

const QStringList& Marks() {
  static const QStringList marks = {".", ",", "!", "?", ":", ";", "-", "/",  "{", "}", "[",    "]",    "@",
                                    "#", "%", "^", "&", "*", "-", "+", "\\", ")", "(", "\r\n", "\r\n", "\t"};
  return marks;
}

QString TrimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == QLatin1Char(' ')) ++b;
  while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
  return s.mid(b, e - b);
}

void ReplaceWhile(QString& text, const QString& find, const QString& with) {
  while (text.contains(find)) ReplaceAll(text, find, with);
}

QString ProperCase(const QString& s) {
  QString out = s;
  bool wordStart = true;
  for (QChar& c : out) {
    if (c.isSpace()) {
      wordStart = true;
      continue;
    }
    c = wordStart ? c.toUpper() : c.toLower();
    wordStart = false;
  }
  return out;
}

int Draw(int count) { return int(std::floor(vexa::qt::Rnd() * float(count))); }

void CleanEntry(QString& e) {
  e = TrimBlanks(e);
  ReplaceWhile(e, QStringLiteral(" |"), QStringLiteral("|"));
  ReplaceWhile(e, QStringLiteral("  "), QStringLiteral(" "));
  for (const QString& mark : Marks()) {
    ReplaceWhile(e, " " + mark + " ", mark);
    ReplaceWhile(e, " " + mark, mark);
    ReplaceWhile(e, mark + " ", mark);
  }
}

}  // namespace markov

using namespace markov;

namespace {

// Characters written to the box at once, at the least.
constexpr qsizetype kBoxPiece = 1000;

// The successors of each entry found once: where each item ends, so that a
// gram that stands often in a long source (a full stop in a book), with a
// successor per occurrence, is neither cut again for every gram drawn (that
// took minutes) nor cut into a text per item.
class SuccessorItems {
 public:
  explicit SuccessorItems(const QStringList& successors) : successors_(successors) {}
  // An item of entry `entry` drawn as from the list of its items.
  QString Draw(int entry) {
    auto it = bars_.find(entry);
    if (it == bars_.end()) {
      std::vector<qsizetype> bars;
      const QString& items = successors_[entry];
      for (qsizetype at = items.indexOf(QLatin1Char('|')); at >= 0; at = items.indexOf(QLatin1Char('|'), at + 1))
        bars.push_back(at);
      it = bars_.emplace(entry, std::move(bars)).first;
    }
    const std::vector<qsizetype>& bars = it->second;
    const int count = int(bars.size()) + 1;
    const int item = qBound(0, markov::Draw(count), count - 1);
    const qsizetype from = item == 0 ? 0 : bars[size_t(item) - 1] + 1;
    const qsizetype to = item == count - 1 ? successors_[entry].size() : bars[size_t(item)];
    return successors_[entry].mid(from, to - from);
  }

 private:
  const QStringList& successors_;
  std::unordered_map<int, std::vector<qsizetype>> bars_;
};

int FindPrefix(const QStringList& prefixes, const QString& item) {
  const int at = BinarySearchVariant(prefixes, item);
  return at >= 0 ? at : IndexOfVariant(prefixes, item);
}

}  // namespace

int IndexOfVariant(const QStringList& list, const QString& value) { return int(list.indexOf(value)); }

int BinarySearchVariant(const QStringList& list, const QString& value, int first, int last) {
  int lo = first < 0 ? 0 : first;
  int hi = last < 0 ? int(list.size()) - 1 : last;
  while (lo <= hi) {
    const int mid = int(std::lround((lo + hi) / 2.0));
    const int c = list[mid].compare(value);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

QStringList SortVariants(const QStringList& list, bool ascending) {
  QStringList sorted = list;
  std::sort(sorted.begin(), sorted.end(), [ascending](const QString& a, const QString& b) {
    const int c = a.compare(b);
    return ascending ? c < 0 : c > 0;
  });
  return sorted;
}

QStringList UniqueVariants(const QStringList& sorted) {
  QStringList unique;
  for (const QString& s : sorted)
    if (!s.isEmpty() && (unique.isEmpty() || unique.last() != s)) unique << s;
  return unique;
}

void BuildMarkovChains(const QString& source, int order) {
  const int n = order <= 0 ? 1 : order;
  QString text = source;
  for (const QString& mark : Marks()) ReplaceAll(text, mark, " " + mark + " ");
  ReplaceWhile(text, QStringLiteral(" - "), QStringLiteral("-"));
  ReplaceWhile(text, QStringLiteral("  "), QStringLiteral(" "));
  text = TrimBlanks(text.toLower()) + " " + kMarkovEndToken;
  // The tokens stand one blank apart: a gram of n tokens is the text from
  // the first to the last, cut out of it rather than joined again.
  std::vector<qsizetype> starts = {0};
  for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0; at = text.indexOf(QLatin1Char(' '), at + 1))
    starts.push_back(at + 1);
  const int w = int(starts.size()) - 1;
  const auto tokenEnd = [&](int t) { return t < w ? starts[size_t(t) + 1] - 1 : text.size(); };
  const int k = std::max(0, w - n + 1);
  std::vector<QStringView> grams(size_t(k) + 1);
  for (int i = 0; i <= k; ++i)
    grams[size_t(i)] = QStringView(text).mid(starts[size_t(i)], tokenEnd(std::min(i + n - 1, w)) - starts[size_t(i)]);

  // The successors of each gram in source order: the gram n positions after
  // each of its occurrences, or the end token past the last gram. Grouping
  // the positions by gram gives every entry the build compares out of all
  // positions, without comparing each with each.
  struct Entry {
    int firstAt;
    QString text;  // "gram|successor|successor..."
  };
  std::vector<Entry> entries;  // in the order of their first position
  QHash<QStringView, int> entryOf;
  for (int m = 0; m <= k; ++m) {
    const QStringView g = grams[size_t(m)];
    auto it = entryOf.constFind(g);
    if (it == entryOf.constEnd()) {
      it = entryOf.insert(g, int(entries.size()));
      entries.push_back({m, g.toString()});
    }
    QString& e = entries[size_t(*it)].text;
    e += QLatin1Char('|');
    if (m + n <= k)
      e += grams[size_t(m + n)];
    else
      e += kMarkovEndToken;
  }
  // The last gram has an entry only when it also stands earlier.
  QStringList list;
  for (Entry& e : entries)
    if (e.firstAt < k) list << std::move(e.text);
  // Some gram is followed by another one only when the source holds more
  // grams than the order.
  if (k < n) {
    vexa::qt::MsgBox(QStringLiteral("There are no Markov chains in this text"));
    return;
  }
  list = UniqueVariants(SortVariants(list));

  QStringList prefixes, successors;
  for (QString e : list) {
    // Every change here takes out a blank: an entry without one (a chain of
    // single tokens) stays as it is, unread again mark by mark.
    if (e.contains(QLatin1Char(' '))) CleanEntry(e);
    const qsizetype bar = e.indexOf(QLatin1Char('|'));
    prefixes << (bar < 0 ? e : e.left(bar));
    successors << (bar < 0 ? QString() : e.mid(bar + 1));
  }
  MarkovPrefixes = prefixes;
  MarkovSuccessors = successors;
}

void GenerateMarkovText(QPlainTextEdit* box, bool lineEndsEndSentences) {
  if (!box || MarkovPrefixes.isEmpty()) return;
  QString ends = QStringLiteral(".!?");
  if (lineEndsEndSentences) ends += QStringLiteral("\r\n");

  // The chain as it stands now: a build run from the events handled between
  // grams replaces the module's lists, and this text goes on with its own.
  const QStringList prefixes = MarkovPrefixes;
  const QStringList successors = MarkovSuccessors;
  SuccessorItems successorItems(successors);
  int current = -1;
  for (const char* p : {".", "!", "?", "\r\n"}) {
    const int at = IndexOfVariant(prefixes, QLatin1String(p));
    if (at < 0) continue;
    const QString item = successorItems.Draw(at);
    current = item != kMarkovEndToken ? IndexOfVariant(prefixes, item) : Draw(int(prefixes.size()) - 1);
    break;
  }
  if (current < 0) current = prefixes.size() > 1 ? Draw(int(prefixes.size()) - 1) : 0;

  // What the box holds, kept alongside so that the checks need not read the
  // box back after every gram.
  QString written = box->toPlainText();
  // The box takes the text a piece of some words at a time: the box lays out
  // its whole paragraph again for every insertion, and a text without line
  // ends, one word at a time, took minutes. The pieces grow with the text
  // (a quarter of what is written), so that laying out a long paragraph
  // again and again takes a few times as long as laying it out once.
  QString pending;
  QPointer<QPlainTextEdit> guard(box);
  const auto flush = [&] {
    if (pending.isEmpty() || !guard) return;
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(pending);
    pending.clear();
  };
  // Writes `s`, or as much of it as the box has room for; false when it did
  // not fit. The box is checked before each gram, so a gram longer than the
  // room left (a source of one huge word has no blank to stop at) would
  // otherwise fill it far past its limit. A character of two code units is
  // never cut in half.
  const auto write = [&](QString s) {
    const qsizetype room = std::max<qsizetype>(0, kMaxBox - written.size());
    const bool fits = s.size() <= room;
    if (!fits) s.truncate(room > 0 && s[room - 1].isHighSurrogate() ? room - 1 : room);
    written += s;
    pending += s;
    if (pending.size() >= std::max(kBoxPiece, written.size() / 4)) flush();
    return fits;
  };
  bool capitalise = true;
  QString next;
  for (;;) {
    QString gram = prefixes[current];
    next = successorItems.Draw(current);
    if (written.size() > kMaxBox) return flush();
    if (capitalise) gram = ProperCase(gram);
    const bool fitted = QStringLiteral("!,.?:;").contains(gram)
                            ? write(TrimBlanks(gram) + " ")
                            : write((written.isEmpty() ? QString() : QStringLiteral(" ")) + gram);
    if (!fitted) return flush();
    capitalise = ends.contains(TrimBlanks(gram));
    if (next.contains(kMarkovEndToken) && !TrimBlanks(written).isEmpty()) break;
    current = FindPrefix(prefixes, next);
    // A chain that leads nowhere (a source of blanks only) ends here.
    if (current < 0) return flush();
    vexa::qt::DoEvents();
    if (!guard) return;
  }
  next.remove(kMarkovEndToken);
  write(" " + next);
  flush();
}
