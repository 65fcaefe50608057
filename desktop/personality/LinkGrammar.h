// The grammar test of generated sentences: the link-grammar parser's diagram
// of a sentence. A sentence the parser links yields a diagram that holds "-";
// one it cannot link leaves the buffer as it was.
#pragma once

#include <QByteArray>
#include <QString>

// Parses `sentence` (ANSI text) with the English dictionary and writes the
// diagram of its first linkage into `buffer` from its start, at most
// buffer.size() bytes (never more). Returns the number of linkages found (0
// when the sentence has none or the dictionary cannot be opened).
int GetLinkDiagram(const QByteArray& sentence, QByteArray& buffer);

// Whether the grammar links `sentence`, a sentence as it is shown (opening
// with a capital), from its first word to its last. The capital that opens
// it is read as the word's small letters where the dictionary knows the word
// so: read as a name, "Coffee watch the people go." passes for words said to
// someone called Coffee, and the verb that does not agree goes unnoticed.
bool LinksAsWholeSentence(const QString& sentence);
