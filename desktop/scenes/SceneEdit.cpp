/*
 * Edits scene text in memory between a read and a write of the whole file. ReadCurrentScene fills
 * the shared SceneText, the entry functions change whichever string they are handed, and
 * WriteCurrentScene stores SceneText, so an edit not written is lost at the next successful read.
 * The path is worked out from SceneName at each call: a name changed between read and write sends
 * the text to the other scene's file.
 */
#include "scenes/SceneEdit.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "scenes/SceneFile.h"
#include "state/SettingsState.h"

QString CurrentSceneFile() { return SceneFileName(SceneName); }

bool ReadCurrentScene() {
  if (CurrentSceneFile().isEmpty()) return false;
  bool read = false;
  const QString text = ReadWholeText(CurrentSceneFile(), &read);
  if (read) SceneText = text;
  return read;
}

bool WriteCurrentScene() {
  if (CurrentSceneFile().isEmpty()) return false;
  const QString crLf = QStringLiteral("\r\n");
  return SaveWholeTextOrSay(CurrentSceneFile(), SceneText.endsWith(crLf) ? SceneText : SceneText + crLf);
}

QString RemoveSceneEntry(QString& text, const QString& key) {
  const qsizetype at = text.indexOf(key, 0, Qt::CaseSensitive);
  if (at < 0) return {};
  const qsizetype end = text.indexOf(QLatin1Char(';'), at);
  if (end < 0) return {};
  const QString entry = text.mid(at, end - at);
  // The entry is returned even if this removes nothing, so a non-empty result only tells that the
  // key and a later ";" were found.
  RemoveSceneText(text, entry + QStringLiteral(";\r\n"));
  return entry;
}

void RemoveSceneText(QString& text, const QString& exact) { text.remove(exact, Qt::CaseSensitive); }

void SetSceneEntryValue(QString& text, const QString& key, const QString& value) {
  for (qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(key, at, Qt::CaseInsensitive)) {
    const qsizetype from = at + key.size();
    qsizetype to = from;
    while (to < text.size() && text[to] != QLatin1Char(';') && text[to] != QLatin1Char('\r') &&
           text[to] != QLatin1Char('\n'))
      ++to;
    text.replace(from, to - from, value);
    // Searching on behind the new value keeps a value that contains the key from matching again
    // without end. With "TS=40;" and "5", from is 3, to is 5, and the search resumes at 4.
    at = from + value.size();
  }
}

void PrependSceneEntry(QString& text, const QString& key, const QString& value) {
  text.prepend(key + value + QStringLiteral(";\r\n"));
}

QStringList DataFolderNames(const QString& folder, const QString& pattern) {
  QStringList names;
  const QDir dir(AppFile(folder));
  if (!dir.exists()) return names;
  for (const QFileInfo& f : dir.entryInfoList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    names << f.fileName().chopped(std::min<qsizetype>(4, f.fileName().size()));
  return names;
}
