// The appointments file read into the calendar's table.
#include "activities/Calendar.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(AppointmentsFilePath(), data, size);
  Calendar::LoadAppoints();
  return 0;
}
