/*
 * Turns WordNet nouns into text lines that relate them to their parts, broader terms and synonyms.
 * BuildConceptRelations walks the noun index, takes a usable lemma's first sense and passes
 * related words through Concept to Entry, which appends a line or drops the word.
 */
#include "concepts.h"

#include <algorithm>

namespace vexa::content {
namespace {

// A word form as a concept: lower case, blanks for "_"; "" for one that the
// file's form cannot hold (a double quote or an opening parenthesis).
std::string Concept(const std::string& word) {
  std::string c;
  for (char ch : word) {
    if (ch == '"' || ch == '(') return {};
    c += ch == '_' ? ' ' : char(std::tolower(static_cast<unsigned char>(ch)));
  }
  return c;
}

bool PlainWord(const std::string& w) {
  // This also shuts out quotes and parentheses, so a lemma can be written without passing through
  // Concept.
  return w.size() >= 3 && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void Entry(std::string& out, const char* name, const std::string& first, const std::string& second) {
  if (second.empty() || second == first) return;
  out += "(" + std::string(name) + " \"" + first + "\" \"" + second + "\" \"f=1;i=1\")\r\n";
}

}  // namespace

std::string BuildConceptRelations(const WordNet& wn) {
  constexpr size_t kParts = 6, kBroader = 2, kSynonyms = 2;
  std::string out;
  for (const auto& [lemma, entry] : wn.Index(WnPos::Noun)) {
    if (!PlainWord(lemma) || entry.tagsenseCount <= 0 || entry.offsets.empty()) continue;
    const WnSynset* sense = wn.Find(WnPos::Noun, entry.offsets.front());
    if (!sense) continue;
    // The limit counts list positions, so a part that is not found still uses one.
    for (size_t i = 0; i < sense->partMeronyms.size() && i < kParts; ++i)
      if (const WnSynset* part = wn.Find(WnPos::Noun, sense->partMeronyms[i]); part && !part->words.empty())
        Entry(out, "PartOf", lemma, Concept(part->words.front()));
    for (size_t i = 0; i < sense->hypernyms.size() && i < kBroader; ++i)
      if (const WnSynset* broader = wn.Find(WnPos::Noun, sense->hypernyms[i]); broader && !broader->words.empty())
        Entry(out, "ConceptuallyRelatedTo", lemma, Concept(broader->words.front()));
    size_t synonyms = 0;
    for (const std::string& w : sense->words) {
      const std::string c = Concept(w);
      // Skipped words do not count towards the limit: for "car" with the words car, auto,
      // automobile, machine, the lines name auto and automobile.
      if (c.empty() || c == lemma || synonyms == kSynonyms) continue;
      Entry(out, "ConceptuallyRelatedTo", lemma, c);
      ++synonyms;
    }
  }
  return out;
}

}  // namespace vexa::content
