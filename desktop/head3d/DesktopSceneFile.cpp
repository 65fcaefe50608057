// Reading the entries of a desktop scene file.
#include <stdexcept>

#include "common/shellhelpers.h"
#include "head3d/DesktopScene.h"

// Returns what stands between the first place key occurs and the next semicolon, so "BG=" in
// "BG=room.jpg;" gives "room.jpg". A key that is absent gives nullopt, which callers treat as an
// entry left out.
std::optional<QString> DesktopSceneValue(const QString& text, const QString& key) {
  const int at = text.indexOf(key);
  if (at < 0) return std::nullopt;
  const int from = at + key.size();
  const int end = text.indexOf(QLatin1Char(';'), from);
  if (end < 0) throw std::runtime_error(("the entry " + key + " has no closing ;").toStdString());
  return text.mid(from, end - from);
}

QString DesktopFrameFile(const QString& value, int n, QString& extension, const QString& infix) {
  // Cutting at the last "01" leaves the stem: "smile01.jpg" with n 7 gives "smile07.jpg".
  const int at = value.lastIndexOf(QStringLiteral("01"));
  if (at < 0) throw std::runtime_error(("the frame set " + value + " has no frame 01").toStdString());
  // A value naming neither type keeps the caller's extension, carried over from an earlier set.
  if (value.contains(QStringLiteral(".jpg"))) extension = QStringLiteral(".jpg");
  if (value.contains(QStringLiteral(".bmp"))) extension = QStringLiteral(".bmp");
  QString path = AppPathOrDefault();
  if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('\\');
  const QString number = n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
  return path + "Images\\" + value.left(at) + infix + number + extension;
}
