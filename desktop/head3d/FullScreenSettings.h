// The full-screen desktop mode's settings, "Data\FullScreenSettings.dat":
// whether the chat text and the menu show, the menu's size and the fonts of
// the companion's and the user's lines.
#pragma once

#include <QString>

struct FullScreenFont {
  QString Name = QStringLiteral("Arial");
  float Size = 36;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  float ColorR = 1;
  float ColorG = 1;
  float ColorB = 1;
};

inline bool DesktopTextOn = false;
inline bool FullMenuOn = false;
inline int FullMenuSize = 100;
inline FullScreenFont BotFontFull;
inline FullScreenFont UserFontFull;

// Reads the file whole and sets the globals above; an absent key keeps its
// default, and a missing file counts as an empty one, so every default holds.
void LoadFullScreenSettingsAtStart();
// The same from a text already read.
void ApplyFullScreenSettings(const QString& text);
