// A girl or boy profile's values as the figure loaders take them.
#include "scene3d/FigureProfiles.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  const QString text = vexa::fuzzing::Text(data, size);
  for (const char* key : {"FaceTexture=", "BodyTexture=", "HairStyle=", "HairColor=", "Name="})
    ProfileValue(text, QLatin1String(key));
  return 0;
}
