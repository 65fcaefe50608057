// The settings file "Data\Settings.dat" applied as the start does.
#include "app/StartUp.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  ApplySettingsKeys(vexa::fuzzing::Text(data, size));
  return 0;
}
