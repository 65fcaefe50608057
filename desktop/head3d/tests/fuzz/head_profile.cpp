// A head profile (".3p1") applied, and the same bytes as a texture set
// (".tst") put on the head.
#include "head3d/HeadProfiles.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(ProfileFile(QStringLiteral("Fuzz")), data, size);
  vexa::fuzzing::WriteFile(TextureSetFile(QStringLiteral("Fuzz")), data, size);
  Load3DProfile(QStringLiteral("Fuzz"));
  LoadTextureSet(QStringLiteral("Fuzz"));
  return 0;
}
