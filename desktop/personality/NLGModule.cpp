#include "personality/NLGModule.h"

#include <algorithm>
#include <cmath>

#include "personality/LinkGrammar.h"
#include "personality/WholeSentence.h"

#include "common/helpers.h"
#include "common/shellhelpers.h"
#include "qt/basicrnd.h"
#include "qt/events.h"
#include "state/SettingsState.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A table's count as a whole number, as the run time converts text.
bool WholeNumber(const QString& text, int& value) {
  const QString t = text.trimmed();
  bool ok = false;
  const long long n = t.toLongLong(&ok);
  if (ok && n >= INT32_MIN && n <= INT32_MAX) {
    value = int(n);
    return true;
  }
  const double d = t.toDouble(&ok);
  if (!ok || !(std::fabs(d) < 2147483647.0)) return false;
  value = int(std::nearbyint(d));
  return true;
}

// The text between two positions, both excluded; false when the span does
// not exist (a missing end), as the run time's Mid fails on it.
bool Between(const QString& text, qsizetype before, qsizetype after, QString& out) {
  if (after < 0 || after - before - 1 < 0) return false;
  out = text.mid(before + 1, after - before - 1);
  return true;
}

int Pick(int count) { return int(std::floor(vexa::qt::Rnd() * float(count))); }

const QString& At(const QStringList& list, int index) {
  if (index < 0 || index >= list.size()) throw NLGRunTimeError("subscript out of range");
  return list[index];
}

bool HasTwoYous(const QString& text) {
  const qsizetype first = text.indexOf(QLatin1String("you"), 0, Qt::CaseInsensitive);
  return first >= 0 && text.indexOf(QLatin1String("you"), first + 1, Qt::CaseInsensitive) >= 0 &&
         text.contains(QLatin1String("your"), Qt::CaseInsensitive);
}

