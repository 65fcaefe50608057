// vexa_gen_mobypos OUTPUT WORDNET_DIR FUNCTION_WORDS
// Writes the part-of-speech list "Data/Mobypos.txt" of the shipped tree.
#include <cstdio>

#include "base/textfile.h"
#include "mobypos.h"
#include "wordnet.h"

// Both inputs, the WordNet folder and the function words, are read before anything is built, and
// the save comes last, so an input that cannot be read ends the run with 1 and leaves the old list
// in place. A wrong argument count ends with 2.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s OUTPUT WORDNET_DIR FUNCTION_WORDS\n", argv[0]);
    return 2;
  }
  vexa::content::WordNet wn;
  std::string error;
  if (!wn.Load(argv[2], &error)) {
    std::fprintf(stderr, "vexa_gen_mobypos: %s (install the Debian package wordnet-base)\n", error.c_str());
    return 1;
  }
  std::string hand;
  if (!vexa::ReadWholeFile(argv[3], hand)) {
    std::fprintf(stderr, "vexa_gen_mobypos: cannot read %s\n", argv[3]);
    return 1;
  }
  const std::string text = vexa::content::BuildPartOfSpeechList(wn, hand);
  if (!vexa::AtomicSave(argv[1], text, &error)) {
    std::fprintf(stderr, "vexa_gen_mobypos: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
