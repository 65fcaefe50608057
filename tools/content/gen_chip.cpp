// vexa_gen_chip CHIP VERSIONFILE WORDWEIGHTS
// Writes an emotion chip made from a personality's word weights (".dt3"):
// every "first-second weight" line, each ended by CR CR LF as the word-weights
// file stores it, after a first line end so the first entry can be found too,
// stored through the engine's chip character table. The program takes a chip
// as complete only from its full download size on, so blanks (stored form)
// fill it to that size; they hold no line end, so no entry is ever read in
// them. VERSIONFILE gets the chip's version number.
#include <cstdio>

#include "base/textfile.h"
#include "core/wordweights_pass.h"

namespace {

// The size from which the program takes a chip file as complete.
constexpr size_t kCompleteChipBytes = 57953077;
constexpr const char* kChipVersion = "1";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s CHIP VERSIONFILE WORDWEIGHTS\n", argv[0]);
    return 2;
  }
  std::string weights, error;
  if (!vexa::ReadWholeFile(argv[3], weights) || weights.empty()) {
    std::fprintf(stderr, "vexa_gen_chip: cannot read %s\n", argv[3]);
    return 1;
  }
  std::string chip = zuq::EncodeChipText("\r\n" + weights);
  const std::string blank = zuq::EncodeChipText(" ");
  if (chip.size() < kCompleteChipBytes) chip.append(kCompleteChipBytes - chip.size(), blank[0]);
  // Start-up hands the chip over without its last two characters.
  chip += zuq::EncodeChipText("\r\n");
  if (!vexa::AtomicSave(argv[1], chip, &error) ||
      !vexa::AtomicSave(argv[2], std::string(kChipVersion) + "\r\n", &error)) {
    std::fprintf(stderr, "vexa_gen_chip: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
