#include "related.h"

#include <algorithm>

#include "memorytext.h"

namespace vexa::content {

namespace {

bool IsPlainWord(const std::string& w) {
  if (w.empty()) return false;
  return std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& w, const char* end, size_t before) {
  const size_t n = std::char_traits<char>::length(end);
  return w.size() >= n + before && w.compare(w.size() - n, n, end) == 0;
}

// Whether the engine's expansion gives a typed word a stem of its own before
// it reads the word's line ("dogs" gives "dog"; "name" gives none): the
// same endings, with as many letters before them, as it looks for.
bool EngineStemsWord(const std::string& w) {
  return EndsWith(w, "'s", 0) || EndsWith(w, "ing", 2) || EndsWith(w, "y", 3) || EndsWith(w, "iest", 3) ||
         EndsWith(w, "est", 2) || EndsWith(w, "ed", 3) || EndsWith(w, "s", 2) || EndsWith(w, "er", 3);
}

}  // namespace

std::set<std::string> CapitalisedNames(const std::vector<std::string>& statements) {
  std::set<std::string> capitalised, lower;
  for (const std::string& s : statements) {
    bool sentenceStart = true;
    std::string word;
    auto end = [&] {
      if (word.empty()) return;
      const bool capital = word[0] >= 'A' && word[0] <= 'Z';
      if (!capital)
        lower.insert(word);
      else if (!sentenceStart)
        capitalised.insert(Lower(word));
      sentenceStart = false;
      word.clear();
    };
    for (const char c : s) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        word += c;
        continue;
      }
      end();
      if (c == '.' || c == '?' || c == '!' || c == ':' || c == '"') sentenceStart = true;
    }
    end();
  }
  std::set<std::string> names;
  for (const std::string& w : capitalised)
    if (w.size() > 2 && !lower.count(w)) names.insert(w);
  return names;
}

std::string BuildRelatedWords(const WordNet& wn, const std::vector<std::string>& statements,
                              const std::set<std::string>& skip, const RelatedOptions& options) {
  std::set<std::string> words;
  for (const std::string& s : statements) {
    for (const std::string& w : LowerWords(s)) {
      if (w.size() > 2 && !skip.count(w)) words.insert(w);
    }
  }

  const std::set<std::string> names = CapitalisedNames(statements);
  std::string out;
  for (const std::string& word : words) {
    // The parts of speech the word has, its commonest part first.
    struct Part {
      WnPos pos;
      std::string lemma;
      int weight;
    };
    std::vector<Part> partsOfWord;
    for (WnPos pos : {WnPos::Noun, WnPos::Verb, WnPos::Adj, WnPos::Adv}) {
      const auto forms = wn.BaseForms(pos, word);
      if (forms.empty()) continue;
      const auto& entry = wn.Index(pos).at(forms.front());
      partsOfWord.push_back({pos, forms.front(), entry.tagsenseCount});
    }
    std::stable_sort(partsOfWord.begin(), partsOfWord.end(),
                     [](const Part& a, const Part& b) { return a.weight > b.weight; });

    std::vector<std::string> related;
    auto add = [&](const std::string& raw) {
      const std::string r = Lower(raw);
      if (related.size() >= options.maxRelated || !IsPlainWord(r) || r == word || r.size() < 3) return;
      if (std::find(related.begin(), related.end(), r) == related.end()) related.push_back(r);
    };
    for (const Part& part : partsOfWord) add(part.lemma);
    // Sense by sense, commonest first: its synonyms and similar words, then
    // the words of its broader terms.
    for (size_t sense = 0; sense < options.sensesPerPart; ++sense) {
      for (const Part& part : partsOfWord) {
        const auto& offsets = wn.Index(part.pos).at(part.lemma).offsets;
        if (sense >= offsets.size()) continue;
        const WnSynset* syn = wn.Find(part.pos, offsets[sense]);
        if (!syn) continue;
        for (const auto& w : syn->words) add(w);
        for (auto sim : syn->similar)
          if (const WnSynset* s = wn.Find(part.pos, sim)) add(s->words.front());
        for (auto hyper : syn->hypernyms)
          if (const WnSynset* h = wn.Find(part.pos, hyper))
            for (const auto& w : h->words) add(w);
      }
    }
    if (names.count(word)) related.assign(2, word);
    if (related.empty()) continue;
    // The engine scores a row from its third word on: the typed word, then
    // its first stem or, for a word without one, the line's first word. Such
    // a line starts with the word itself, so that every related word counts
    // ("name" is found in "called" through "call").
    if (!names.count(word) && !EngineStemsWord(word)) related.insert(related.begin(), word);
    out += "%" + word + "{|";
    for (const std::string& r : related) out += r + "|";
    out += "\r\n";
  }
  // The program's saver leaves an empty last line, and the engine's relation
  // learning takes that line end off before it appends a new word's line.
  return out + "\r\n";
}

}  // namespace vexa::content
