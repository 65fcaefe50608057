// A character settings file's text put back on figures that are not there.
#include "scene3d/Character3DSettings.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  ApplyCharacter3DSettingsText(vexa::fuzzing::Text(data, size));
  return 0;
}
