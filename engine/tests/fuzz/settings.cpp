// The engine's keys of a settings text.
#include "engine_fuzz.h"
#include "server/loaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  ResetEngineState();
  LoadVexaSettings(fuzzing::Bytes(data, size));
  return 0;
}
