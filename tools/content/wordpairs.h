// The word-pair map of a memory: for every statement, one "A-B" line for
// every ordered pair of its tokens longer than two characters, the way the
// program's word-weight builder writes it before the engine counts the lines
// into the word-weights file (".dt3").
#pragma once

#include <string>
#include <vector>

namespace vexa::content {

// The tokens of one statement: blanks separate, ! " ? ( ) , and a full stop
// before a blank or at the end stand alone, an apostrophe joins a word only
// when a lower-case letter follows. At most 199 tokens.
std::vector<std::string> PairTokens(const std::string& statement);

// The pair lines of the statements, last statement first, each line ended by
// CR LF, and one further CR LF at the end.
std::string BuildWordPairMap(const std::vector<std::string>& statements);

}  // namespace vexa::content
