// A skin file (".skn") chosen and laid out over the windows.
#include "shell/tests/fuzz_app.h"
#include "skins/SkinLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(QStringLiteral("Skins\\Fuzz.skn"), data, size);
  ChooseSkin(QStringLiteral("Fuzz"));
  return 0;
}
