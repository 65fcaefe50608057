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

// Adds to a pair map the pairs of a list, one "first-second count" line
// each ("#" starts a comment line; blank lines are passed over): each pair
// as `count` lines, in front of the map's final CR LF. False, with the line
// in `error`, for a line that is not two lower-case words joined by "-" and
// a count from 1 to 1000.
bool AddCountedPairs(const std::string& list, std::string& map, std::string* error);

}  // namespace vexa::content
