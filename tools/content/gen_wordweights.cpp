// vexa_gen_wordweights OUTPUT MEMORY PAIRFILE [EXTRA]
// Writes a personality's word-weights file (".dt3"): the memory's word-pair
// map goes to PAIRFILE, and the engine's own word-weight map counts it.
// EXTRA lists further pairs, a line "first-second count" each ("#" starts a
// comment line), which join the map that many times.
#include <cstdio>

#include "base/textfile.h"
#include "language/wordweight_map.h"
#include "memorytext.h"
#include "wordpairs.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s OUTPUT MEMORY PAIRFILE [EXTRA]\n", argv[0]);
    return 2;
  }
  std::string memory, error;
  if (!vexa::ReadWholeFile(argv[2], memory)) {
    std::fprintf(stderr, "vexa_gen_wordweights: cannot read %s\n", argv[2]);
    return 1;
  }
  std::string pairs = vexa::content::BuildWordPairMap(vexa::content::MemoryStatements(memory));
  if (argc == 5) {
    std::string extra;
    if (!vexa::ReadWholeFile(argv[4], extra)) {
      std::fprintf(stderr, "vexa_gen_wordweights: cannot read %s\n", argv[4]);
      return 1;
    }
    if (!vexa::content::AddCountedPairs(extra, pairs, &error)) {
      std::fprintf(stderr, "%s: %s\n", argv[4], error.c_str());
      return 1;
    }
  }
  if (!vexa::AtomicSave(argv[3], pairs, &error)) {
    std::fprintf(stderr, "vexa_gen_wordweights: %s\n", error.c_str());
    return 1;
  }
  const bool parsed = zuq::ParseWordWeightMap(argv[3], argv[1], &error);
  std::remove(argv[3]);  // the pair map has served once the weights are counted
  if (!parsed) {
    std::fprintf(stderr, "vexa_gen_wordweights: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
