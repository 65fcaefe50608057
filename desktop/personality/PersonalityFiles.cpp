/*
 * Builds the paths of a personality's files and replaces the loaded personality with the one
 * PersonalityName names. The load has two phases: all side files are first read into local
 * variables, and only when none of them failed are the shared texts, the options window, the
 * generator window and the engine changed. After the first phase there is no refusal any more. The
 * caller must set PersonalityName beforehand, since each path is derived from it.
 */
#include "personality/PersonalityFiles.h"

#include <algorithm>
#include <optional>

#include "common/ChatEngine.h"
#include "common/EngineText.h"
#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "personality/InterestAlgy.h"
#include "personality/RADEzu.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/POptions.h"
#include "state/PersonalityState.h"
#include "zuqai.h"

namespace {

const QLatin1String kCrLf("\r\n");
const QLatin1String kBlankLine("\r\n\r\n");
const QLatin1String kThreeLineEnds("\r\n\r\n\r\n");

// Reads a file that exists; false when it exists but cannot be read.
bool ReadExisting(const QString& path, QString& into) {
  bool ok = false;
  QString text = ReadWholeText(path, &ok);
  if (!ok) return false;
  // The caller's text is written only after a good read, so a failure leaves it as it was.
  into = text;
  return true;
}

// Cuts every line break after the last character that is not one and puts
// one blank line there, unless that character is the text's first or there
// is none.
void EndWithOneBlankLine(QString& text) {
  // For "Hi." with three line ends behind it (9 characters) the search stops at index 2, the text
  // is cut to 3 characters, and the blank line makes it 7.
  qsizetype last = text.size() - 1;
  while (last >= 0 && (text[last] == QLatin1Char('\r') || text[last] == QLatin1Char('\n'))) --last;
  if (last <= 0) return;
  text.truncate(last + 1);
  text += kBlankLine;
}

}  // namespace

QString PersonalitiesFolder() {
  QString base = AppPathOrDefault();
  if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('\\');
  return base + QStringLiteral("Personalities\\");
}

QString PersonalityFile(const QString& extension) { return PersonalitiesFolder() + PersonalityName + extension; }

bool LoadPersonalityFiles(QString& memory) {
  // Every side file is read before anything changes: one that exists but
  // cannot be read leaves the loaded personality whole, rather than half of
  // it switched (the next auto-save would then write one personality's
  // memory into another's files).
  std::optional<QString> relatedWords, wordWeights;
  QString tables[3];
  bool anyTable = false;
  QString failed;
  // Records the path that failed. The later reads run only while it is empty, so the message names
  // the first file that could not be read.
  const auto read = [&failed](const QString& path, QString& into) {
    if (!ReadExisting(path, into)) failed = path;
    return failed.isEmpty();
  };
  const QString dt2 = PersonalityFile(QStringLiteral(".dt2"));
  const QString dt2AtRoot = QStringLiteral("C:\\") + PersonalityName + QStringLiteral(".dt2");
  const QString dt3 = PersonalityFile(QStringLiteral(".dt3"));
  bool dt2Missing = false;
  if (DataFileExists(dt2)) {
    read(dt2, relatedWords.emplace());
  } else if (DataFileExists(dt2AtRoot)) {
    read(dt2AtRoot, relatedWords.emplace());
  } else {
    dt2Missing = true;
  }
  if (failed.isEmpty() && DataFileExists(dt3)) read(dt3, wordWeights.emplace());
  // Index 0 to 2 stands for ".lg1" to ".lg3". A missing table stays "" and so clears the previous
  // personality's table below, unlike the optional texts above, which are then left alone.
  for (int i = 0; i < 3 && failed.isEmpty(); ++i) {
    const QString path = PersonalityFile(QStringLiteral(".lg%1").arg(i + 1));
    if (!DataFileExists(path)) continue;
    anyTable = true;
    read(path, tables[i]);
  }
  if (!failed.isEmpty()) {
    // Either kind of separator may come last in the path, so the later one counts. With none, both
    // searches give -1 and the whole text is taken as the file name.
    const qsizetype cut = std::max(failed.lastIndexOf(QLatin1Char('\\')), failed.lastIndexOf(QLatin1Char('/')));
    const QString file = failed.mid(cut + 1);
    vexa::qt::MsgBox("The personality " + PersonalityName + " was not loaded: its file " + file + " could not be read.",
                     vexa::kMbIconWarning);
    return false;
  }

  memory.replace(kCrLf + QLatin1String(" #[1]#"), kCrLf);
  // The replacement does not look again at what it has just written: six line ends in a row come
  // out as four.
  memory.replace(kThreeLineEnds, kBlankLine);
  // The division drops the rest, so 12,345 characters are shown as 12.
  vexa::qt::Form<POptions>().ShowMemoryThousands(memory.size() / 1000);
  if (relatedWords) RelatedWordsText = *relatedWords;
  if (dt2Missing) vexa::qt::MsgBox(QStringLiteral("Personaltie's DT2 File is missing!"));

  IZUQAiEngine* engine = ChatEngine();
  if (wordWeights) {
    WordWeightsText = *wordWeights;
    if (engine) engine->LoadWordWeightWords(BstrArg(WordWeightsText));
  }

  NLGTable1Text = tables[0];
  NLGTable2Text = tables[1];
  NLGTable3Text = tables[2];
  RADEzu& generator = vexa::qt::Form<RADEzu>();
  generator.Label3->setText(anyTable ? QStringLiteral("RAD Ezu has been processed for this personality. Reprocess?")
                                     : QStringLiteral("Next Step: RAD Ezu needs to be processed."));
  // Both lists are read from the ".lgs" and ".lgq" files that belong to PersonalityName, so the
  // window shows the new personality's sentences.
  generator.ListNLGSentences1();
  generator.ListNLGSentences2();

  if (engine) engine->LoadMatchWords(BstrArg(RelatedWordsText));
  LoadInterests();

  // The trailer must go before the text is kept and handed to the engine, or it would be taken for
  // part of the memory.
  memory.replace(QLatin1String("$MEMORY DISPATCH VERSION 3.07\r\n"), QString());
  MemoryText = memory;
  UnreadMemoryFile.clear();
  if (engine) engine->LoadZUQMemory(BstrArg(memory));
  if (MemoryText.isEmpty()) return true;
  // The tidying works on MemoryText alone; the engine has already received the text as it was
  // before these steps. An empty memory returns earlier and gets no blank line.
  MemoryText.replace(kThreeLineEnds, kBlankLine);
  MemoryText.replace(QLatin1String(" \r\n\r\n"), kBlankLine);
  EndWithOneBlankLine(MemoryText);
  return true;
}
