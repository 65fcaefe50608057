// The run-apps list read into its rows, then searched for a spoken phrase.
#include "conversation/LoadRunApps.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(QStringLiteral("Data\\RunApps.dat"), data, size);
  LoadRunApps();
  return 0;
}
