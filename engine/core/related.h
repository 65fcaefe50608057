// Related-word expansion: before the statement search walks the memory, each
// remaining word of the user message gets one row of g_relatedWordTable: the
// word (lower case), the words the personality's related-words text lists for
// it ("%" word "{|" w1 "|" w2 "|" ... CR LF) and simple stems of all of them.
// The search credits a statement for every related word of a row it contains.
//
// Rows 0..197 at most; a row whose column 0 is empty ends them. A row holds at
// most 200 words (its message word included); g_relatedWordCounts[row] is the
// number of used columns.
#pragma once

#include <string_view>

#include "core/state.h"

namespace zuq {

// Fills the related-word table for `message` from a copy of g_matchWords
// (g_relatedWordsText), dropping trivial words and punctuation tokens.
void ExpandRelatedWords(const Text& message);

// Joins the words of multi-word keys ("%'ice cream'{") found in `text` with
// "-", so that each stays one token; only when the text holds the word "Words".
void JoinRelatedPhrases(Text& text);

// Adds the related words of the line whose key "%" + key + "{" stands at the
// 1-based `position` of g_relatedWordsText, with their stems.
void AddRelatedLineWords(std::string_view key, int position);

// Removes every apostrophe from `word`, then appends its lower-case copy to the
// current row unless the row already holds 200 words.
void AddRelatedTableWord(Text& word);

// Adds the stems of the current row's last word ("*'s", "-ing", "-y", "-iest",
// "-est", "-ed", "-s", "-er").
void AddWordStems();

// Drops the last character of a stem ending in a doubled letter ("runn" ->
// "run"), then adds it with AddRelatedTableWord.
void AddWordStem(Text& stem);

// Replaces the first occurrence of `find` in `text` until that changes nothing.
// The replacement must not recreate `find`, or this never ends.
void ReplaceRepeated(std::string_view find, std::string_view replacement, Text& text);

}  // namespace zuq
