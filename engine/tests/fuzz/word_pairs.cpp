// The word-pair map: a file of word pairs turned into word weights and saved.
#include "engine_fuzz.h"
#include "language/wordweight_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  ResetEngineState();
  const std::string in = fuzzing::WriteWorkFile("pairs.w3", data, size);
  const std::string out = fuzzing::WorkFolder() + "/pairs.dt3";
  ParseWordWeightMap(in.c_str(), out.c_str());
  return 0;
}
