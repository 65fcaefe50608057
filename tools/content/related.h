// Builds a personality's related-words text (".dt2") for the words of its
// memory: one line per memory word, "%" + word + "{|" + each related word +
// "|", CR LF, the related words taken from WordNet (the word's base form,
// synonyms of its commonest senses, then the words of their broader terms),
// and an empty last line, as the program saves the file.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "wordnet.h"

namespace vexa::content {

struct RelatedOptions {
  size_t maxRelated = 12;    // related words per line
  size_t sensesPerPart = 2;  // commonest senses used per part of speech
};

// The words the statements write only with a capital letter, and not only
// where a sentence starts: names such as "Paris" and "London", in lower case.
std::set<std::string> CapitalisedNames(const std::vector<std::string>& statements);

// `skip` holds words that get no line (the trivial-word lists); words of two
// letters or fewer get none either. A line of a word that the engine gives no
// stem of its own starts with the word, so that its first related word is
// scored too. A name (CapitalisedNames) gets a line of
// its own word, twice, in place of WordNet's words, which come from other
// bearers of the name ("france" gives "writer", after Anatole France): a user
// types "london", the engine matches a typed word only as typed, and finds
// "London" only through a related word's capitalised form; it scores neither
// the row's message word nor the first word added after it.
std::string BuildRelatedWords(const WordNet& wn, const std::vector<std::string>& statements,
                              const std::set<std::string>& skip, const RelatedOptions& options = {});

}  // namespace vexa::content
