#include "mobypos.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace vexa::content {

namespace {

// Letters of one word, kept in the order they were added, each once.
struct Codes {
  std::string letters;
  void Add(char c) {
    if (letters.find(c) == std::string::npos) letters += c;
  }
  void Add(const std::string& s) {
    for (char c : s) Add(c);
  }
};

bool IsSingleWord(const std::string& w) {
  if (w.empty()) return false;
  for (unsigned char c : w) {
    if (c == '_' || c == ' ' || c >= 0x80) return false;
  }
  return true;
}

bool IsLowerWord(const std::string& w) {
  for (unsigned char c : w) {
    if (std::isupper(c)) return false;
  }
  return true;
}

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

bool EndsWith(const std::string& s, const std::string& suf) {
  return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

std::string RegularPlural(const std::string& w) {
  if (EndsWith(w, "s") || EndsWith(w, "x") || EndsWith(w, "z") || EndsWith(w, "ch") || EndsWith(w, "sh"))
    return w + "es";
  if (w.size() > 1 && w.back() == 'y' && !IsVowel(w[w.size() - 2])) return w.substr(0, w.size() - 1) + "ies";
  return w + "s";
}

// The regular past form: love -> loved, carry -> carried, stop -> stopped, walk -> walked.
std::string RegularPast(const std::string& w) {
  if (w.back() == 'e') return w + "d";
  if (w.size() > 1 && w.back() == 'y' && !IsVowel(w[w.size() - 2])) return w.substr(0, w.size() - 1) + "ied";
  // One syllable ending in a single vowel and a single consonant doubles it.
  int groups = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    if (IsVowel(w[i]) && (i == 0 || !IsVowel(w[i - 1]))) ++groups;
  }
  const size_t n = w.size();
  if (groups == 1 && n >= 3 && !IsVowel(w[n - 1]) && IsVowel(w[n - 2]) && !IsVowel(w[n - 3]) &&
      std::string("wxy").find(w[n - 1]) == std::string::npos)
    return w + w.back() + "ed";
  return w + "ed";
}

}  // namespace

std::string BuildPartOfSpeechList(const WordNet& wn, const std::string& handList) {
  // Per word form and part of speech, the letters WordNet gives; the parts
  // are then ordered by how often the tagged corpus saw the lemma in each.
  struct PartCodes {
    int weight = 0;
    int order = 0;  // N, V, A, v when the weights are equal
    Codes codes;
  };
  std::map<std::string, std::map<int, PartCodes>> parts;

  for (int p = 0; p < 4; ++p) {
    const WnPos pos = WnPos(p);
    for (const auto& [offset, syn] : wn.Synsets(pos)) {
      for (size_t i = 0; i < syn.words.size(); ++i) {
        const std::string& w = syn.words[i];
        if (!IsSingleWord(w)) continue;
        PartCodes& pc = parts[w][p];
        pc.order = p;
        switch (pos) {
          case WnPos::Noun: pc.codes.Add('N'); break;
          case WnPos::Adj: pc.codes.Add('A'); break;
          case WnPos::Adv: pc.codes.Add('v'); break;
          case WnPos::Verb: pc.codes.Add('V'); break;
        }
      }
    }
  }
  // Transitive and intransitive from the frames, in the order t, i.
  std::map<std::string, std::pair<bool, bool>> verbKinds;
  for (const auto& [offset, syn] : wn.Synsets(WnPos::Verb)) {
    for (size_t i = 0; i < syn.words.size(); ++i) {
      auto& kind = verbKinds[syn.words[i]];
      for (const auto& [frame, wordNum] : syn.frames) {
        if (wordNum != 0 && wordNum != int(i) + 1) continue;
        (IsTransitiveFrame(frame) ? kind.first : kind.second) = true;
      }
    }
  }
  for (auto& [word, byPos] : parts) {
    auto it = byPos.find(int(WnPos::Verb));
    if (it == byPos.end()) continue;
    const auto kind = verbKinds[word];
    if (kind.first) it->second.codes.Add('t');
    if (kind.second) it->second.codes.Add('i');
  }
  for (auto& [word, byPos] : parts) {
    std::string lower = word;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (auto& [p, pc] : byPos) {
      const auto& idx = wn.Index(WnPos(p));
      auto it = idx.find(lower);
      if (it != idx.end()) pc.weight = it->second.tagsenseCount;
    }
  }

  std::map<std::string, Codes> words;
  for (const auto& [word, byPos] : parts) {
    std::vector<const PartCodes*> ordered;
    for (const auto& [p, pc] : byPos) ordered.push_back(&pc);
    std::stable_sort(ordered.begin(), ordered.end(), [](const PartCodes* a, const PartCodes* b) {
      return a->weight != b->weight ? a->weight > b->weight : a->order < b->order;
    });
    Codes& c = words[word];
    for (const PartCodes* pc : ordered) c.Add(pc->codes.letters);
  }

  // Inflected forms: plurals of nouns and the forms of verbs, irregular ones
  // from the exception lists, regular ones by rule.
  std::map<std::string, Codes> inflected;
  std::set<std::string> irregularNoun, irregularVerb;
  for (const auto& [form, base] : wn.Exceptions(WnPos::Noun)) {
    if (!IsSingleWord(form) || form == base) continue;
    inflected[form].Add('p');
    irregularNoun.insert(base);
  }
  for (const auto& [form, base] : wn.Exceptions(WnPos::Verb)) {
    if (!IsSingleWord(form) || form == base) continue;
    inflected[form].Add('V');
    irregularVerb.insert(base);
  }
  for (const auto& [lemma, entry] : wn.Index(WnPos::Noun)) {
    if (!IsSingleWord(lemma) || !IsLowerWord(lemma) || irregularNoun.count(lemma)) continue;
    if (!words.count(lemma)) continue;  // only forms that stand lower-case in the synsets
    inflected[RegularPlural(lemma)].Add('p');
  }
  for (const auto& [lemma, entry] : wn.Index(WnPos::Verb)) {
    if (!IsSingleWord(lemma) || !IsLowerWord(lemma) || irregularVerb.count(lemma)) continue;
    if (lemma.size() < 2) continue;
    inflected[RegularPast(lemma)].Add('V');
  }
  for (const auto& [form, codes] : inflected) words[form].Add(codes.letters);

  // The hand-made lists of the closed word classes.
  std::istringstream in(handList);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string word, codes;
    if (!(ls >> word >> codes)) continue;
    Codes& c = words[word];
    if (codes[0] == '=') {
      c.letters = codes.substr(1);
    } else {
      Codes merged;
      merged.Add(codes);
      merged.Add(c.letters);
      c = merged;
    }
  }

  std::string out = "VexaDesk part-of-speech list, made from WordNet 3.0 and our own word lists\r\n";
  for (const auto& [word, codes] : words) {
    if (codes.letters.empty()) continue;
    out += word;
    out += '\xD7';
    out += codes.letters;
    out += "\r\n";
  }
  return out;
}

}  // namespace vexa::content
