/*
 * Writes the two texts of the personality in use, memory first, after replacing RelatedWordsText
 * with the engine's copy, so a change the engine never received is lost here.
 */
#include "personality/SavePersonality.h"

#include "common/ChatEngine.h"
#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "personality/PersonalityFiles.h"
#include "state/PersonalityState.h"

void SavePersonality() {
  RelatedWordsText = EngineMatchWords();
  MemoryText.replace(QLatin1String("\n\n"), QLatin1String("\r\n"));
  MemoryText.replace(QLatin1String("\r\r"), QLatin1String("\r\n"));
  MemoryText.replace(QLatin1String("\r\n\r\n\r\n"), QLatin1String("\r\n\r\n"));
  const QString memoryFile = PersonalityFile(QStringLiteral(".mem"));
  // Memory is not written over the file named in UnreadMemoryFile; the related words are still
  // saved.
  if (UnreadMemoryFile.isEmpty() || AppFile(memoryFile) != AppFile(UnreadMemoryFile))
    SaveWholeTextOrSay(memoryFile, MemoryText + QLatin1String("\r\n"));
  if (!RelatedWordsText.isEmpty()) {
    RelatedWordsText.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
    SaveWholeTextOrSay(PersonalityFile(QStringLiteral(".dt2")), RelatedWordsText + QLatin1String("\r\n"));
  }
}
