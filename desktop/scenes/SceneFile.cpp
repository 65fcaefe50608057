/*
 * Looks up entries in scene text and checks the names that become file paths. Keys are passed with
 * their "=", so "VM=" does not match at "VMx=".
 */
#include "scenes/SceneFile.h"

#include <QRegularExpression>

std::optional<QString> SceneValue(const QString& sceneText, const QString& key) {
  const qsizetype at = sceneText.indexOf(key, 0, Qt::CaseSensitive);
  if (at < 0) return std::nullopt;
  const qsizetype start = at + key.size();
  const qsizetype end = sceneText.indexOf(QLatin1Char(';'), start);
  if (end < 0) return std::nullopt;
  // In "TS=40;" the key "TS=" gives start 3, end 5 and so "40"; "TS=;" gives an empty text, which
  // differs from nullopt.
  return sceneText.mid(start, end - start);
}

bool SceneHas(const QString& sceneText, const QString& text) { return sceneText.contains(text, Qt::CaseSensitive); }

QString SceneFileName(const QString& name, const QString& extension) {
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return {};
  return QStringLiteral("Scenes\\") + name + extension;
}

QString SceneSoundName(const QString& name) {
  if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
      (name.size() >= 2 && name[1] == QLatin1Char(':')))
    return {};
  static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
  // Whole parts are compared: "a\..\b" is refused, "rain..wav" passes.
  for (const QString& part : name.split(separator))
    if (part == QLatin1String("..")) return {};
  return name;
}
