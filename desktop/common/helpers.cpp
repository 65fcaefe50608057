/*
 * Cuts sentences into tokens, shapes text for display or speech, and looks up base forms of words.
 * The tokenizer derives the shared limit from its array before it hands tokens to the appending
 * step, which stops by that limit. Many of the shaping helpers rewrite the caller's string, so a
 * caller that needs the old text must copy it first. The word lookups search the part-of-speech
 * text directly and find nothing while it is empty.
 */
#include "common/helpers.h"

#include "state/ConversationState.h"

namespace {

constexpr QChar kPosMark = QChar(0xD7);  // "×", between a word and its codes

bool IsLowerAz(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

// The run time's Trim: blanks only, not tabs or line ends.
QString TrimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == QLatin1Char(' ')) ++b;
  while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
  return s.mid(b, e - b);
}

// The line break in front and the mark behind make this a whole-word match: "cat" is not found
// through "cats" or "tomcat". An entry on the very first line is found only if a line break
// precedes it.
bool Listed(const QString& word) {
  return PosDictionaryText.contains(QStringLiteral("\r\n") + word + kPosMark, Qt::CaseSensitive);
}

}  // namespace

void AddSplitWord(int& count, QString& token, QStringList& words) {
  // With 10 slots the limit is 9 and storing stops at count 8: tokens fill 0 to 7, slot 8 is left
  // for the empty end mark. A full array leaves the token uncleared, so later text gathers in it
  // and is dropped.
  if (count == SplitWordsLimit - 1 || token.isEmpty()) return;
  if (count < 0 || count >= words.size()) return;  // an array too small for even one token
  words[count] = token;
  ++count;
  token.clear();
}

void SplitWords(const QString& sentence, QStringList& words) {
  SplitWordsLimit = int(words.size()) - 1;
  int count = 0;
  QString token;
  // The added blank gives the last character a neighbour to look at, so a closing "." counts as
  // one before a blank.
  const QString padded = sentence + QLatin1Char(' ');
  // Stores the word gathered so far before the mark itself, which keeps the tokens in sentence
  // order.
  auto own = [&](QChar c) {
    AddSplitWord(count, token, words);
    QString single(c);
    AddSplitWord(count, single, words);
  };
  // "It's 3.5, ok." gives "It's", "3.5", ",", "ok" and ".": the apostrophe stays because a
  // lower-case letter follows, the first point because no blank does.
  for (qsizetype p = 0; p < sentence.size(); ++p) {
    const QChar c = sentence[p], n = padded[p + 1];
    if (c == QLatin1Char('!') || c == QLatin1Char('"')) {
      own(c);
    } else if (c == QLatin1Char('\'') && token.isEmpty()) {
      QString single(c);
      AddSplitWord(count, single, words);
    } else if (c == QLatin1Char('\'') && !IsLowerAz(n)) {
      own(c);
    } else if (c == QLatin1Char('.') && n == QLatin1Char(' ')) {
      own(c);
    } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') || c == QLatin1Char('?')) {
      own(c);
    } else if (c == QLatin1Char(' ')) {
      AddSplitWord(count, token, words);
    } else {
      token += c;
    }
  }
  // The loop ends before the added blank, so a last word without punctuation is still waiting
  // here.
  AddSplitWord(count, token, words);
  if (count >= 0 && count < words.size()) words[count].clear();
}

QString TextBetween(const QString& startMarker, const QString& endMarker, const QString& text) {
  qsizetype start = 0;  // 0-based here
  if (!startMarker.isEmpty()) {
    const qsizetype at = text.indexOf(startMarker);
    // A missing marker still skips its own length: "ab" not found in "hello" starts at 2 and
    // leaves "llo".
    start = (at < 0 ? 0 : at) + startMarker.size();
  }
  qsizetype end = text.size();
  // That skip can pass the end of a short text; the search is then left out and the result is
  // empty.
  if (!endMarker.isEmpty() && start <= text.size()) {
    const qsizetype at = text.indexOf(endMarker, start);
    if (at >= 0) end = at;
  }
  if (start >= end) return {};
  return TrimBlanks(text.mid(start, end - start));
}

