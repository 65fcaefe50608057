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

// The lines of a one-word-per-line text (CR LF or LF), without empty lines.
std::set<std::string> WordLines(const std::string& text);

// The lower-case words of a statement: runs of the letters a to z after
// lower-casing; an apostrophe ends a word ("don't" gives "don" and "t").
std::vector<std::string> LowerWords(const std::string& statement);

}  // namespace vexa::content
