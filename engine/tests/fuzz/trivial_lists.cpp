// The three trivial-word lists, each filled from the same text.
#include "engine_fuzz.h"
#include "server/loaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  ResetEngineState();
  const std::string text = fuzzing::Bytes(data, size);
  for (int level = 1; level <= 3; ++level) LoadTrivials(text, level);
  return 0;
}