bool HoldsAny(const QString& text, std::initializer_list<const char*> phrases) {
  for (const char* p : phrases)
    if (text.contains(QLatin1String(p), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

int RandomInRange(int upper, int lower) {
  vexa::qt::Randomize();
  return lower + int(std::floor(double(vexa::qt::Rnd()) * (double(upper) - lower + 1)));
}

int FindNLGFollowers(QString key, const QString& table, QStringList& followers, QList<int>& weights,
                     QStringList& secondWords) {
  if (key.isEmpty()) return 0;
  qsizetype start = 0;
  int i = 0;
  for (;;) {
    const qsizetype found = table.indexOf(kCrLf + key, start, Qt::CaseInsensitive);
    if (found < 0) break;
    const qsizetype caret = table.indexOf(QLatin1Char('^'), found);
    if (!key.contains(QLatin1Char(' '))) {
      const qsizetype blank = table.indexOf(QLatin1Char(' '), found);
      if (blank < 0 || (caret >= 0 && blank < caret)) {
        // The line's key has two words (or the table ends without one):
        // the lookup goes on for both words.
        QString second;
        Between(table, blank, caret, second);
        if (i < secondWords.size()) secondWords[i] = second;
        key += QLatin1Char(' ') + second;
        continue;
      }
    }
    const qsizetype dash = table.indexOf(QLatin1Char('-'), caret + 1, Qt::CaseInsensitive);
    QString follower;
    if (Between(table, caret, dash, follower) && i < followers.size()) followers[i] = follower;
    if (dash >= 0) {
      QString weight;
      if (Between(table, dash, table.indexOf(kCrLf, dash), weight)) {
        const qsizetype inner = weight.indexOf(QLatin1Char('-'));
        if (inner >= 0) weight = weight.mid(inner + 1).chopped(weight.size() > inner + 1 ? 1 : 0);
        int value = 0;
        if (WholeNumber(weight, value) && i < weights.size()) weights[i] = value;
      }
    }
    ++i;
    if (i > NLGScanDepth) break;
    start = found + 2;
    vexa::qt::DoEvents();
  }
  return i;
}

int FindNLGEndWords(const QString& key, const QString& table, QStringList& followers, QList<int>& weights) {
  qsizetype start = 0;
  int i = 0;
  for (;;) {
    const qsizetype found = table.indexOf(kCrLf + key, start, Qt::CaseInsensitive);
    if (found < 0) break;
    const qsizetype caret = table.indexOf(QLatin1Char('^'), found);
    const qsizetype eol = table.indexOf(kCrLf, found + 2);
    if (caret < 0 || eol < 0 || caret > eol) break;  // the line has no "^"
    const qsizetype dash = table.indexOf(QLatin1Char('-'), caret + 1, Qt::CaseInsensitive);
    QString follower, weight;
    if (!Between(table, caret, dash, follower) || !Between(table, dash, table.indexOf(kCrLf, dash), weight))
      throw NLGRunTimeError("invalid procedure call");
    int value = 0;
    if (!WholeNumber(weight, value)) throw NLGRunTimeError("type mismatch");
    if (i >= followers.size() || i >= weights.size()) throw NLGRunTimeError("subscript out of range");
    followers[i] = follower;
    weights[i] = value;
    ++i;
    if (i > 1000) break;
    start = found + 2;
    vexa::qt::DoEvents();
  }
  return i;
}

QString PickNLGLeadPair(const QString& word, bool avoidPersons) {
  // A table without a line start of two words would keep this searching for
  // ever; after this many tries it gives up with "".
  constexpr int kMaxTries = 2000;
  const QString& table = NLGTable2Text;
  for (int tries = 1; tries <= kMaxTries; ++tries) {
    vexa::qt::DoEvents();
    vexa::qt::Randomize();
    const qsizetype from = qsizetype(std::floor(double(vexa::qt::Rnd()) * double(table.size())));
    qsizetype c = table.indexOf(word + QLatin1Char('-'), from > 0 ? from - 1 : 0);
    if (c < 0 && tries >= 10) c = qsizetype(std::floor(double(vexa::qt::Rnd()) * double(table.size()))) - 1;
    if (c < 0) continue;
    const qsizetype line = table.lastIndexOf(kCrLf, c);
    if (line < 0) continue;
    const qsizetype b1 = table.indexOf(QLatin1Char(' '), line + 2);
    if (b1 < 0) continue;
    const qsizetype b2 = table.indexOf(QLatin1Char(' '), b1 + 1);
    if (b2 < 0) continue;
    QString result = table.mid(line + 2, b2 - line - 2);
    if (avoidPersons && tries < 10 &&
        (result.contains(QLatin1Char('I')) || result.contains(QLatin1String("you"), Qt::CaseInsensitive) ||
         result.contains(QLatin1String(" me "))))
      continue;
    return result;
  }
  return {};
}

QString BuildNLGSentence(const QString& statement) {
  vexa::qt::Randomize();
  QStringList words(5001);
  SplitWords(statement, words);
  QString item;
  for (const QString& w : words) {
    if (w.isEmpty()) break;
    if (GetWordInfo(w).contains(QLatin1Char('N'))) item = w;
  }

  QStringList f1s(100001), s1s(5001);
  QList<int> w1s(10001);
  const int c1 = FindNLGFollowers(item, NLGTable1Text, f1s, w1s, s1s);
  const int k = Pick(c1);
  const QString p = At(s1s, k);
  const QString f1 = At(f1s, k);

  QStringList f2s(100001), s2s(5001);
  QList<int> w2s(10001);
  const int c2 = FindNLGFollowers(f1, NLGTable1Text, f2s, w2s, s2s);
  const QString f2 = At(f2s, Pick(c2));

  QStringList f3s(100001);
  QList<int> w3s(10001);
  const int c3 = FindNLGEndWords(f2, NLGTable3Text, f3s, w3s);
  const QString f3 = At(f3s, Pick(c3));

  const QString lead = PickNLGLeadPair(item, false);
  QString sentence = lead + " " + item + " " + p + " " + f1 + " " + f2 + " " + f3 + ".";
  sentence.replace(QLatin1String("  "), QLatin1String(" "));
  sentence.replace(QLatin1String(" ."), QLatin1String("."));
  return sentence;
}

QString FinishNLGSentence(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  if (!text.contains(QLatin1Char('.'))) text += QLatin1Char('.');
  const qsizetype joined = text.indexOf(QLatin1String(" ."));
  if (joined >= 0) text.remove(joined, 1);
  return text;
}

bool PassNLGInspection(const QString& text) {
  return !HoldsAny(text, {"many", "few", " by.", "like for"}) && !HasTwoYous(text);
}

bool PassNLGFilter(const QString& text) {
  return PassNLGInspection(text) && !HoldsAny(text, {"you are.", "your pussy", "my cock"});
}

QString BuildNLGReply(const QString& statement) {
  QStringList words(5001);
  SplitWords(statement, words);
  const QString trivial = TrivialWordsText1 + TrivialWordsText2 + TrivialWordsText3;
  QString item;
  for (const QString& w : words) {
    if (w.isEmpty()) break;
    if (!LastNLGReply.contains(w, Qt::CaseInsensitive) && !trivial.contains(w, Qt::CaseInsensitive)) {
      item = w;
      break;
    }
  }
  if (item.isEmpty()) return {};

  // The chain follows the first table from the item, four followers at
  // most, each drawn at random. A follower that would say a word of the
  // chain again is passed over for another of its lookup, and a lookup with
  // none left ends the chain: a table's loops ("today: serendipity today:")
  // never come out as the reply. A chain that does not make a whole
  // sentence the grammar links is drawn again a few times; then the engine
  // answers instead.
  constexpr int kTries = 12;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    QStringList followers(10001), seconds(10001);
    QList<int> weights(10001);
    QStringList keys = {SentenceWordKey(item)};
    QString reply = item;
    QString word = item;
    for (int step = 0; step < 4; ++step) {
      const int count = std::min(FindNLGFollowers(word, NLGTable1Text, followers, weights, seconds), 10001);
      if (count <= 0) break;
      const int first = RandomInRange(count - 1, 0);
      QString next;
      for (int k = 0; k < count && next.isEmpty(); ++k) {
        const QString& candidate = followers[(first + k) % count];
        if (!candidate.trimmed().isEmpty() && !RepeatsAWord(keys, candidate)) next = candidate;
      }
      if (next.isEmpty()) break;
      for (const QString& w : next.split(QLatin1Char(' '), Qt::SkipEmptyParts)) keys << SentenceWordKey(w);
      reply += " " + next;
      word = next;
    }
    if (reply == item) return {};  // the table knows nothing after it
    QString whole = WholeSentence(reply);
    if (whole.isEmpty()) continue;
    // The grammar must link it from its first word to its last.
    if (!LinksAsWholeSentence(whole)) continue;
    LastNLGReply = whole;
    return whole;
  }
  return {};
}
