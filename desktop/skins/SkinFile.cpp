/*
 * Looks up skin entries by plain text search and builds the paths of skin files and pictures. The
 * number readers all go through Value, so an absent key comes back as nullopt, which callers take
 * as "leave it as it is" or replace by a default, while a defective entry throws.
 */
#include "skins/SkinFile.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"

// In "Skin=Venus" and CR LF, the key "Skin=" gives start 5 and end 10, so "Venus"; an entry with
// nothing after its key gives an empty string, not nullopt.
std::optional<QString> SkinFile::Value(const QString& key) const {
  const qsizetype at = text_.indexOf(key, 0, Qt::CaseInsensitive);
  if (at < 0) return std::nullopt;
  const qsizetype start = at + key.size();
  const qsizetype end = text_.indexOf(QStringLiteral("\r\n"), start);
  if (end < 0) throw SkinEntryError("skin entry without a line end: " + key.toStdString());
  return text_.mid(start, end - start);
}

std::optional<short> SkinFile::Whole(const QString& key) const {
  const std::optional<QString> v = Value(key);
  if (!v) return std::nullopt;
  const std::optional<short> n = SettingShort(*v);
  if (!n) throw SkinEntryError("skin entry is not a whole number: " + key.toStdString());
  return n;
}

std::optional<float> SkinFile::Number(const QString& key) const {
  const std::optional<QString> v = Value(key);
  if (!v) return std::nullopt;
  const std::optional<float> n = SettingSingle(*v);
  if (!n) throw SkinEntryError("skin entry is not a number: " + key.toStdString());
  return n;
}

std::optional<float> SkinFile::Scaled(const QString& key, double windowPixels, double designPixels) const {
  const std::optional<short> n = Whole(key);
  if (!n) return std::nullopt;
  // The product is a double, so it cannot overflow a short: 15 in a 1000 pixel wide window gives
  // 18.75, left for the caller to round.
  return float(*n * windowPixels / designPixels);
}

bool SkinFile::ForceDetachWindow() const {
  // Unlike Value, this needs no CR LF after the entry.
  return text_.contains(QStringLiteral("ForceDetachWindow=True"), Qt::CaseInsensitive);
}

QString SkinFolder() {
  QString base = AppPathOrDefault();
  if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('\\');
  return base + QStringLiteral("Skins\\");
}

QString SkinPicturePath(const QString& value) { return AppFile(SkinFolder() + value); }

QString SkinFilePath(const QString& name) { return AppFile(SkinFolder() + name + QStringLiteral(".skn")); }

QStringList SkinFolderFiles() {
  QStringList files;
  const QDir dir(AppFile(SkinFolder()));
  // The order matters: ChooseSkin falls back to the first file.
  for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.skn*")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    files << f.absoluteFilePath();
  return files;
}
