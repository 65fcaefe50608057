// The profile buttons of the Awareness window, the profile loader and the
// randomiser's temporary profile, all on the profile file.
#include "awareness/Awareness.h"
#include "awareness/ProfileFile.h"
#include "awareness/RecordText.h"
#include "common/SettingsFile.h"
#include "qt/forms.h"

using vexa::qt::Form;

namespace {

// The record's line from its "Profile=" through its CR LF; a last line
// without a CR LF runs to the end of the text.
QString WholeRecordLine(const QString& text, qsizetype head) {
  const QString line = RecordLine(text, head);
  return line.isEmpty() ? text.mid(head) : line;
}

}  // namespace

void LoadAwarenessProfile(const QString& name) {
  const QString text = ReadAwarenessProfiles();
  const qsizetype head = FindRecord(text, name);
  if (head < 0) return;
  ApplyAwarenessRecord(ReadProfileRecord(text, head, name), true);
}

void Awareness::Picture7_Click() {
  const QString name = SelectedProfile();
  if (name.isEmpty()) return;
  const QString text = ReadAwarenessProfiles();
  const qsizetype head = FindRecord(text, name);
  if (head < 0) return;
  ApplyAwarenessRecord(ReadProfileRecord(text, head, name), false, this);
}

void Awareness::Picture8_Click() {
  std::optional<QString> saved = ReadForChange(kAwarenessProfileFile);
  if (!saved) return;
  QString& text = *saved;
  const QString name = SelectedProfile();
  const qsizetype head = name.isEmpty() ? -1 : FindRecord(text, name);
  if (head >= 0) {
    const QString line = RecordLine(text, head);
    if (!line.isEmpty()) {
      // Only whole records are replaced: the old text keeps its "Profile="
      // in front, so a record whose name merely ends in this one's (Happy
      // in Very Happy) keeps its own values.
      const QString old = line.chopped(kCrLf.size());
      text.replace(old, kRecordHead + name + QLatin1Char(':') + AwarenessRecordBody(Switches()));
    }
  }
  RewriteAwarenessProfiles(text);
}

void Awareness::Picture10_Click() {
  const QString name = SelectedProfile();
  if (name.isEmpty()) return;
  delete List1->takeItem(List1->currentRow());
  std::optional<QString> saved = ReadForChange(kAwarenessProfileFile);
  if (!saved) return;
  QString& text = *saved;
  const qsizetype head = FindRecord(text, name);
  if (head < 0) return;
  text.replace(WholeRecordLine(text, head), QString());
  RewriteAwarenessProfiles(text);
}

void Awareness::SaveTempAwarenessProfile() {
  std::optional<QString> saved = ReadForChange(kAwarenessProfileFile);
  if (!saved) return;
  QString& text = *saved;
  const QString record = kRecordHead + kTempProfileName + QLatin1Char(':') + AwarenessRecordBody(Switches());
  const qsizetype head = FindRecord(text, kTempProfileName);
  if (head >= 0) {
    const QString line = RecordLine(text, head);
    if (line.isEmpty())
      text = text.left(head) + record;
    else
      text.replace(line, record + kCrLf);
  } else {
    text += record;
  }
  RewriteAwarenessProfiles(text);
}

void Awareness::RestoreTempAwarenessProfile() {
  std::optional<QString> saved = ReadForChange(kAwarenessProfileFile);
  if (!saved) return;
  QString& text = *saved;
  const qsizetype head = FindRecord(text, kTempProfileName);
  if (head < 0) return;
  ApplyAwarenessRecord(ReadProfileRecord(text, head, kTempProfileName), false, this);
  text.replace(WholeRecordLine(text, head), QString());
  RewriteAwarenessProfiles(text);
}
