// Builds the concept-relations file "Data\ZNet1.dat" from WordNet: for the
// commonest sense of every common noun, its parts ("PartOf", the whole
// first) and its broader terms and synonyms ("ConceptuallyRelatedTo"), one
// entry a line: (Name "first" "second" "f=1;i=1") and CR LF.
#pragma once

#include <string>

#include "wordnet.h"

namespace vexa::content {

std::string BuildConceptRelations(const WordNet& wn);

}  // namespace vexa::content
