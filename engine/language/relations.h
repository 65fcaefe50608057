// Learning while talking: word relations into the related-words text and user
// sentences into the memory text.
//
// Related-words text (g_matchWords): one line per word,
//   "%" word "{|" related "|" related "|" ... CR LF
// words in lower case, a word of several parts wrapped in apostrophes
// ("%'ice cream'{|...|"). A new word's line goes at the end of the text.
//
// Memory text (g_memory): statements separated by CR LF CR LF. A learned
// sentence goes in front ("Long" memory priority) or at the end ("Short"),
// followed by CR LF CR LF, after any earlier copy of it has been taken out.
//
// Neither routine takes a lock: callers must not run them while another
// thread reads or changes the same text.
#pragma once

#include "core/state.h"

namespace zuq {

// The separator between two memory statements.
inline constexpr std::string_view kMemorySeparator = "\r\n\r\n";

// Records that `related` relates to `word` in g_matchWords. Both are cleaned
// the same way first: a text whose first and last characters are both outside
// a-z (a quoted or bracketed word) loses them, then it is lower-cased, then a
// text holding a blank is wrapped in apostrophes. A pair already on the word's
// line changes nothing; a word whose line is the last one and lacks its CR LF
// is left alone.
void AddRelation(Text word, Text related);

// The same learning step on any related-words text (the word-pair parse keeps
// a result text of its own).
void AddRelationTo(Text& matchWords, Text word, Text related);
// A word as the related-words text stores it: marks around it dropped, lower
// case, a phrase wrapped in apostrophes.
Text CleanRelationWord(Text text);

// Adds a sentence to g_memory by g_memoryType: "Long" puts it in front, "Short"
// at the end; any other priority, a sentence of 3 characters or fewer, or one
// without a letter or digit, adds nothing. Every earlier copy standing between two line ends is removed first.
// The search's statement list is not rebuilt.
void AddSentenceToMemoryCore(Text sentence);

// For tests: whether learning's count of the memory text's lines, where it is
// kept for the text as it stands, agrees with a count made afresh.
bool MemoryLinesMatchText();

}  // namespace zuq
