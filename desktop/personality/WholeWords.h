// Words found as words: "eat" stands in "I eat." but not in "breath", and a
// trivial-word list that holds "great" does not make "eat" trivial.
#pragma once

#include <QString>

// A letter, a digit or an apostrophe: the characters a word is made of.
inline bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('\''); }

// The position of the first occurrence of `word` at or after `from` that no
// word character touches on the left (and, with `wholeWord`, on the right);
// -1 when there is none.
inline qsizetype IndexOfWord(const QString& text, const QString& word, qsizetype from = 0,
                             Qt::CaseSensitivity cs = Qt::CaseSensitive, bool wholeWord = true) {
  if (word.isEmpty()) return -1;
  for (qsizetype at = text.indexOf(word, from, cs); at >= 0; at = text.indexOf(word, at + 1, cs)) {
    const qsizetype end = at + word.size();
    if (at > 0 && IsWordCharacter(text[at - 1]) && IsWordCharacter(word.front())) continue;
    if (wholeWord && end < text.size() && IsWordCharacter(text[end]) && IsWordCharacter(word.back())) continue;
    return at;
  }
  return -1;
}

inline bool ContainsWord(const QString& text, const QString& word, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  return IndexOfWord(text, word, 0, cs) >= 0;
}
