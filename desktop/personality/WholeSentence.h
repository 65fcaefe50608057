// The sentences the companion makes up from word tables (her RAD Ezu chat,
// her dream chatter) follow word after word, so a chain can run in a circle
// ("today: serendipity today: serendipity") or stop on "the". These keep
// such a chain to one whole sentence: no word said twice, something that
// acts and a verb, no dangling last word, and a full stop.
#pragma once

#include <QString>
#include <QStringList>

// A word as it counts for a repeat: lower case, without the marks around it.
QString SentenceWordKey(const QString& word);

// Whether any word of `phrase` already stands among `keys` (as
// SentenceWordKey gives them).
bool RepeatsAWord(const QStringList& keys, const QString& phrase);

// The part-of-speech letters of a word, from the dictionary the engine
// holds (empty without one): the test for a subject and a verb.
bool IsVerbWord(const QString& word);
bool IsSubjectWord(const QString& word);

// `text` made whole: cut before the first word that repeats an earlier one,
// trailing articles, prepositions, conjunctions and possessives dropped,
// marks at its end replaced by one full stop. "" when what is left does not
// open with a subject (after an "Oh," or "Okay,") followed later by a verb.
QString WholeSentence(const QString& text);
