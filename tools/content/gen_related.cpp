// vexa_gen_related OUTPUT MEMORY WORDNET_DIR TRIVIAL_LIST...
// Writes a personality's related-words file (".dt2") for the words of its memory.
#include <cstdio>

#include "base/textfile.h"
#include "memorytext.h"
#include "related.h"
#include "wordnet.h"

int main(int argc, char** argv) {
  // The trivial lists are optional: with only the first three arguments, skip stays empty and no
  // word is left out on its account. A wrong call returns 2, a failed read, load or save 1.
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUTPUT MEMORY WORDNET_DIR [TRIVIAL_LIST...]\n", argv[0]);
    return 2;
  }
  std::string memory, error;
  if (!vexa::ReadWholeFile(argv[2], memory)) {
    std::fprintf(stderr, "vexa_gen_related: cannot read %s\n", argv[2]);
    return 1;
  }
  vexa::content::WordNet wn;
  if (!wn.Load(argv[3], &error)) {
    std::fprintf(stderr, "vexa_gen_related: %s (install the Debian package wordnet-base)\n", error.c_str());
    return 1;
  }
  std::set<std::string> skip;
  for (int i = 4; i < argc; ++i) {
    std::string list;
    if (!vexa::ReadWholeFile(argv[i], list)) {
      std::fprintf(stderr, "vexa_gen_related: cannot read %s\n", argv[i]);
      return 1;
    }
    // Entries are kept as spelled, while BuildRelatedWords looks up lower-cased words, so a list
    // entry with a capital letter excludes nothing.
    for (const auto& w : vexa::content::WordLines(list)) skip.insert(w);
  }
  const std::string text = vexa::content::BuildRelatedWords(wn, vexa::content::MemoryStatements(memory), skip);
  // Saving comes last, so a failure in any earlier step returns before OUTPUT is written.
  if (!vexa::AtomicSave(argv[1], text, &error)) {
    std::fprintf(stderr, "vexa_gen_related: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
