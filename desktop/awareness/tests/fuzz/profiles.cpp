// The awareness profiles "Data\Profile.dat": every record the file names,
// read and applied as the profile list's Load does.
#include "awareness/Awareness.h"
#include "awareness/ProfileFile.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(kAwarenessProfileFile, data, size);
  const QString text = ReadAwarenessProfiles();
  const QString head = QStringLiteral("Profile=");
  int records = 0;
  for (qsizetype at = text.indexOf(head); at >= 0 && records < 20; at = text.indexOf(head, at + 1), ++records) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'), at);
    if (colon < 0) break;
    LoadAwarenessProfile(text.mid(at + head.size(), colon - at - head.size()));
  }
  return 0;
}
