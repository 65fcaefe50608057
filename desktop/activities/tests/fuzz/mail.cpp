// A mail as the POP3 server hands it over: its sender, subject and text.
#include "activities/MailMessage.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  if (auto mail = ReadMail(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
    InboxLine(*mail);
  return 0;
}
