// The part-of-speech list taken in, then asked for words in every form its
// lookups try.
#include "core/pos.h"
#include "engine_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  ResetEngineState();
  g_mobyDictionary = fuzzing::Bytes(data, size);
  for (const char* word : {"dogs", "jumped", "like", "cats", "ice", "the", "a", "ss", "s", "ed", ""}) {
    LookupWordFlags(word);
    ExactWordFlags(word);
    IsListedWord(word);
  }
  return 0;
}
