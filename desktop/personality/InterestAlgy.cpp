#include "personality/InterestAlgy.h"

#include "common/SettingsFile.h"
#include "common/helpers.h"
#include "common/shellhelpers.h"
#include "personality/PersonalityFiles.h"
#include "personality/WholeWords.h"
#include "qt/basicrnd.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"

namespace {

constexpr int kInterestSlots = 51;

bool IsTrivial(const QString& word) {
  return ContainsWord(TrivialWordsText1 + TrivialWordsText2 + TrivialWordsText3, word, Qt::CaseInsensitive);
}

// The position of the first (or last) line of the word weights whose first
// word is `word`: "dog-" at a line's start, never inside "hotdog-".
qsizetype WeightLineOf(const QString& word, bool last) {
  const QString key = word + QLatin1Char('-');
  qsizetype found = -1;
  for (qsizetype at = IndexOfWord(WordWeightsText, key, 0, Qt::CaseInsensitive, false); at >= 0;
       at = IndexOfWord(WordWeightsText, key, at + 1, Qt::CaseInsensitive, false)) {
    if (at > 0 && WordWeightsText[at - 1] != QLatin1Char('\n')) continue;
    found = at;
    if (!last) break;
  }
  return found;
}

bool IsTopicWord(const QString& word) {
  const QString codes = GetWordInfo(word);
  return codes.contains(QLatin1Char('N')) || codes.contains(QLatin1Char('v'), Qt::CaseInsensitive) ||
         codes.contains(QLatin1Char('t'));
}

bool IsStopToken(const QString& token) { return token.isEmpty() || token == QLatin1String(".") || token.size() < 2; }

QString Cap(QString text) {
  CapitalizeFirst(text);
  return text;
}

// A word's listed base form, when the part-of-speech text lists one; the
// word stays as it is when none of its forms is listed.
void ToBaseForm(QString& word) {
  if (word.size() <= 2) return;
  if (word.endsWith(QLatin1String("ed"))) {
    const QString base = BaseFormOfEdWord(word);
    if (!base.isEmpty()) word = base;
  }
  if (word.endsWith(QLatin1Char('s'))) {
    const QString base = BaseFormOfSWord(word);
    if (!base.isEmpty()) word = base;
  }
}

QString PersonalityBase() {
  QString base = AppPathOrDefault();
  if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('\\');
  return base + QStringLiteral("Personalities\\") + PersonalityName;
}

}  // namespace

void LoadInterests() {
  const QString base = PersonalityBase();
  InterestsText = DataFileExists(base + ".inm") ? ReadWholeText(base + ".inm") : QString();
  WordFreqText = DataFileExists(base + ".wfq") ? ReadWholeText(base + ".wfq") : QString();
}

void FindWeightedRelatedWord(const QString& word, QString& related, int& count) {
  const qsizetype p = WeightLineOf(word, false);
  if (p < 0) return;
  const qsizetype q = WeightLineOf(word, true);
  const QString span = WordWeightsText.mid(p, q - p);
  qsizetype i = 0;
  for (;; ++i) {
    // The pairs of the word: lines that begin with it.
    for (i = IndexOfWord(span, word + QLatin1Char('-'), i, Qt::CaseInsensitive, false);
         i > 0 && span[i - 1] != QLatin1Char('\n');
         i = IndexOfWord(span, word + QLatin1Char('-'), i + 1, Qt::CaseInsensitive, false)) {
    }
    if (i < 0) return;
    const qsizetype d = span.indexOf(QLatin1Char('-'), i);
    const qsizetype b = span.indexOf(QLatin1Char(' '), i);
    if (d < 0 || b < 0) return;
    if (b - d - 1 <= 0) continue;
    const QString c = span.mid(d + 1, b - d - 1);
    if (IsTrivial(c) || c.size() < 2 || !IsTopicWord(c)) continue;
    const qsizetype e = span.indexOf(QLatin1Char('\r'), b);
    if (e < 0) return;
    // A count that is no 16-bit number counts as 0: the pair is not used.
    bool ok = false;
    const short n = span.mid(b + 1, e - b - 1).trimmed().toShort(&ok);
    if (!ok || n < 2) continue;
    if (c != word && n > count) {
      count = n;
      related = c;
    }
  }
}

