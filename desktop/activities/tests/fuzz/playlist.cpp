// A playlist (".mpd"): its count and the names the list shows.
#include "shell/tests/fuzz_app.h"
#include "state/MusicState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  const QString text = vexa::fuzzing::Text(data, size);
  if (const std::optional<int> count = MusicListCount(text)) MusicDisplayNames(text, *count);
  return 0;
}
