// Part-of-speech lookups in the word list held in g_mobyDictionary: one line
// per word, "word" + 0xD7 + code letters + CR LF. A word is listed when the
// text holds CR LF + word + 0xD7; the last such line wins, so the first line of
// the text (no CR LF in front) is never found, and an entry on a last line
// without CR LF yields no codes.
//
// Lookups go through an index of the current text, built on first use and
// rebuilt whenever g_mobyDictionary has a new version.
#pragma once

#include "core/state.h"

namespace zuq {

// The code letters of the word ("Vti"), trying the listed forms of words that
// end in "ed" and "s"; empty when not listed.
Text LookupWordFlags(const Text& word);
// The listed form of a word ending in "ed": the word, stem + "e", or stem.
Text StemEdLookup(const Text& word);
// The listed form of a word ending in "s": stem, the word, or stem less one + "ss".
Text StemSLookup(const Text& word);

// The codes of exactly this word, without trying other forms; empty when the
// word is not listed or its line has no CR LF after it.
Text ExactWordFlags(const Text& word);
// True when CR LF + word + 0xD7 stands in the text.
bool IsListedWord(const Text& word);

}  // namespace zuq
