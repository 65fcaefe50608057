/*
 * Turns a relation statement into entries of the shared RelatedWordsText. LearnRelation drops
 * questions and passes the rest to TeachRelation, which splits the statement at its separator and
 * calls AddRelatedWord once for each direction. Both words are normalised before the lookup, so
 * what is added here has one form.
 */
#include "personality/RelatedWords.h"

#include "personality/PersonalityFiles.h"
#include "state/ConversationState.h"

namespace {

const QLatin1String kCrLf("\r\n");

bool IsAsciiLetter(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

// "*[a-z]=[a-z]*": an equals sign with a letter directly on each side.
bool HasLetterEqualsLetter(const QString& lower) {
  for (qsizetype i = 1; i + 1 < lower.size(); ++i)
    if (lower[i] == QLatin1Char('=') && IsAsciiLetter(lower[i - 1]) && IsAsciiLetter(lower[i + 1])) return true;
  return false;
}

QString TrimBlanks(const QString& s) {
  qsizetype from = 0, to = s.size();
  while (from < to && s[from] == QLatin1Char(' ')) ++from;
  while (to > from && s[to - 1] == QLatin1Char(' ')) --to;
  return s.mid(from, to - from);
}

// Strips only when both ends are non-letters: "(Ice Cream)" becomes 'ice cream' in single quotes,
// while "cat!" keeps its mark.
void PrepareWord(QString& word) {
  if (word.size() >= 2 && !IsAsciiLetter(word.front().toLower()) && !IsAsciiLetter(word.back().toLower()))
    word = word.mid(1, word.size() - 2);
  word = word.toLower();
  if (word.contains(QLatin1Char(' '))) word = QLatin1Char('\'') + word + QLatin1Char('\'');
}

}  // namespace

void AddRelatedWord(QString word, QString related) {
  PrepareWord(word);
  PrepareWord(related);
  // The % and { around the word make the match whole, so cat does not find the line of cats.
  const qsizetype head = RelatedWordsText.indexOf(QLatin1Char('%') + word + QLatin1Char('{'), 0, Qt::CaseInsensitive);
  if (head < 0) {
    // A new line starts on a line of its own, also after a last line that
    // lacks its line break.
    if (!RelatedWordsText.isEmpty() && !RelatedWordsText.endsWith(QLatin1Char('\n'))) RelatedWordsText += kCrLf;
    RelatedWordsText += QLatin1Char('%') + word + QLatin1String("{|") + related + QLatin1Char('|') + kCrLf;
    return;
  }
  qsizetype end = RelatedWordsText.indexOf(kCrLf, head);
  if (end < 0) end = RelatedWordsText.size();
  const QString line = RelatedWordsText.mid(head, end - head);
  // The bars on both sides keep cats from counting as cat.
  if (line.contains(QLatin1Char('|') + related + QLatin1Char('|'))) return;
  // A line written here ends in a bar, so putting dog| before its CR LF turns %pet{|cat| into
  // %pet{|cat|dog|.
  RelatedWordsText.insert(end, related + QLatin1Char('|'));
}

void LearnRelation(const QString& message, const QString& line) {
  if (line.contains(QLatin1Char('?'))) return;
  TeachRelation(message);
}

bool TeachRelation(const QString& message) {
  const QString lower = message.toLower();
  QString separator;
  if (lower.contains(QLatin1String(" relates to ")))
    separator = QStringLiteral("relates to");
  else if (HasLetterEqualsLetter(lower))
    separator = QStringLiteral("=");
  else
    return false;

  const qsizetype at = message.indexOf(separator, 0, Qt::CaseInsensitive);
  const qsizetype after = at + separator.size();
  // Searching from behind the separator keeps a period in the first word, as in "Mr. Cat=dog.
  // Yes", from ending the second, which is dog.
  qsizetype point = message.indexOf(QLatin1Char('.'), after);
  if (point < 0) point = message.size();
  const QString first = TrimBlanks(message.left(at));
  const QString second = TrimBlanks(message.mid(after, point - after));
  AddRelatedWord(first, second);
  AddRelatedWord(second, first);
  RelatedWordsText += kCrLf;
  return true;
}
