// The spelling list "Data\Spellchecker.dat" read into its pairs, then used
// on a typed line.
#include "conversation/Spellchecker.h"
#include "qt/forms.h"
#include "shell/tests/fuzz_app.h"
#include "state/ConversationState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(QStringLiteral("Data\\Spellchecker.dat"), data, size);
  vexa::qt::Form<Spellchecker>().ListSpellCheker();
  return 0;
}
