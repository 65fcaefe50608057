/*
 * Moves the desktop view's settings between the shared globals and their text file. Both loaders
 * go through ReadFile to ApplyFullScreenSettings, and saving writes what FullScreenSettingsText
 * builds to the same path. The key names are spelled out separately for reading and writing, so a
 * key changed on one side must be changed on the other.
 */
#include "head3d/FullScreenSettings.h"

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "head3d/DesktopScene.h"

namespace {

const QString kFile = QStringLiteral("Data\\FullScreenSettings.dat");

// The whole font is reset first, so an absent key gives the default and not the value of an
// earlier read. A number that cannot be parsed falls back the same way. With the prefix
// "BotFontFull" the size is sought as "BotFontFullSize=".
void ReadFont(const QString& text, const QString& prefix, FullScreenFont& font) {
  font = FullScreenFont{QStringLiteral("Arial"), 36, false, false, false, 1, 1, 1};
  if (auto v = SettingValue(text, prefix + "Name=")) font.Name = *v;
  if (auto v = SettingValue(text, prefix + "Size=")) font.Size = SettingSingle(*v).value_or(font.Size);
  font.Bold = SettingPresent(text, prefix + "Bold=True");
  font.Italic = SettingPresent(text, prefix + "Italic=True");
  font.Underline = SettingPresent(text, prefix + "Underline=True");
  if (auto v = SettingValue(text, prefix + "ColorR=")) font.ColorR = SettingSingle(*v).value_or(font.ColorR);
  if (auto v = SettingValue(text, prefix + "ColorG=")) font.ColorG = SettingSingle(*v).value_or(font.ColorG);
  if (auto v = SettingValue(text, prefix + "ColorB=")) font.ColorB = SettingSingle(*v).value_or(font.ColorB);
}

QString TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

void WriteFont(QString& out, const QString& prefix, const FullScreenFont& font) {
  const QString eol = QStringLiteral("\r\n");
  out += prefix + "Name=" + font.Name + eol;
  out += prefix + "Size=" + SettingNumber(font.Size) + eol;
  out += prefix + "Bold=" + TrueFalse(font.Bold) + eol;
  out += prefix + "Italic=" + TrueFalse(font.Italic) + eol;
  out += prefix + "Underline=" + TrueFalse(font.Underline) + eol;
  out += prefix + "ColorR=" + SettingNumber(font.ColorR) + eol;
  out += prefix + "ColorG=" + SettingNumber(font.ColorG) + eol;
  out += prefix + "ColorB=" + SettingNumber(font.ColorB) + eol;
}

// False means that the text could not be read and no setting was touched.
bool ReadFile() {
  bool ok = false;
  const QString text = ReadWholeText(AppPathOrDefault() + kFile, &ok);
  if (ok) ApplyFullScreenSettings(text);
  return ok;
}

}  // namespace

void ApplyFullScreenSettings(const QString& text) {
  DesktopTextOn = SettingPresent(text, QStringLiteral("DesktopTextOn=True"));
  FullMenuOn = SettingPresent(text, QStringLiteral("FullMenuOn=True"));
  FullMenuSize = 100;
  // 100 stands both for an absent key and for a value that is not a usable number.
  if (auto v = SettingValue(text, QStringLiteral("FullMenuSize="))) FullMenuSize = SettingShort(*v).value_or(100);
  ReadFont(text, QStringLiteral("BotFontFull"), BotFontFull);
  ReadFont(text, QStringLiteral("UserFontFull"), UserFontFull);
}

void LoadFullScreenSettingsAtStart() { ReadFile(); }

void LoadFullScreenSettings() {
  // The text places are reset only once the file has been read: a missing
  // file stops the reading before anything changes.
  if (!ReadFile()) return;
  // These places are not part of the settings text, so each successful load puts them back to the
  // start.
  DesktopInTextX = 10;
  DesktopInTextY = 10;
  DesktopOutTextX = 10;
  DesktopOutTextY = 200;
}

// Two fonts of 8 lines and 3 single settings make the 19 lines; the last line end adds the empty
// one.
QString FullScreenSettingsText() {
  const QString eol = QStringLiteral("\r\n");
  QString out;
  WriteFont(out, QStringLiteral("BotFontFull"), BotFontFull);
  WriteFont(out, QStringLiteral("UserFontFull"), UserFontFull);
  out += "DesktopTextOn=" + TrueFalse(DesktopTextOn) + eol;
  out += "FullMenuOn=" + TrueFalse(FullMenuOn) + eol;
  out += "FullMenuSize=" + QString::number(FullMenuSize) + eol;
  return out + eol;
}

// Saved on every change in the desktop view's options: a change that could
// not be written is told, or the user would find it gone next time.
bool SaveFullScreenSettings() { return SaveWholeTextOrSay(AppPathOrDefault() + kFile, FullScreenSettingsText()); }
