// The DT3 parse: mines word associations from a memory text. Every pair of
// non-trivial words of a sentence that occurs together in more sentences of
// the text than a given level is recorded, and adds two relations (each word
// related to the other) to g_dt3ParseResult in the related-words line form.
//
// The parse runs on the caller's thread and drains the host's message queue
// between sentences, so the host can show GetDT3LeftToGo and call
// StopDT3Parse while it runs. Recorded pairs, the result and the trivial list
// accumulate over the library's lifetime.
#pragma once

#include "core/state.h"

namespace zuq {

// The keyword line of the trailer that ends a memory file the engine writes.
inline constexpr char kMemoryTrailerKeyword[] = "$MEMORY DISPATCH VERSION 3.07";

// Runs a parse unless one is running, in which case the host is told so in a
// message box ("DT3 Parser already active. N left to go.").
void StartDT3Parse(const Text& memoryText, const Text& trivialText, short level);
// g_dt3ParseResult as it stands: while a parse runs its result is kept in
// pieces, and this joins them first. Readers during a parse (from the host's
// events) go through here.
const Text& CurrentDT3ParseResult();
// Makes a running parse stop after the sentence in hand. Harmless when idle.
void StopDT3Parse();
// The position in the prepared text where the sentence last mined begins;
// 0 after a stop.
int GetDT3LeftToGo();

// The steps of a parse, for the exports and for tests.
void DT3ParseRun(const Text& memoryText, const Text& trivialText, short level);
// Level 1 fills g_dt3Trivials from entry 0 with the text's lines (each ended
// by a CR; a line without a CR is not taken); other levels change nothing.
void ParseDT3Trivials(const Text& text, int level);
void DT3ParsePairs(const Text& sentence, short level);
// `pair` is "<word>=<related>": adds the relation both ways to the result.
void DT3ParseFinish(const Text& pair);
void AddParseRelation(const Text& word, const Text& related);

// The sentence walk over g_dt3ParseText, from its end towards its start: each
// call yields the sentence before the one at g_dt3Cursor2 and moves the
// cursor to its first character; an empty text when the walk is done. (The
// counting of a pair's sentences goes through an index of the same sentences
// instead of a second walk.)
Text GetPreviousDT3Sentence2();

// The lines of a text cut at CR, each further line starting two characters
// after the CR before it (CR LF line ends); a last line not ended by a CR is
// not taken. The trivial-word readers share it.
TextList LinesEndedByCr(const Text& text);

}  // namespace zuq
