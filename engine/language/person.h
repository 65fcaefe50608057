// Person switching: turns a sentence between the user's and the companion's
// point of view. A statement keeps its facts and changes its persons ("I",
// "me", "my", "mine", "myself" <-> "you", "your", "yours", "yourself", the
// contractions "I'm" <-> "you're" and so on), and the verbs follow their new
// subject ("I am" <-> "you are", "I was" <-> "you were", "am I" <-> "are
// you"). A question keeps its persons: asked by the other side it asks the
// same. So does a request, a sentence with a clause that opens with a verb's
// plain form ("Tell me a joke.", "Vexa, help me."): made by the other side
// it asks the same of the one who listens. "thank you", "bless you", "nice to meet you" and a leading "see you"
// address whoever listens and stay. In both, the name of the one spoken to
// changes over: the companion's name (g_botName) becomes the user's
// (g_usersName) and back, or goes while the user's name is not known. Words
// between double quotes are someone's own words and stay.
//
// Whether a "you" is "I" or "me" comes from the words around it: "you are",
// "do you", "when you go" make it the subject, "to you", "love you", "you." the
// object; the part-of-speech list in g_mobyDictionary decides what the word
// lists do not. A switch done twice gives the sentence back, so the fixed
// chains below (two or three switches in a row) come out as none or one.
//
// All routines edit the text in place, read g_mobyDictionary and the two
// names only and change no engine value; the list must not be replaced while
// a call runs.
#pragma once

#include "core/state.h"

namespace zuq {

// The switch the host's "switch you and me" service starts with; it tidies
// "you and I" before and after.
void SwitchYouMeCore(Text& text);
// The switch the turn uses on memory statements and learned sentences.
void SwitchPersons(Text& text);
// The same switch with room for longer texts ("I like you" -> "you like me").
void SwapPronounWords(Text& text);

// The whole chain of the engine interface's SwitchYouMe: SwitchYouMeCore,
// SwapPronounWords, SwitchPersons, CapitalizeFirstLetter,
// EnsureEndPunctuation, FixGrammar, on a copy ("I think you are right" gives
// "You think I am right."): one switch. Changes no engine value.
Text SwitchYouMeForInterface(Text text);
// The shorter chain of the C export SwitchYouMe: SwitchYouMeCore,
// CapitalizeFirstLetter, EnsureEndPunctuation ("You think I am right.").
Text SwitchYouMeForExport(Text text);

}  // namespace zuq
