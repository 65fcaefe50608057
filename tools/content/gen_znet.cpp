// vexa_gen_znet OUTPUT WORDNET_DIR
// Writes the concept-relations file "Data\ZNet1.dat".
#include <cstdio>

#include "base/textfile.h"
#include "concepts.h"
#include "wordnet.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT WORDNET_DIR\n", argv[0]);
    return 2;
  }
  std::string error;
  vexa::content::WordNet wn;
  if (!wn.Load(argv[2], &error)) {
    std::fprintf(stderr, "vexa_gen_znet: %s (install the Debian package wordnet-base)\n", error.c_str());
    return 1;
  }
  // The relations are built in full as an argument before AtomicSave runs, and a failed WordNet
  // load has already returned, so OUTPUT is only written from a loaded database.
  if (!vexa::AtomicSave(argv[1], vexa::content::BuildConceptRelations(wn), &error)) {
    std::fprintf(stderr, "vexa_gen_znet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
