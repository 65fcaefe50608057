/*
 * Makes up to three short sentences about a reply from concept relations held in memory as one
 * text. LoadZNet has to fill that text first; while it is empty no relation is found and the
 * remark is empty. The reply is split into candidates, and the first noun with relations supplies
 * three lists of concepts. One concept is chosen from each list, passing over those in the log of
 * earlier remarks, and the finished remark joins that log.
 */
#include "personality/ZNet.h"

#include <cmath>

#include "common/SettingsFile.h"
#include "common/helpers.h"
#include "common/shellhelpers.h"
#include "personality/WholeWords.h"
#include "qt/basicrnd.h"
#include "state/SettingsState.h"

namespace {

constexpr int kMaxRelations = 999999;
const QChar kQuote = QLatin1Char('"');

// The text of the quoted field that starts at or after `from`; `from` moves
// past its closing quote.
QString QuotedField(const QString& text, qsizetype& from) {
  // On `"dog" "tail"` from 0 the first call gives dog and leaves `from` at 5, so the next gives
  // tail. Without an opening quote `from` stays where it was.
  const qsizetype open = text.indexOf(kQuote, from);
  if (open < 0) return {};
  const qsizetype close = text.indexOf(kQuote, open + 1);
  if (close < 0) {
    from = text.size();
    return text.mid(open + 1);
  }
  from = close + 1;
  return text.mid(open + 1, close - open - 1);
}

// The whole number nearest to x, halves to the even neighbour.
int NearestEven(double x) { return int(std::rint(x)); }

// Whether an earlier remark holds the item as words: "cat" was not said
// by a remark about a "category".
bool Said(const QString& item) { return ContainsWord(ZNetRemarksSaid, item, Qt::CaseInsensitive); }

// An item of the list that no earlier remark holds, or "" when every one
// was said already.
QString ChooseItem(const QStringList& items) {
  if (items.isEmpty()) return {};
  // With four items a draw of 0.9 gives 3.6, rounds to 4 and picks index 3; a draw of 0.1 rounds
  // to 0 and would give -1, hence the clamp.
  int idx = NearestEven(double(items.size()) * double(vexa::qt::Rnd())) - 1;
  if (idx < 0) idx = 0;
  if (!Said(items[idx])) return items[idx];
  for (const QString& item : items)
    if (!Said(item)) return item;
  return {};
}

void Tidy(QString& r) {
  // `r` is the whole remark so far, so just its first letter is raised here; later sentences bring
  // their own capital.
  r = r.trimmed();
  EnsureSentenceEnd(r);
  CapitalizeFirst(r);
}

}  // namespace

void LoadZNet() {
  QString base = AppPathOrDefault();
  if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('\\');
  const QString path = base + QStringLiteral("Data\\ZNet1.dat");
  ZNetText = DataFileExists(path) ? ReadWholeText(path) : QString();
}

// "cars" becomes "car" in `word` too. Endings "os", "is" and "us" ("bus") give "" and leave `word`
// alone.
QString ZNetSingular(QString& word) {
  if (word == QLatin1String("toes")) return QStringLiteral("toe");
  if (word.size() >= 2 && word.endsWith(QLatin1Char('s'))) {
    const QChar before = word[word.size() - 2];
    if (before == QLatin1Char('o') || before == QLatin1Char('i') || before == QLatin1Char('u')) return {};
    word.chop(1);
    return word;
  }
  return word;
}

std::vector<ZNetCandidate> ListZNetCandidates(const QString& text) {
  QStringList tokens(10000);
  SplitWords(text, tokens);
  std::vector<ZNetCandidate> found;
  // A copy, because ZNetSingular shortens the word it is given.
  for (QString t : tokens) {
    if (t.isEmpty()) break;
    if (t.size() < 3) continue;
    const QString s = ZNetSingular(t);
    // An empty singular cannot be searched for, so such a word counts as trivial as soon as the
    // list holds anything.
    const bool trivial = s.isEmpty() ? !AllTrivialWords.isEmpty() : ContainsWord(AllTrivialWords, s.toLower());
    if (trivial) continue;
    const QString codes = GetWordInfo(t);
    if (t.contains(QLatin1String("ing"))) continue;
    ZNetCandidate slot;
    // Tested first, so a word that can be both noun and verb counts as a noun.
    if (codes.contains(QLatin1Char('N'))) {
      slot = {t, QStringLiteral("noun")};
    } else if (codes.contains(QLatin1Char('t')) || codes.contains(QLatin1Char('V')) ||
               codes.contains(QLatin1Char('v'))) {
      slot = {ZNetSingular(t), QStringLiteral("verb")};
    }
    found.push_back(slot);
  }
  return found;
}

