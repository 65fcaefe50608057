// A text file the user reads in: cleaned as it is for a new memory, and
// built into the Markov chains of every order, then followed; the bytes as a
// personality note too.
#include <QPlainTextEdit>

#include "personality/LoadPersonality.h"
#include "personality/MarkovMod.h"
#include "personality/Text2Memory.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  const QString text = vexa::fuzzing::Text(data, size);
  CleanTextForMemory(text);
  static QPlainTextEdit* box = new QPlainTextEdit;
  for (int order : {0, 1, 2, 3}) {
    BuildMarkovChains(text, order);
    box->clear();
    GenerateMarkovText(box, order % 2 == 0);
  }
  vexa::fuzzing::WriteFile(PersonalityNoteFile(QStringLiteral("Fuzz")), data, size);
  LoadPersonalityNotes(QStringLiteral("Fuzz"));
  return 0;
}
