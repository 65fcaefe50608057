// The Markov text generator: a word chain built from a text, and random text
// that follows it (every word is followed by a word that followed it
// somewhere in the source, with the source's frequencies). The chain of the
// latest successful build is kept for the run.
#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

// Marks the end of the source in the chain.
inline const QString kMarkovEndToken = QStringLiteral("T3RM!NAL");
// Entry i: a gram and the grams that follow it in the source, one per
// occurrence, joined with "|"; in ascending order of "prefix|successors".
inline QStringList MarkovPrefixes;
inline QStringList MarkovSuccessors;

// Builds the chain of `source` with `order` tokens a link (0 counts as 1).
// A source too short for the order shows "There are no Markov chains in this
// text" and keeps the previous chain.
void BuildMarkovChains(const QString& source, int order);
// Appends random text that follows the chain to `box` until the box holds
// kMaxBox characters at the most (the word that would pass that is cut);
// with `lineEndsEndSentences` a line end also starts a new sentence. Does
// nothing before the first build.
void GenerateMarkovText(QPlainTextEdit* box, bool lineEndsEndSentences);

// The text helpers the chain and its text are made with.
namespace markov {
// The marks an entry of the chain is cleaned around.
const QStringList& Marks();
// Characters the text box is filled to, at the most.
inline constexpr qsizetype kMaxBox = 60000;
// The run time's Trim: blanks only.
QString TrimBlanks(const QString& s);
// Replaces `find` by `with` until none is left.
void ReplaceWhile(QString& text, const QString& find, const QString& with);
// The first letter of every word upper-case, the others lower-case.
QString ProperCase(const QString& s);
// A random whole number from 0 to count - 1 (count itself at the edge of
// the generator's range; callers bound it).
int Draw(int count);
// An entry's text trimmed, its doubled blanks made one and the blanks before
// "|" and around every mark taken out.
void CleanEntry(QString& entry);
}  // namespace markov

// The module's array helpers.
int IndexOfVariant(const QStringList& list, const QString& value);
// Binary search between `first` and `last` (-1: the list's own bound).
int BinarySearchVariant(const QStringList& list, const QString& value, int first = -1, int last = -1);
QStringList SortVariants(const QStringList& list, bool ascending = true);
QStringList UniqueVariants(const QStringList& sorted);
