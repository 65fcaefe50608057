// Builds the part-of-speech list "Data\Mobypos.txt": one line per word, the
// word, the byte 0xD7 and its code letters, CR LF after every line, and a
// first line that names the list (a lookup needs a CR LF before the word, so
// the first line is never found anyway).
//
// The letters are those of the Moby list: N noun, p plural, V verb, t
// transitive, i intransitive, A adjective, v adverb, C conjunction,
// P preposition, ! interjection, r pronoun, D definite article,
// I indefinite article, o nominative.
#pragma once

#include <string>

#include "wordnet.h"

namespace vexa::content {

// `handList` is the text of lists/function-words.txt: lines "word codes"
// whose letters go in front of what WordNet gives, or "word =codes" which
// replace it; '#' starts a comment line.
std::string BuildPartOfSpeechList(const WordNet& wn, const std::string& handList);

}  // namespace vexa::content
