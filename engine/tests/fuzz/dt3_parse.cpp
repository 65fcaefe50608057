// The word-pair parse of a memory text, cut at "\n@@\n" into the memory text,
// the trivial-word text and the level (a number).
#include "engine_fuzz.h"
#include "language/dt3.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  fuzzing::WorkFolder();
  ResetEngineState();
  const std::string all = fuzzing::Bytes(data, size);
  const std::size_t a = all.find("\n@@\n");
  const std::string memory = all.substr(0, a);
  std::string trivial, levelText;
  if (a != std::string::npos) {
    const std::size_t b = all.find("\n@@\n", a + 4);
    trivial = all.substr(a + 4, b == std::string::npos ? std::string::npos : b - a - 4);
    if (b != std::string::npos) levelText = all.substr(b + 4, 6);
  }
  short level = 1;
  if (!levelText.empty()) level = static_cast<short>(std::atoi(levelText.c_str()));
  StartDT3Parse(memory, trivial, level);
  CurrentDT3ParseResult();
  return 0;
}
