// A skin file (".skn") chosen and laid out over the windows.
#include "skins/SkinLoader.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(QStringLiteral("Skins\\Fuzz.skn"), data, size);
  ChooseSkin(QStringLiteral("Fuzz"));
  return 0;
}
