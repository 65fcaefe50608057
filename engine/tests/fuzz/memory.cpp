// A personality's memory file (statements, use counters and the trailer)
// read as a personality load reads it, then into the statement list.
#include "engine_fuzz.h"
#include "server/loaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  ResetEngineState();
  const std::string mem = fuzzing::WriteWorkFile("p.mem", data, size);
  const std::string empty = fuzzing::WriteWorkFile("p.dt2", nullptr, 0);
  LoadVexaPersonality(mem, empty, empty);
  LoadMemory(g_memory);
  return 0;
}
