#include "personality/WholeSentence.h"

#include <QRegularExpression>

#include "common/shellhelpers.h"

namespace {

bool OneOf(const QString& key, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (key == QLatin1String(w)) return true;
  return false;
}

// Words a sentence cannot end on.
bool Dangles(const QString& key) {
  if (OneOf(key, {"a",     "an",      "the",  "and",   "or",   "but", "so",   "to",   "of",  "in",  "on",
                  "at",    "by",      "for",  "with",  "from", "as",  "my",   "your", "his", "her", "our",
                  "their", "its",     "very", "is",    "are",  "am",  "was",  "were", "be",  "if",  "than",
                  "that",  "because", "when", "while", "not",  "no",  "this", "these"}))
    return true;
  const QString info = GetWordInfo(key);
  // Only articles, prepositions and conjunctions in the dictionary.
  return !info.isEmpty() && !info.contains(QRegularExpression(QStringLiteral("[NphVtiAvr!o]")));
}

// Openers that come before the subject: "Oh, the cat sleeps."
bool Opener(const QString& key) {
  return OneOf(key, {"oh", "okay", "ok", "well", "yes", "no", "so", "ah", "hey", "hmm", "now", "then"});
}

}  // namespace

QString SentenceWordKey(const QString& word) {
  static const QRegularExpression marks(QStringLiteral("^[^\\w']+|[^\\w']+$"));
  return word.toLower().remove(marks);
}

bool RepeatsAWord(const QStringList& keys, const QString& phrase) {
  QStringList seen = keys;
  for (const QString& w : phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString key = SentenceWordKey(w);
    if (key.isEmpty()) continue;
    if (seen.contains(key)) return true;
    seen << key;
  }
  return false;
}

bool IsVerbWord(const QString& word) {
  const QString key = SentenceWordKey(word);
  if (OneOf(key, {"is",   "are",  "am",     "was",   "were",    "be",     "been",  "has",    "have", "had",   "do",
                  "does", "did",  "can",    "could", "will",    "would",  "shall", "should", "may",  "might", "must",
                  "i'm",  "it's", "you're", "we're", "they're", "that's", "he's",  "she's",  "i've", "i'll"}))
    return true;
  const QString info = GetWordInfo(key);
  return info.contains(QLatin1Char('V')) || info.contains(QLatin1Char('t')) || info.contains(QLatin1Char('i'));
}

bool IsSubjectWord(const QString& word) {
  const QString key = SentenceWordKey(word);
  if (OneOf(key, {"i",     "you",     "he",     "she",      "it",     "we",     "they", "this", "that",
                  "there", "the",     "a",      "an",       "my",     "your",   "his",  "her",  "our",
                  "their", "some",    "every",  "everyone", "nobody", "people", "i'm",  "it's", "you're",
                  "we're", "they're", "that's", "he's",     "she's",  "i've",   "i'll"}))
    return true;
  const QString info = GetWordInfo(key);
  // A capital makes a name only of a word the dictionary does not know: the
  // first word of every sentence has one, and "When we can tell." has no
  // subject.
  if (info.isEmpty() && !word.isEmpty() && word.at(0).isUpper() && key != QLatin1String("okay")) return true;
  return info.contains(QLatin1Char('N')) || info.contains(QLatin1Char('p')) || info.contains(QLatin1Char('h')) ||
         info.contains(QLatin1Char('r'));
}

QString WholeSentence(const QString& text) {
  const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList kept, keys;
  for (const QString& w : words) {
    const QString key = SentenceWordKey(w);
    if (!key.isEmpty() && keys.contains(key)) break;
    kept << w;
    if (!key.isEmpty()) keys << key;
    // One sentence: what follows its own end is another one.
    if (w.endsWith(QLatin1Char('.')) || w.endsWith(QLatin1Char('!')) || w.endsWith(QLatin1Char('?'))) break;
  }
  while (!kept.isEmpty() && (SentenceWordKey(kept.last()).isEmpty() || Dangles(SentenceWordKey(kept.last()))))
    kept.removeLast();
  if (kept.isEmpty()) return {};
  // Without a dictionary (none loaded yet) the parts of speech are not
  // known, and the words are taken as they are.
  bool known = false;
  for (const QString& w : kept) known = known || !GetWordInfo(SentenceWordKey(w)).isEmpty();
  qsizetype subject = 0;
  while (known && subject < kept.size() && Opener(SentenceWordKey(kept[subject]))) ++subject;
  if (!known) subject = -1;
  if (subject >= 0) {
    if (subject >= kept.size() || !IsSubjectWord(kept[subject])) return {};
    // The verb follows its subject closely: right after it, or after one
    // word more ("the cat", "cats often"); far off it belongs to no subject.
    qsizetype noun = subject;
    if (OneOf(SentenceWordKey(kept[subject]),
              {"the", "a", "an", "my", "your", "his", "her", "our", "their", "some", "every"}))
      ++noun;
    bool verb = false;
    for (qsizetype i = noun + 1; i < kept.size() && i <= noun + 2 && !verb; ++i) verb = IsVerbWord(kept[i]);
    // "I'm" and "It's" hold their verb, but make no sentence alone.
    if (!verb && (!IsVerbWord(kept[subject]) || subject + 1 >= kept.size())) return {};
  }
  QString sentence = kept.join(QLatin1Char(' '));
  static const QRegularExpression endMarks(QStringLiteral("[^\\w')\"]+$"));
  const bool question = sentence.endsWith(QLatin1Char('?'));
  sentence.remove(endMarks);
  return sentence + (question ? QStringLiteral("?") : QStringLiteral("."));
}
