// A personality's related words (".dt2") loaded, then expanded for a message
// as the statement search does.
#include "core/related.h"
#include "engine_fuzz.h"
#include "server/loaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  ResetEngineState();
  LoadDT2(fuzzing::Bytes(data, size));
  ExpandRelatedWords(fuzzing::kMessage);
  return 0;
}