QString CapitalizeFirst(QString& text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return {};
}

void EnsureSentenceEnd(QString& text) {
  if (text.isEmpty()) return;
  // Trimming comes first so that "Hi. " is seen to end in a point. A text of blanks alone becomes
  // ".".
  text = TrimBlanks(text);
  if (!text.endsWith(QLatin1Char('.')) && !text.contains(QLatin1Char('?'))) text += QLatin1Char('.');
}

void CapitalizeSentence(QString& text) {
  if (text.isEmpty()) return;
  CapitalizeFirst(text);
  EnsureSentenceEnd(text);
}

QString FixQuestionMarks(QString& text) {
  static const char* const questionWords[] = {"why", "what", "when", "who", "where", "how "};
  for (const char* w : questionWords) {
    if (text.contains(QLatin1String(w), Qt::CaseInsensitive)) {
      text.replace(QLatin1Char('.'), QLatin1Char('?'));
      break;
    }
  }
  if (text.contains(QLatin1String("I are"), Qt::CaseSensitive))
    text.replace(QLatin1String("I are"), QLatin1String("I am"), Qt::CaseInsensitive);
  return text;
}

QString NameInsteadOfYou(const QString& text, const QString& userName) {
  QString out = text;
  // Longest first: replacing "you" earlier would turn "yourself" into the name followed by
  // "rself".
  out.replace(QLatin1String("yourself"), userName, Qt::CaseInsensitive);
  out.replace(QLatin1String("your"), userName + QLatin1String("'s"), Qt::CaseInsensitive);
  out.replace(QLatin1String("you"), userName, Qt::CaseInsensitive);
  return out;
}

QString NameInsteadOfYou(const QString& text) { return NameInsteadOfYou(text, UserName); }

QString CleanTextForSpeech(QString& text) {
  text.remove(QChar(0xC2));
  text.remove(QChar(0xA3));
  // Runs before the filter, which lets the added comma and blank through: "Hi\r\nBye" becomes "Hi,
  // \r\nBye".
  if (text.contains(QLatin1String("\r\n"))) text.replace(QLatin1String("\r\n"), QLatin1String(", \r\n"));
  static const QString speakable = QStringLiteral(" abcdefghijklmnopqrstuvwxyz1234567890!?.,");
  QString kept;
  kept.reserve(text.size());
  // Lower-casing is for the test only, so capitals are kept as they are. Apostrophes are dropped:
  // "Don't" becomes "Dont".
  for (QChar c : text)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || speakable.contains(c.toLower())) kept += c;
  text = kept;
  return text;
}

bool EndsWithIng(const QString& word) {
  return word.size() > 4 && word.right(3).compare(QLatin1String("ing"), Qt::CaseInsensitive) == 0;
}

QString BaseFormOfEdWord(const QString& word) {
  if (word.size() < 2) return {};
  const QString stem = word.left(word.size() - 2);
  // The first listed form wins: "loved" tries "loved", then "love", then "lov". The ending is cut
  // off unchecked, so the caller has to pass a word in "ed".
  for (const QString& candidate : {stem + QLatin1String("ed"), stem + QLatin1Char('e'), stem})
    if (Listed(candidate)) return candidate;
  return {};
}

QString BaseFormOfSWord(const QString& word) {
  if (word.isEmpty()) return {};
  const QString s1 = word.left(word.size() - 1);
  if (Listed(s1)) return s1;
  if (Listed(s1 + QLatin1Char('s'))) return s1 + QLatin1Char('s');
  if (word.size() >= 2) {
    const QString s2 = word.left(word.size() - 2) + QLatin1String("ss");
    if (Listed(s2)) return s2;
  }
  return {};
}

QString TrimAtNull(QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
  return text;
}
