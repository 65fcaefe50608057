// The I-say/you-say list "Data\ISayYouSay.dat" read into its rows.
#include "conversation/ISay.h"
#include "qt/forms.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(QStringLiteral("Data\\ISayYouSay.dat"), data, size);
  vexa::qt::Form<ISay>().ListISays();
  return 0;
}
