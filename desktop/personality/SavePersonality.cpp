#include "personality/SavePersonality.h"

#include "base/cp1252.h"
#include "base/textfile.h"
#include "personality/PersonalityState.h"
#include "shell/ChatEngine.h"
#include "shell/shellhelpers.h"

namespace {
bool Save(const QString& relative, const QString& text) {
  return vexa::AtomicSave(AppFile(relative).toStdString(), vexa::Utf16ToCp1252(text.toStdU16String()));
}
}  // namespace

void SavePersonality() {
  MemoryText.replace(QLatin1String("\n\n"), QLatin1String("\r\n"));
  MemoryText.replace(QLatin1String("\r\r"), QLatin1String("\r\n"));
  MemoryText.replace(QLatin1String("\r\n\r\n\r\n"), QLatin1String("\r\n\r\n"));
  const QString base = QStringLiteral("Personalities\\") + PersonalityName;
  Save(base + QStringLiteral(".mem"), MemoryText);
  QString related = EngineMatchWords();
  if (!related.isEmpty()) {
    related.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
    Save(base + QStringLiteral(".dt2"), related);
  }
}
