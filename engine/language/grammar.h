// Small text repairs applied around person switching and before a reply
// leaves the engine. Every routine edits one CP-1252 text in place; none reads
// or changes engine state, and the empty text always stays empty.
#pragma once

#include "core/state.h"

namespace zuq {

// The fixed table of word-pair corrections ("I are" -> "I am", "you was" ->
// "you were", ...), in order, case-sensitive. A pair's text that begins or ends
// with a letter only matches where that end stands at a word boundary, and
// only where it is wrong as it stands: "with I" -> "with me", but "Am I?",
// "so am I.", "if I were you" and "they were a team" stay. Afterwards, for
// each of ". ", "? ",
// "! ": the character after the first such mark (unless the mark starts the
// text) is raised to a capital wherever mark + that character occurs.
// Returns the fixed text as well.
Text FixGrammar(Text& text);

// "me and you" and "I and you" become "you and I" (not after a word that takes
// an object: "with me and you" stays), "I." after such a word becomes "me.",
// "you and I am" becomes "you and I are". Each step runs only when its form
// occurs as written, and then replaces it in any letter case, at word
// boundaries only.
void FixYouAndI(Text& text);

// Upper-cases the first character (no trimming first).
void CapitalizeFirstLetter(Text& text);
// Trims the text and appends "." unless it ends with "." or holds a "?".
void EnsureEndPunctuation(Text& text);
// CapitalizeFirstLetter, then EnsureEndPunctuation (nothing for an empty text).
void FinishSentence(Text& text);

// Tidies a text joined from tokens: trims it, shrinks runs of blanks to one,
// drops the blank before ",", ".", "?" and "!", and closes the blank inside
// quote marks (double quotes and free-standing apostrophes alike; an
// apostrophe between two lower-case letters or digits belongs to its word).
void JoinWords(Text& text);
// JoinWords without the quote-mark step.
void JoinWords2(Text& text);

}  // namespace zuq
