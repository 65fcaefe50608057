#include "personality/SavePersonality.h"

#include "personality/PersonalityFiles.h"
#include "personality/PersonalityState.h"
#include "shell/ChatEngine.h"
#include "shell/SettingsFile.h"

void SavePersonality() {
  RelatedWordsText = EngineMatchWords();
  MemoryText.replace(QLatin1String("\n\n"), QLatin1String("\r\n"));
  MemoryText.replace(QLatin1String("\r\r"), QLatin1String("\r\n"));
  MemoryText.replace(QLatin1String("\r\n\r\n\r\n"), QLatin1String("\r\n\r\n"));
  SaveWholeTextOrSay(PersonalityFile(QStringLiteral(".mem")), MemoryText + QLatin1String("\r\n"));
  if (!RelatedWordsText.isEmpty()) {
    RelatedWordsText.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
    SaveWholeTextOrSay(PersonalityFile(QStringLiteral(".dt2")), RelatedWordsText + QLatin1String("\r\n"));
  }
}
