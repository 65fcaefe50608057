// A mind profile (".mtd") loaded onto the mind window, and its note read.
#include "personality/MindEd.h"
#include "qt/forms.h"
#include "shell/tests/fuzz_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(MindProfileFile(QStringLiteral("Fuzz")), data, size);
  MindEd& mind = vexa::qt::Form<MindEd>();
  mind.LoadMindProfile(QStringLiteral("Fuzz"));
  mind.List2->clear();
  mind.List2->addItem(QStringLiteral("Fuzz"));
  mind.List2->setCurrentRow(0);
  mind.List2_Click();
  return 0;
}
