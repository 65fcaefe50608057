// Reading a shipped memory text: its statements (the blocks between blank
// lines, without the trailer line) and the words a statement is made of.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace vexa::content {

inline constexpr const char* kMemoryTrailer = "$MEMORY DISPATCH VERSION 3.07";

// The non-empty blocks between CR LF CR LF separators, before the trailer line.
std::vector<std::string> MemoryStatements(const std::string& memoryText);

// The statements a memory source text stands for, in order. A source line is
// one statement; "#" starts a comment line; blank lines are skipped. A line
// may hold groups "{a|b|c}": it stands for every statement its groups make,
// the first group varying slowest ("{Hi|Hello} {you|there}." gives "Hi you.",
// "Hi there.", "Hello you.", "Hello there."). A group may be left empty
// ("{|very }"). An unclosed group is an error: `error` names the line and
// nothing is returned.
std::vector<std::string> ExpandMemorySource(const std::string& source, std::string* error);

// The memory file of `statements` in the form a new personality's memory has:
// a blank line first, one blank line between statements, the trailer line
// at the end, all with CR LF.
std::string MemoryFileText(const std::vector<std::string>& statements);

// The lines of a one-word-per-line text (CR LF or LF), without empty lines.
std::set<std::string> WordLines(const std::string& text);

// The lower-case words of a statement: runs of the letters a to z after
// lower-casing; an apostrophe ends a word ("don't" gives "don" and "t").
std::vector<std::string> LowerWords(const std::string& statement);

}  // namespace vexa::content
