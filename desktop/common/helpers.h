// The program's shared text helpers: the sentence tokenizer, sentence
// shaping, the text-between-markers helper and the word-base lookups in the
// part-of-speech text. Plain procedures on the UI thread; "in place" means
// the argument is the caller's variable and is rewritten.
#pragma once

#include "state/CommonState.h"

#include <QString>
#include <QStringList>

// The upper bound of the word array being filled while a split runs; set by
// SplitWords (and the other tokenizers that share the appending step).
inline int SplitWordsLimit = 0;

// Splits a sentence into `words` (the caller's array, whose size it keeps):
// tokens from index 0 up, the slot after the last one set to the empty text.
// Punctuation ("!", the double quote, "(", ")", ",", "?", "." before a blank,
// and "'" outside a word) becomes tokens of its own. At most size - 2 tokens
// are stored; the array's last slot is never written.
void SplitWords(const QString& sentence, QStringList& words);
// The appending step: appends `token` at `count` unless it is empty or the
// array is full, then empties it.
void AddSplitWord(int& count, QString& token, QStringList& words);

// The trimmed text between the first `startMarker` and the following
// `endMarker` (exact case). An empty start marker starts at the beginning; a
// missing one starts at 1 + its length. An empty or missing end marker runs
// to the end.
QString TextBetween(const QString& startMarker, const QString& endMarker, const QString& text);

// Upper-cases the first character; returns the empty text (callers use the
// argument).
QString CapitalizeFirst(QString& text);
// CapitalizeFirst, then EnsureSentenceEnd.
void CapitalizeSentence(QString& text);
// Trims blanks and appends "." unless the text ends in "." or holds a "?"
// anywhere; an empty text stays empty ("Hi!" becomes "Hi!.").
void EnsureSentenceEnd(QString& text);
// With a question word present (why, what, when, who, where, "how ", any
// case, also inside words) every "." becomes "?"; with "I are" present every
// "I are" (any case) becomes "I am". Also returns the text.
QString FixQuestionMarks(QString& text);
// "yourself", "your" and "you" (any case) replaced by the user's name
// (UserName, or `userName`), the name + "'s" and the name, in that order.
QString NameInsteadOfYou(const QString& text);
QString NameInsteadOfYou(const QString& text, const QString& userName);
// Keeps only what a voice can say: letters, digits, blanks, "!?.," and line
// ends (each line end gets a pause ", " in front); drops "Â" and "£" first.
// Also returns the text.
QString CleanTextForSpeech(QString& text);
// Longer than 4 characters and ending in "ing" (any case).
bool EndsWithIng(const QString& word);
// The listed base form of a word ending in "ed" or "s", looked up in
// PosDictionaryText; a null QString when none is listed.
QString BaseFormOfEdWord(const QString& word);
QString BaseFormOfSWord(const QString& word);
// Cuts the text before its first NUL character. Also returns it.
QString TrimAtNull(QString& text);
