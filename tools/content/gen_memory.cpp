// vexa_gen_memory OUTPUT SOURCE...
// Writes the starting personality's memory (".mem") from its source texts,
// taken in the order given: every statement their lines stand for, each
// once, in printable ASCII.
#include <cstdio>
#include <set>

#include "base/textfile.h"
#include "memorytext.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT SOURCE...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> statements;
  std::set<std::string> seen;
  bool ok = true;
  for (int i = 2; i < argc; ++i) {
    std::string source, error;
    if (!vexa::ReadWholeFile(argv[i], source)) {
      std::fprintf(stderr, "vexa_gen_memory: cannot read %s\n", argv[i]);
      return 1;
    }
    const auto expanded = vexa::content::ExpandMemorySource(source, &error);
    if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
      return 1;
    }
    for (const std::string& s : expanded) {
      for (unsigned char c : s) {
        if (c < 0x20 || c >= 0x7F) {
          std::fprintf(stderr, "%s: not printable ASCII: %s\n", argv[i], s.c_str());
          ok = false;
          break;
        }
      }
      if (!seen.insert(s).second) {
        std::fprintf(stderr, "%s: twice: %s\n", argv[i], s.c_str());
        ok = false;
      }
      statements.push_back(s);
    }
  }
  if (!ok) return 1;
  std::string error;
  if (!vexa::AtomicSave(argv[1], vexa::content::MemoryFileText(statements), &error)) {
    std::fprintf(stderr, "vexa_gen_memory: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
