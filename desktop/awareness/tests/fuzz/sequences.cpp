// The awareness sequences "Data\Profile3.dat": each sequence it names loaded
// onto the sequence window.
#include "awareness/Sequence.h"
#include "common/SettingsFile.h"
#include "qt/forms.h"
#include "shell/tests/fuzz_app.h"

// Stores the input as the sequence file and loads up to ten of the records found in it. The search
// moves on by one character, so a head inside another record's fields is tried too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  vexa::fuzzing::WriteFile(kAwarenessSequenceFile, data, size);
  const QString text = ReadWholeText(kAwarenessSequenceFile);
  Sequence& window = vexa::qt::Form<Sequence>();
  const QString head = QStringLiteral("Profile=");
  int records = 0;
  for (qsizetype at = text.indexOf(head); at >= 0 && records < 10; at = text.indexOf(head, at + 1), ++records) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'), at);
    if (colon < 0) break;
    // Image1_Click takes its name from the selected row and reads the file again itself, so one
    // selected item is all it needs.
    window.List3->clear();
    window.List3->addItem(text.mid(at + head.size(), colon - at - head.size()));
    window.List3->setCurrentRow(0);
    window.Image1_Click();
  }
  return 0;
}
