// The full-screen view's settings "Data\FullScreenSettings.dat".
#include "head3d/FullScreenSettings.h"
#include "shell/tests/fuzz_app.h"

// Hands the fuzzer's bytes to the settings parser as text, with no settings file written in
// between.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  ApplyFullScreenSettings(vexa::fuzzing::Text(data, size));
  return 0;
}
