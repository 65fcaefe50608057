/*
 * Parses a WordNet database folder into in-memory maps, one set per part of speech, and reduces
 * inflected words to their base forms. Load has to run first and fills the synset, index and
 * exception maps; the lookups then only read them. The offsets held by index entries and pointers
 * are keys into the synset map of the same part of speech, which Find resolves. BaseForms draws
 * candidates from the exception map and a suffix table, and lets the index decide which of them
 * count as words.
 */
#include "wordnet.h"

#include <fstream>
#include <sstream>

namespace vexa::content {

namespace {

// Satellite adjectives ('s') fold into Adj because they share a data file with 'a', so pointers
// between the two pass the same-file test in Load.
WnPos PosOfLetter(char c) {
  switch (c) {
    case 'v': return WnPos::Verb;
    case 'a':
    case 's': return WnPos::Adj;
    case 'r': return WnPos::Adv;
    default: return WnPos::Noun;
  }
}

// Appends to `lines` without emptying it, so a caller reusing the vector must clear it first.
// Binary mode can leave a CR at the line end, which is dropped here.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return true;
}

// "outback(a)" -> "outback": the adjective position markers are not part of the word.
std::string StripMarker(std::string w) {
  auto p = w.find('(');
  if (p != std::string::npos && !w.empty() && w.back() == ')') w.erase(p);
  return w;
}

bool EndsWith(const std::string& s, const std::string& suf) {
  return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

}  // namespace

// The names stand in the order of WnPos, which also numbers the map arrays; the two must change
// together.
const char* WnPosFileName(WnPos pos) {
  static const char* names[] = {"noun", "verb", "adj", "adv"};
  return names[int(pos)];
}

bool IsTransitiveFrame(int f) {
  switch (f) {
    case 5:
    case 8:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 24:
    case 25:
    case 26:
    case 30:
    case 31: return true;
    default: return false;
  }
}

// Stops at the first unreadable file; whatever was read before it stays in the maps.
bool WordNet::Load(const std::string& dir, std::string* error) {
  for (int p = 0; p < 4; ++p) {
    const std::string name = WnPosFileName(WnPos(p));
    std::vector<std::string> lines;
    if (!ReadLines(dir + "/data." + name, lines)) {
      if (error) *error = "cannot read " + dir + "/data." + name;
      return false;
    }
    for (const std::string& line : lines) {
      if (line.empty() || line[0] == ' ') continue;  // licence header
      // Cuts off the gloss, so only the numeric and word fields are parsed; a line without the
      // separator is kept whole.
      std::istringstream ss(line.substr(0, line.find(" | ")));
      std::uint32_t offset = 0;
      std::string lexFile, type, hex;
      ss >> offset >> lexFile >> type >> hex;
      WnSynset syn;
      syn.pos = PosOfLetter(type.empty() ? 'n' : type[0]);
      // The word count is hexadecimal ("0a" is 10 words), unlike the decimal pointer count further
      // on.
      const int wordCount = int(std::stoul(hex, nullptr, 16));
      for (int i = 0; i < wordCount; ++i) {
        std::string word, lexId;
        ss >> word >> lexId;
        syn.words.push_back(StripMarker(word));
      }
      int pointerCount = 0;
      ss >> pointerCount;
      for (int i = 0; i < pointerCount; ++i) {
        std::string symbol, target, pos, sourceTarget;
        ss >> symbol >> target >> pos >> sourceTarget;
        const std::uint32_t off = std::uint32_t(std::stoul(target));
        // An offset is unique only within its own file and is stored without a part of speech, so
        // a pointer into another file would resolve to the wrong synset.
        if (PosOfLetter(pos[0]) != syn.pos) continue;
        if (symbol == "@" || symbol == "@i")
          syn.hypernyms.push_back(off);
        else if (symbol == "&")
          syn.similar.push_back(off);
        else if (symbol == "%p")
          syn.partMeronyms.push_back(off);
      }
      if (syn.pos == WnPos::Verb) {
        int frameCount = 0;
        ss >> frameCount;
        for (int i = 0; i < frameCount; ++i) {
          std::string plus, fnum, wnum;
          ss >> plus >> fnum >> wnum;
          // The frame number is decimal, the word number hexadecimal.
          syn.frames.emplace_back(std::stoi(fnum), int(std::stoul(wnum, nullptr, 16)));
        }
      }
      synsets_[p].emplace(offset, std::move(syn));
    }

    lines.clear();
    if (!ReadLines(dir + "/index." + name, lines)) {
      if (error) *error = "cannot read " + dir + "/index." + name;
      return false;
    }
    for (const std::string& line : lines) {
      if (line.empty() || line[0] == ' ') continue;
      std::istringstream ss(line);
      std::string lemma, pos;
      int synsetCount = 0, pointerCount = 0;
      ss >> lemma >> pos >> synsetCount >> pointerCount;
      // The symbols are read only to move the stream on to the sense counts.
      for (int i = 0; i < pointerCount; ++i) {
        std::string symbol;
        ss >> symbol;
      }
      int senseCount = 0;
      WnIndexEntry entry;
      ss >> senseCount >> entry.tagsenseCount;
      for (int i = 0; i < synsetCount; ++i) {
        std::uint32_t off = 0;
        if (ss >> off) entry.offsets.push_back(off);
      }
      index_[p].emplace(lemma, std::move(entry));
    }

    lines.clear();
    if (!ReadLines(dir + "/" + name + ".exc", lines)) {
      if (error) *error = "cannot read " + dir + "/" + name + ".exc";
      return false;
    }
    // One form may have several bases, each stored as its own pair.
    for (const std::string& line : lines) {
      std::istringstream ss(line);
      std::string form, base;
      ss >> form;
      while (ss >> base) exc_[p].emplace(form, base);
    }
  }
  return true;
}

// The result points into the map, so it must not outlive this object; null means no synset has
// that offset.
const WnSynset* WordNet::Find(WnPos pos, std::uint32_t offset) const {
  const auto& m = synsets_[int(pos)];
  auto it = m.find(offset);
  return it == m.end() ? nullptr : &it->second;
}

std::vector<std::string> WordNet::BaseForms(WnPos pos, const std::string& word) const {
  static const std::vector<std::pair<std::string, std::string>> rules[4] = {
      {{"s", ""},
       {"ses", "s"},
       {"xes", "x"},
       {"zes", "z"},
       {"ches", "ch"},
       {"shes", "sh"},
       {"men", "man"},
       {"ies", "y"}},
      {{"s", ""}, {"ies", "y"}, {"es", "e"}, {"es", ""}, {"ed", "e"}, {"ed", ""}, {"ing", "e"}, {"ing", ""}},
      {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}},
      {}};
  const auto& idx = index_[int(pos)];
  std::vector<std::string> out;
  // Different rules can reach the same word: for the verb "makes", "s" gives "make" and so does
  // "es" with "e" put back. The scan keeps the first and preserves the order.
  auto add = [&](const std::string& w) {
    if (idx.count(w)) {
      for (const auto& o : out)
        if (o == w) return;
      out.push_back(w);
    }
  };
  add(word);
  auto range = exc_[int(pos)].equal_range(word);
  for (auto it = range.first; it != range.second; ++it) add(it->second);
  for (const auto& [suffix, ending] : rules[int(pos)]) {
    // The word must be longer than the suffix, so "men" itself is not turned into "man" by the
    // rule, only by an exception entry.
    if (EndsWith(word, suffix) && word.size() > suffix.size())
      add(word.substr(0, word.size() - suffix.size()) + ending);
  }
  return out;
}

}  // namespace vexa::content
