// The Markov chain and text as first built here, step by step: grams joined
// from token lists, every successor list cleaned mark by mark, the box
// written a piece of a thousand characters at a time. The tests hold the
// module to it: the same chain, and the same text for the same random draws.
#include "markov_reference.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <vector>

#include "personality/MarkovMod.h"
#include "personality/ReplaceAll.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/events.h"

namespace testing_reference {

namespace {

using namespace markov;

// Characters written to the box at once.
constexpr qsizetype kBoxPiece = 1000;

QString DrawItem(const QStringList& items) { return items[qBound(0, Draw(int(items.size())), int(items.size()) - 1)]; }

// The successors of each entry cut at "|", each entry cut once: a gram that
// stands often in a long source (a full stop in a book) has a successor per
// occurrence, and cutting its list again for every gram drawn took minutes.
class SuccessorItems {
 public:
  explicit SuccessorItems(const QStringList& successors) : successors_(successors) {}
  const QStringList& operator[](int entry) {
    auto it = cut_.find(entry);
    if (it == cut_.end()) it = cut_.insert(entry, successors_[entry].split(QLatin1Char('|')));
    return *it;
  }

 private:
  const QStringList& successors_;
  QHash<int, QStringList> cut_;
};

int FindPrefix(const QStringList& prefixes, const QString& item) {
  const int at = BinarySearchVariant(prefixes, item);
  return at >= 0 ? at : IndexOfVariant(prefixes, item);
}

}  // namespace

void ReferenceBuildMarkovChains(const QString& source, int order) {
  const int n = order <= 0 ? 1 : order;
  QString text = source;
  for (const QString& mark : Marks()) ReplaceAll(text, mark, " " + mark + " ");
  ReplaceWhile(text, QStringLiteral(" - "), QStringLiteral("-"));
  ReplaceWhile(text, QStringLiteral("  "), QStringLiteral(" "));
  text = TrimBlanks(text.toLower()) + " " + kMarkovEndToken;
  const QStringList tokens = text.split(QLatin1Char(' '));

  const int w = int(tokens.size()) - 1;
  const int k = std::max(0, w - n + 1);
  std::vector<QString> grams(size_t(k) + 1);
  for (int i = 0; i <= k; ++i) grams[size_t(i)] = tokens.mid(i, n).join(QLatin1Char(' '));

  // The successors of each gram in source order: the gram n positions after
  // each of its occurrences, or the end token past the last gram. Grouping
  // the positions by gram gives every entry the build compares out of all
  // positions, without comparing each with each.
  QHash<QString, QString> entries;
  QHash<QString, int> firstAt;
  QStringList seen;  // grams in the order of their first position
  for (int m = 0; m <= k; ++m) {
    const QString& g = grams[size_t(m)];
    if (!firstAt.contains(g)) {
      firstAt.insert(g, m);
      seen << g;
      entries.insert(g, g);
    }
    entries[g] += "|" + (m + n <= k ? grams[size_t(m + n)] : kMarkovEndToken);
  }
  // The last gram has an entry only when it also stands earlier.
  QStringList list;
  for (const QString& g : seen)
    if (firstAt.value(g) < k) list << entries.value(g);
  // Some gram is followed by another one only when the source holds more
  // grams than the order.
  if (k < n) {
    vexa::qt::MsgBox(QStringLiteral("There are no Markov chains in this text"));
    return;
  }
  list = UniqueVariants(SortVariants(list));

  QStringList prefixes, successors;
  for (QString e : list) {
    CleanEntry(e);
    const qsizetype bar = e.indexOf(QLatin1Char('|'));
    prefixes << (bar < 0 ? e : e.left(bar));
    successors << (bar < 0 ? QString() : e.mid(bar + 1));
  }
  MarkovPrefixes = prefixes;
  MarkovSuccessors = successors;
}

void ReferenceGenerateMarkovText(QPlainTextEdit* box, bool lineEndsEndSentences) {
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
    const QString item = DrawItem(successorItems[at]);
    current = item != kMarkovEndToken ? IndexOfVariant(prefixes, item) : Draw(int(prefixes.size()) - 1);
    break;
  }
  if (current < 0) current = prefixes.size() > 1 ? Draw(int(prefixes.size()) - 1) : 0;

  // What the box holds, kept alongside so that the checks need not read the
  // box back after every gram.
  QString written = box->toPlainText();
  // The box takes the text a piece of some words at a time: the box lays out
  // its whole paragraph again for every insertion, and a text without line
  // ends, one word at a time, took minutes.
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
    if (pending.size() >= kBoxPiece) flush();
    return fits;
  };
  bool capitalise = true;
  QString next;
  for (;;) {
    QString gram = prefixes[current];
    next = DrawItem(successorItems[current]);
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

}  // namespace testing_reference
