// The sentence generator's tables and the routines that walk them. The engine
// counts the word transitions of the memory into three table texts; the
// program keeps them here and searches them as plain text: the followers of a
// word, the words that end a sentence, a two-word lead-in, a sentence built
// around a statement's last noun, and the short reply that starts from a
// word of the user's message. All of it runs on the UI thread and lets
// pending window events run inside its lookups.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The tables NLGTable1Text to NLGTable3Text (every line introduced by CR LF)
// are the loaded personality's.
#include "personality/PersonalityFiles.h"
// The Master List and the Chosen List: sentences, each followed by a blank
// line.
inline QString MasterListText;
inline QString ChosenListText;
// The last chat reply the generator gave; its words do not start the next.
inline QString LastNLGReply;
// The table being built by "Process RAD Ezu" (1 to 3), 0 when none.
inline int NLGProcessStep = 0;

// A lookup that the table text does not support (a weight that is no
// number, a position beyond the caller's list).
struct NLGRunTimeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Re-seeds the program's generator from the clock, then Lower +
// Int(Rnd * (Upper - Lower + 1)).
int RandomInRange(int upper, int lower);

// The followers of `key` in `table`: lines CR LF key "^" follower "-" weight.
// A one-word key that the first matching line carries with a second word is
// widened to both words (the second word goes to secondWords). Fills the
// lists from position 0 (writes beyond a list's size are dropped) and
// returns how many lines it read, at most NLGScanDepth + 1.
int FindNLGFollowers(QString key, const QString& table, QStringList& followers, QList<int>& weights,
                     QStringList& secondWords);
// The followers of `key` without widening, at most 1,001. Throws
// NLGRunTimeError on a weight that is no number or a full list.
int FindNLGEndWords(const QString& key, const QString& table, QStringList& followers, QList<int>& weights);
// A two-word line start of the second table whose line holds `word` + "-";
// with `avoidPersons`, starts with "I", "you" or " me " are refused for the
// first nine tries. "" when the table holds no line start of two words.
QString PickNLGLeadPair(const QString& word, bool avoidPersons);
// A sentence built from the followers of the statement's last noun.
QString BuildNLGSentence(const QString& statement);
// First letter upper-cased, a "." appended when the text holds none, the
// first " ." joined.
QString FinishNLGSentence(QString text);
// False for a sentence with a weak or crude phrase, or with "you" twice
// and "your".
bool PassNLGFilter(const QString& text);
// The chat reply: the message's first word that is neither trivial nor in
// the last reply, and up to four followers that repeat no word of it, made
// a whole sentence (WholeSentence) that the grammar links; "" when the
// tables know nothing after that word or no draw makes such a sentence.
QString BuildNLGReply(const QString& statement);

// The Master List's filter: PassNLGFilter without its crude phrases.
bool PassNLGInspection(const QString& text);
