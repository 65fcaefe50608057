#include "personality/PersonalityFiles.h"

#include "personality/PersonalityState.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/ChatEngine.h"
#include "shell/EngineText.h"
#include "shell/POptions.h"
#include "shell/SettingsFile.h"
#include "shell/StartUp.h"
#include "shell/shellhelpers.h"
#include "zuqai.h"

void LoadPersonalityFiles(QString& memory) {
  memory.replace(QLatin1String("\r\n #[1]#"), QLatin1String("\r\n"));
  memory.replace(QLatin1String("\r\n\r\n\r\n"), QLatin1String("\r\n\r\n"));
  MemoryText = memory;
  vexa::qt::Form<POptions>().ShowMemorySize();

  const QString base = AppPathOrDefault() + "Personalities\\" + PersonalityName;
  const QString fallback = QStringLiteral("C:\\") + PersonalityName + ".dt2";
  if (DataFileExists(base + ".dt2")) {
    RelatedWordsText = ReadWholeText(base + ".dt2");
  } else if (DataFileExists(fallback)) {
    RelatedWordsText = ReadWholeText(fallback);
  } else {
    RelatedWordsText.clear();
    vexa::qt::MsgBox(QStringLiteral("Personaltie's DT2 File is missing!"));
  }
  WordWeightsText = ReadWholeText(base + ".dt3");

  IZUQAiEngine* engine = StartUpEngine();
  if (!engine) return;
  engine->LoadWordWeightWords(BstrArg(WordWeightsText));
  engine->LoadMatchWords(BstrArg(RelatedWordsText));
  engine->LoadZUQMemory(BstrArg(MemoryText));
}
