// Person switching: turns a sentence between the user's and the companion's
// point of view ("I", "me", "my", "mine" <-> "you", "your", "yours", with
// "am"/"are" following). Three routines, each token by token with rules of its
// own; callers combine them into fixed chains, and the order matters because
// each routine only switches the forms its own rules name.
//
// SwitchYouMeCore and SwitchPersons choose between "I" and "me" for a "you"
// from the neighbouring words and from the part-of-speech list in
// g_mobyDictionary (verbs, transitive verbs, prepositions, conjunctions,
// adjectives); SwapPronounWords swaps without looking at neighbours.
//
// All routines edit the text in place, read g_mobyDictionary only and change
// no engine value; the list must not be replaced while a call runs.
#pragma once

#include "core/state.h"

namespace zuq {

// The switch the host's "switch you and me" service starts with: keeps words
// between quote marks, turns "are you" into "am I", "was" into "were", and
// tidies "you and I" before and after.
void SwitchYouMeCore(Text& text);
// The switch the turn uses on memory statements and learned sentences: no
// quote handling, "i"/"i'm" first raised to "I"/"I'm", a leading "you" is "I".
void SwitchPersons(Text& text);
// Plain pronoun swap without neighbours ("I like you" -> "you like me").
void SwapPronounWords(Text& text);

// The whole chain of the engine interface's SwitchYouMe: SwitchYouMeCore,
// SwapPronounWords, SwitchPersons, CapitalizeFirstLetter,
// EnsureEndPunctuation, FixGrammar, on a copy ("I think you are right" gives
// "You think I am right."). Changes no engine value.
Text SwitchYouMeForInterface(Text text);
// The shorter chain of the C export SwitchYouMe: SwitchYouMeCore,
// CapitalizeFirstLetter, EnsureEndPunctuation ("You think I are right.").
Text SwitchYouMeForExport(Text text);

}  // namespace zuq
