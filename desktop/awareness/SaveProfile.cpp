#include "awareness/SaveProfile.h"

#include "awareness/Awareness.h"
#include "awareness/ProfileFile.h"
#include "awareness/RecordText.h"
#include "common/SettingsFile.h"
#include "qt/dialogs.h"
#include "qt/forms.h"

SaveProfile::SaveProfile()
    : NameDialog("SaveProfile", QStringLiteral("Save Profile"), QStringLiteral("Name of the new profile:")) {}

void SaveProfile::Picture1_Click() {
  // A ":" in the name or a "," in an idea text would not read back from the
  // record; RecordSafe and the record body write ";" in their place.
  const QString name = RecordSafe(Text1->text());
  Awareness& awareness = vexa::qt::Form<Awareness>();
  // A file that cannot be read is not replaced by the new record alone.
  const std::optional<QString> saved = ReadForChange(kAwarenessProfileFile);
  if (!saved) return;
  const QString text = *saved + kRecordHead + name + QLatin1Char(':') + AwarenessRecordBody(awareness.Switches());
  if (!RewriteAwarenessProfiles(text)) {
    // The file stays as it was; the dialog stays open for another try.
    vexa::qt::MsgBox(QStringLiteral("The profile could not be saved."), vexa::kMbIconError);
    return;
  }
  awareness.List1->addItem(name);
  hide();
}