std::vector<ZNetRelation> FindZNetRelations(const QString& word) {
  std::vector<ZNetRelation> records;
  // The word must be a whole concept by itself before the longer concepts that hold it are walked.
  if (word.isEmpty() || !ZNetText.contains(kQuote + word.toLower() + kQuote)) return records;
  for (qsizetype start = 0;;) {
    // The noun as a word, also inside a concept ("dog" in "hot dog"), never
    // inside a longer word ("dogma").
    const qsizetype a = IndexOfWord(ZNetText, word, start);
    if (a < 0) break;
    // Moved on before any `continue`, so the loop advances past each hit.
    start = a + 1;
    const qsizetype open = ZNetText.lastIndexOf(QLatin1Char('('), a);
    if (open < 0) continue;  // before the first entry: part of no relation
    ZNetRelation r;
    qsizetype blank = ZNetText.indexOf(QLatin1Char(' '), open);
    if (blank < 0) blank = ZNetText.size();
    r.name = ZNetText.mid(open + 1, blank - open - 1);
    qsizetype from = blank;
    r.first = QuotedField(ZNetText, from);
    r.second = QuotedField(ZNetText, from);
    // Looks at the next field after the hit. In (PartOf "car" "wheel" "f=1") a hit on car is
    // followed by "wheel", side 1; a hit on wheel by "f=", side 2.
    const qsizetype pair = ZNetText.indexOf(QLatin1String(" \""), a);
    r.side = pair >= 0 && ZNetText.mid(pair, 4) == QLatin1String(" \"f=") ? 2 : 1;
    // Past the limit the lookup gives nothing, not a part.
    if (int(records.size()) >= kMaxRelations) return {};
    records.push_back(r);
  }
  return records;
}

QString MakeZNetRemark(const QString& text) {
  QString w;
  QStringList parts, desires, related;
  for (ZNetCandidate& slot : ListZNetCandidates(text)) {
    if (slot.kind != QLatin1String("noun")) continue;
    w = slot.word;
    // Shortens `w` as well, so the sentence below says "A car" for "cars".
    const QString q = ZNetSingular(w);
    const std::vector<ZNetRelation> records = FindZNetRelations(q);
    for (const ZNetRelation& r : records) {
      if (r.name == QLatin1String("PartOf") && r.side == 1)
        parts << r.second;
      else if (r.name == QLatin1String("DesirousEffectOf") && r.side == 1)
        desires << r.second;
      else if (r.name == QLatin1String("ConceptuallyRelatedTo"))
        related << (r.side == 1 ? r.second : r.first);
    }
    if (!records.empty()) break;
  }

  QString r;
  const QString part = ChooseItem(parts);
  if (!part.isEmpty()) {
    r += "A " + w + " has " + part + ".";
    Tidy(r);
  }
  const QString desire = ChooseItem(desires);
  if (!desire.isEmpty()) {
    r += " I'm thinking about " + desire + ". ";
    Tidy(r);
  }
  static const char* const kLeadIns[] = {" Makes me think about ", " Like a ",     " It is related to ", " Related to ",
                                         " Reminds me of ",        " It is like ", " It is like "};
  // Rounding gives 0 and 6 half the share of 1 to 5. The last two texts are equal, so " It is like
  // " comes up on a quarter of even draws.
  const int k = NearestEven(6.0 * double(vexa::qt::Rnd()));
  const QString item = ChooseItem(related);
  if (!item.isEmpty()) {
    r += QLatin1String(kLeadIns[k]) + item + ". ";
    Tidy(r);
  }
  // Added once at the end: the choices above are checked against earlier remarks, not against one
  // another.
  ZNetRemarksSaid += r;
  return r.trimmed();
}
