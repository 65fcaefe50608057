#include "head3d/FullScreenSettings.h"

#include "shell/SettingsFile.h"
#include "shell/shellhelpers.h"

namespace {

void ReadFont(const QString& text, const QString& prefix, FullScreenFont& font) {
  font = FullScreenFont{};
  if (auto v = SettingValue(text, prefix + "Name=")) font.Name = *v;
  if (auto v = SettingValue(text, prefix + "Size=")) font.Size = SettingSingle(*v).value_or(font.Size);
  font.Bold = SettingPresent(text, prefix + "Bold=True");
  font.Italic = SettingPresent(text, prefix + "Italic=True");
  font.Underline = SettingPresent(text, prefix + "Underline=True");
  if (auto v = SettingValue(text, prefix + "ColorR=")) font.ColorR = SettingSingle(*v).value_or(font.ColorR);
  if (auto v = SettingValue(text, prefix + "ColorG=")) font.ColorG = SettingSingle(*v).value_or(font.ColorG);
  if (auto v = SettingValue(text, prefix + "ColorB=")) font.ColorB = SettingSingle(*v).value_or(font.ColorB);
}

}  // namespace

void ApplyFullScreenSettings(const QString& text) {
  DesktopTextOn = SettingPresent(text, QStringLiteral("DesktopTextOn=True"));
  FullMenuOn = SettingPresent(text, QStringLiteral("FullMenuOn=True"));
  FullMenuSize = 100;
  if (auto v = SettingValue(text, QStringLiteral("FullMenuSize="))) FullMenuSize = SettingLong(*v).value_or(100);
  ReadFont(text, QStringLiteral("BotFontFull"), BotFontFull);
  ReadFont(text, QStringLiteral("UserFontFull"), UserFontFull);
}

void LoadFullScreenSettingsAtStart() {
  ApplyFullScreenSettings(ReadWholeText(AppPathOrDefault() + "\\Data\\FullScreenSettings.dat"));
}
