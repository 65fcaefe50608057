// The picture service's result page: the picture addresses taken out of it.
#include "engine_fuzz.h"
#include "server/fotolia.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  CollectPictureCandidates(fuzzing::Bytes(data, size), "http://127.0.0.1/search?k=cat");
  return 0;
}
