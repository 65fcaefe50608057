// The stored emotion chip taken in, then walked (and decoded) for a message.
#include "core/wordweights_pass.h"
#include "engine_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  ResetEngineState();
  g_emotionChip = fuzzing::Bytes(data, size);
  static WeightTableSet set;
  BuildEmotionChipTables(fuzzing::kMessage, set);
  return 0;
}
