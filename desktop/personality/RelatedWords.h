// Teaching the companion that two words belong together: "X relates to Y"
// or "X=Y" records the pair in both directions in RelatedWordsText (lines
// "%word{|related|related|" and CR LF). The engine learns the same
// statements in its own copy; this copy keeps the related-words editor in
// step with it.
#pragma once

#include <QString>

// Recognises a relation statement ("relates to" with a blank on each side,
// else "=" between two letters, any case) and adds the pair both ways, then
// a CR LF; the second word ends at the next ".". Nothing is learned while
// the user's line of the turn (`line`, which a talkative turn's message is
// not) is a question.
void LearnRelation(const QString& message, const QString& line);
// The same learning for a statement the user types to teach, whatever the
// conversation's message: false, with nothing learned, when it is no
// relation statement.
bool TeachRelation(const QString& statement);
// Adds `related` to the line of `word` (a new line when the word has none,
// its head word found without regard to case), unless the line already
// holds it. Both words are first stripped of one enclosing non-letter at
// each end, lower-cased, and put in single quotes when they hold a blank.
void AddRelatedWord(QString word, QString related);
