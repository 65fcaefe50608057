// A personality's word weights (".dt3") taken in, then walked for a message
// as the word-weight pass does.
#include "core/wordweights_pass.h"
#include "engine_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  ResetEngineState();
  g_ww3Words = fuzzing::Bytes(data, size);
  static WeightTableSet set;
  BuildWordWeightTables(fuzzing::kMessage, set);
  return 0;
}
