#include "awareness/SeqSaveProf.h"

#include "awareness/RecordText.h"
#include "awareness/Sequence.h"
#include "common/SettingsFile.h"
#include "qt/dialogs.h"
#include "qt/forms.h"

SeqSaveProf::SeqSaveProf()
    : NameDialog("SeqSaveProf", QStringLiteral("Save Sequence"), QStringLiteral("Name of the new sequence:")) {}

void SeqSaveProf::Picture1_Click() {
  // A ":" would end the name early when the record is read back.
  const QString name = RecordSafe(Text1->text());
  // A file that cannot be read is not replaced by the new record alone.
  const std::optional<QString> saved = ReadForChange(kAwarenessSequenceFile);
  if (!saved) return;
  const QString text = *saved + kRecordHead + name + QLatin1Char(':') + SequenceRecordFields();
  if (!SaveWholeText(kAwarenessSequenceFile, text + kCrLf)) {
    // The file stays as it was; the dialog stays open for another try.
    vexa::qt::MsgBox(QStringLiteral("The sequence could not be saved."), vexa::kMbIconError);
    return;
  }
  vexa::qt::Form<Sequence>().List3->addItem(name);
  hide();
}
