// NLG weight tables: neighbouring word groups of the memory statements with
// the number of statements each neighbouring pair occurs in, for the host's
// sentence generator (saved by the host as .lg1, .lg2 and .lg3 files).
//
// A table has one line per distinct pair, in the order first met:
//   <group>^<group>-<count> CR LF   (type 1)
//   <group> <group>-<count> CR LF   (types 2 and 3)
#pragma once

#include "core/state.h"

namespace zuq {

// Groups one statement holds at most; the list ends at its first empty group.
constexpr int kNlgMaxGroups = 9000;

// Builds the table of `type` (1, 2 or 3; other types change nothing). Type 1
// first reads the statements of g_memory into g_nlgStatements, replacing
// what an earlier type-1 build left there; types 2 and 3 use the list as the
// last type-1 build left it. g_nlgLabel shows how many statements are left
// while the build drains the host's message queue.
void ProcessNLGWeightsCore(int type);

// The memory text's lines that are not empty, in order (cut at CR and at
// LF): the statements the tables are built from.
TextList NLGStatementLines(const Text& memory);

// Two-word groups scanned from the start: "I really love you " gives
// "I really", "love you"; a last single word is a group of its own when a
// blank follows it. Returns the number of two-word groups.
int SplitNLGChunks(const Text& text, TextList& groups);

// The last two words as group 1 and the word before them as group 0 (empty
// with exactly two blanks; both empty with fewer).
void SplitNLGLastWords(const Text& text, TextList& groups);

}  // namespace zuq
