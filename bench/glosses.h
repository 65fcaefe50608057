// Memory statements for the engine's benchmarks: the glosses of Debian's
// WordNet (wordnet-base), a real-sized, real-worded text.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace bench {

// The glosses of the synsets (nouns, then verbs, adjectives and adverbs), in
// file order, each ending in a full stop; fewer when the files are missing.
inline std::vector<std::string> Glosses(std::size_t count) {
  std::vector<std::string> out;
  for (const char* file : {"data.noun", "data.verb", "data.adj", "data.adv"}) {
    std::ifstream in(std::string("/usr/share/wordnet/") + file);
    std::string line;
    while (out.size() < count && std::getline(in, line)) {
      if (line.empty() || line[0] == ' ') continue;  // the licence header
      const std::size_t bar = line.find(" | ");
      if (bar == std::string::npos) continue;
      std::string gloss = line.substr(bar + 3);
      while (!gloss.empty() && gloss.back() == ' ') gloss.pop_back();
      out.push_back(gloss + ".");
    }
  }
  return out;
}

}  // namespace bench