QString FindOtherTopicWord(const QString& word, const QString& text) {
  QStringList tokens(1000);
  SplitWords(text, tokens);
  QString result;
  for (const QString& t : tokens) {
    if (t == word) continue;
    if (IsStopToken(t)) break;
    if (IsTrivial(t)) continue;
    if (IsTopicWord(t)) result = t;
  }
  return result;
}

QString MakeInterestRemark(const QString& text) {
  QStringList tokens(1000);
  SplitWords(text, tokens);
  for (const QString& token : tokens) {
    if (IsStopToken(token)) break;
    if (IsTrivial(token) || !IsTopicWord(token)) continue;
    QString w = token, related;
    int count = 0;
    FindWeightedRelatedWord(w, related, count);
    if (related.isEmpty()) related = FindOtherTopicWord(w, text);
    if (related.isEmpty() || related == w || related.size() <= 2) continue;
    ToBaseForm(w);
    ToBaseForm(related);
    QString remark;
    switch (vexa::qt::RndInt(1, 6)) {
      case 1: remark = Cap(w) + " and " + related + " are conceptually related."; break;
      case 2: remark = "Do you want to talk about " + w + " and " + related + "?"; break;
      case 3: remark = "It's interesting, " + w + " and " + related + "."; break;
      case 4: remark = "Teach me more about " + w + " and " + related + "."; break;
      case 5: remark = Cap(related) + " is important in relation to " + w + "."; break;
      default: remark = "I'd like to learn more about " + w + " and " + related + "."; break;
    }
    // Said before as a remark of its own, not as the tail of a longer one
    // ("Cat and dog ..." is new after "Wildcat and dog ...").
    if (ContainsWord(InterestRemarksSaid, remark, Qt::CaseInsensitive)) continue;
    InterestRemarksSaid += remark + "\r\n";
    return remark;
  }
  return {};
}

void ListInterests(QStringList& list) {
  qsizetype start = 0;
  int i = 0;
  for (;;) {
    const qsizetype hash = WordFreqText.indexOf(QLatin1Char('#'), start);
    if (hash < 0) return;
    const qsizetype blank = WordFreqText.indexOf(QLatin1Char(' '), hash);
    if (blank < 0) return;
    if (i < list.size()) list[i] = WordFreqText.mid(hash + 1, blank - hash - 1);
    ++i;
    if (i > kInterestSlots - 1) return;
    start = blank;
  }
}

QString MakeTalkAboutLine() {
  QStringList list(kInterestSlots);
  ListInterests(list);
  if (list[0].isEmpty()) return {};
  // The topic is drawn from the filled slots only: a shorter frequency list
  // never proposes an empty topic ("Lets talk about .").
  int filled = 0;
  while (filled < kInterestSlots && !list[filled].isEmpty()) ++filled;
  const QString& t = list[vexa::qt::RndInt(0, filled)];
  switch (vexa::qt::RndInt(1, 4)) {
    case 1: return "Lets talk about " + t + ".";
    case 2: return "I know a lot about " + t + " now.";
    case 3: return "Can we talk about " + t + "?";
    default: return "I enjoy talking about " + t + ".";
  }
}

void ReplyToTalkAbout(const QString& line) {
  // "about" as a word, and a word that begins with "talk" (talk, talking):
  // "roundabout" and "stalk" propose no topic.
  if (!ContainsWord(line, QStringLiteral("about"), Qt::CaseInsensitive) ||
      IndexOfWord(line, QStringLiteral("talk"), 0, Qt::CaseInsensitive, false) < 0)
    return;
  const QString reply = MakeTalkAboutLine();
  if (!reply.isEmpty()) PendingReply = reply;
}
