// vexa_gen_firstrun TREE
// Writes the files of the shipped tree TREE that the program's own windows
// write, so the features that read them work on a first run:
//   Personalities/<personality>.wfq  the word frequencies of the shipped
//       memory, counted by the Personality Analyzer's own procedure;
//   Data/Default.mtd  the mind profile "Default" with the relevance values
//       and scoring switches of the shipped settings, written in the form
//       the MindTweak window saves.
// TREE must already hold the settings, the trivial-word lists and the memory.
#include <QApplication>

#include <cstdio>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "personality/MindEd.h"
#include "personality/wordfreq.h"
#include "qt/forms.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"

namespace {

bool Read(const QString& name, QString& into) {
  bool ok = false;
  into = ReadWholeText(name, &ok);
  if (!ok) std::fprintf(stderr, "vexa_gen_firstrun: cannot read %s\n", qPrintable(AppFile(name)));
  return ok;
}

short Value(const QString& settings, const char* key) {
  const auto v = SettingValue(settings, QLatin1String(key));
  return v ? SettingShort(*v).value_or(0) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TREE\n", argv[0]);
    return 2;
  }
  AppPath = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');

  QString settings;
  if (!Read(QStringLiteral("Data\\Settings.dat"), settings) ||
      !Read(QStringLiteral("Data\\TrivialWords.dat"), TrivialWordsText1) ||
      !Read(QStringLiteral("Data\\TrivialWords2.dat"), TrivialWordsText2) ||
      !Read(QStringLiteral("Data\\TrivialWords3.dat"), TrivialWordsText3))
    return 1;
  PersonalityName = SettingValue(settings, QStringLiteral("Personality=")).value_or(QStringLiteral("Vexa"));
  // The memory as the personality loader holds it: without its trailer line.
  if (!Read(QStringLiteral("Personalities\\") + PersonalityName + QStringLiteral(".mem"), MemoryText)) return 1;
  MemoryText.remove(QStringLiteral("$MEMORY DISPATCH VERSION 3.07\r\n"));
  vexa::qt::Form<wordfreq>().SortByFreq();
  if (!DataFileExists(QStringLiteral("Personalities\\") + PersonalityName + QStringLiteral(".wfq"))) {
    std::fprintf(stderr, "vexa_gen_firstrun: the word frequencies were not written\n");
    return 1;
  }

  MinRelevance = Value(settings, "MinRelevance=");
  SameWordLevel = Value(settings, "SameWordValue=");
  RelatedWordLevel = Value(settings, "MatchWordValue=");
  const std::pair<bool*, const char*> switches[] = {
      {&HardMatchOn, "HardMatch=True"},     {&OnTopicOn, "OnTopic=True"},         {&RelatedOn, "Related=True"},
      {&WordWeightsOn, "WordWeights=True"}, {&EmotionChipOn, "EmotionChip=True"}, {&ZNetOn, "ZNetOn=True"},
      {&InterestOn, "InterestOn=True"}};
  for (const auto& [on, key] : switches) *on = SettingPresent(settings, QLatin1String(key));
  const QString name = QStringLiteral("Default");
  const QString note = QStringLiteral("The values Vexa starts with.");
  if (!SaveWholeText(MindProfileFile(name), MindProfileRecord(name) + name + QStringLiteral("NoteBegin--") + note +
                                                QStringLiteral("--") + name + QStringLiteral("NoteEnd\r\n"))) {
    std::fprintf(stderr, "vexa_gen_firstrun: cannot write %s\n", qPrintable(AppFile(MindProfileFile(name))));
    return 1;
  }
  return 0;
}
