#include "personality/Text2Memory.h"

#include <QRegularExpression>

#include "common/SettingsFile.h"
#include "personality/LoadPersonality.h"
#include "personality/MemoryTools.h"
#include "personality/PersonalityFiles.h"
#include "personality/ReadText.h"
#include "personality/ReplaceAll.h"
#include "personality/WordWeights.h"
#include "qt/dialogs.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "state/PersonalityState.h"

using vexa::qt::Form;
using vexa::qt::MsgBox;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBlankLine = QStringLiteral("\r\n\r\n");
const QString kThree = QStringLiteral("\r\n\r\n\r\n");

bool g_converting = false;

void Replace(QString& t, const char* find, const QString& with, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  ReplaceAll(t, QLatin1String(find), with, cs);
}

// A personality name names files of its own folder: it may hold no folder
// separator, drive mark or other character a file name cannot hold.
bool ValidPersonalityName(const QString& name) {
  static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
  const QString trimmed = name.trimmed();
  return !trimmed.isEmpty() && trimmed != QLatin1String(".") && trimmed != QLatin1String("..") &&
         !bad.match(name).hasMatch();
}

}  // namespace

QString CleanTextForMemory(QString t) {
  const QString none;
  Replace(t, "\t", none);
  Replace(t, "<table width=% cellpa", none, Qt::CaseInsensitive);
  Replace(t, "www", none);
  Replace(t, "/", none);
  Replace(t, "http", none);
  Replace(t, "...", QStringLiteral("."));
  Replace(t, ":", none);
  Replace(t, ";", none);
  Replace(t, "-", none);
  ReplaceAll(t, kCrLf, QStringLiteral(" "));
  Replace(t, "mr.", QStringLiteral("Mr "), Qt::CaseInsensitive);
  Replace(t, "ms.", QStringLiteral("Ms "), Qt::CaseInsensitive);
  Replace(t, "mrs.", QStringLiteral("Mrs "), Qt::CaseInsensitive);
  Replace(t, "etc.", QStringLiteral("etc "), Qt::CaseInsensitive);
  Replace(t, "ect.", QStringLiteral("ect "), Qt::CaseInsensitive);
  Replace(t, "dr.", QStringLiteral("Dr "), Qt::CaseInsensitive);
  Replace(t, ". ", "." + kBlankLine);
  Replace(t, "! ", "!" + kBlankLine);
  Replace(t, "? ", "?" + kBlankLine);
  Replace(t, ".", "." + kBlankLine);
  Replace(t, "?", "?" + kBlankLine);
  Replace(t, "\"", none);
  for (;;) {
    if (t.contains(QLatin1String("  ")))
      Replace(t, "  ", QStringLiteral(" "));
    else if (t.contains(QLatin1String("..")))
      Replace(t, "..", QStringLiteral("."));
    else
      break;
  }
  while (t.contains(kCrLf + " ")) ReplaceAll(t, kCrLf + " ", kCrLf);
  ReplaceAll(t, kCrLf + ".", kCrLf + " ");
  ReplaceAll(t, kThree, kBlankLine);
  ReplaceAll(t, kThree, kBlankLine);
  Replace(t, "[", none);
  Replace(t, "]", none);
  t.remove(QChar(0x2014));  // the em dash
  ReplaceAll(t, kCrLf + " ", none);
  ReplaceAll(t, kThree, kBlankLine);
  Replace(t, "<table width=% cellpa ", none, Qt::CaseInsensitive);
  return t;
}

const QString kBuildRunning =
    QStringLiteral("Word weights are being built right now. Please make the new personality when they are done.");

void TextToPersonality() {
  // One conversion at a time: the build and the walk assume they are alone.
  if (g_converting) return;
  // A conversion started from within a running build (whose events it runs
  // in) could build no word weights of its own.
  if (WordWeightsBuilding()) {
    MsgBox(kBuildRunning);
    return;
  }
  ReadText& window = Form<ReadText>();
  const QString name = window.Text4->text();
  if (!ValidPersonalityName(name)) {
    MsgBox(QStringLiteral("A personality name cannot hold \\ / : * ? \" < > | or be only dots."));
    return;
  }
  if (const QString outside = CharactersOutsideCp1252(name); !outside.isEmpty()) {
    MsgBox(NameOutsideCp1252Text(outside));
    return;
  }
  // The loaded personality's memory would be saved back over the new files
  // by the next auto-save; an existing one is replaced only on the user's
  // word.
  if (name.compare(PersonalityName, Qt::CaseInsensitive) == 0) {
    MsgBox("The personality " + name +
           " is the one in use. Please choose another name, or load another personality first.");
    return;
  }
  if (DataFileExists(PersonalitiesFolder() + name + QStringLiteral(".mem")) &&
      MsgBox("A personality named " + name + " already exists. Do you want to replace it with a new one?",
             vexa::kMbYesNo | vexa::kMbIconQuestion, QStringLiteral("Replace?")) != vexa::kIdYes)
    return;
  const QString file = vexa::qt::Dialogs().OpenFileName(
      &window, QString(), QString(), vexa::qt::QtFilterFromCommonDialog(QStringLiteral("(*.*)|*.*")));
  if (file.isEmpty()) return;
  bool read = false;
  QString working = ReadUserText(file, &read);
  if (!read) {
    MsgBox(QStringLiteral("The file ") + file + QStringLiteral(" could not be read."));
    return;
  }
  // A program or picture chosen by mistake would become a memory of byte
  // noise: no text holds a NUL character.
  if (working.contains(QChar(0))) {
    MsgBox(QStringLiteral("The file ") + file + QStringLiteral(" is not a text file."));
    return;
  }
  g_converting = true;
  struct Done {
    ~Done() { g_converting = false; }
  } done;
  QPointer<ReadText> self(&window);

  working = CleanTextForMemory(working);
  QString memory;
  qsizetype position = working.size();
  for (;;) {
    vexa::qt::DoEvents();
    const QString entry = GetPreviousMemoryEntry(working, position);
    if (entry.isEmpty()) break;
    memory += entry + kBlankLine;
  }
  const bool weighted = BuildWordWeights(working, name, self ? self->Label3 : nullptr);

  const QString base = PersonalitiesFolder() + name;
  bool saved = SaveWholeText(base + ".mem", memory + kCrLf);
  // Without the master related words the personality starts with none.
  const QString related = ReadWholeText(QStringLiteral("Data\\DT2Master.dt2"));
  saved = SaveWholeText(base + ".dt2", related + kCrLf) && saved;
  if (!saved) {
    MsgBox(QStringLiteral("The personality ") + name + QStringLiteral(" could not be saved."));
    return;
  }
  if (weighted)
    MsgBox("A new personality with the name " + name +
           " has been created. You can load it by going to Menu>Choose Personality.");
  else
    MsgBox("A new personality with the name " + name +
           " has been created without word weights, as they could not be built. You can load it by going to "
           "Menu>Choose Personality.");
  if (self) self->Text4->clear();
  Form<LoadPersonality>().FillList();
}
