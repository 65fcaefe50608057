// The full-screen desktop view's settings, "Data\FullScreenSettings.dat":
// whether the chat text and the menu show, the menu's size and the fonts
// and colours of the companion's reply (BotFontFull, the font
// "fulloutmessage1") and the user's typed line (UserFontFull, the font
// "fullinmessage1").
#pragma once

#include <QString>

// Before the file has been read every setting is empty, 0 and False; the
// reader puts in the defaults (Arial 36, white, no styles) for absent keys.
struct FullScreenFont {
  QString Name;
  float Size = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  float ColorR = 0;
  float ColorG = 0;
  float ColorB = 0;
};

inline bool DesktopTextOn = false;
inline bool FullMenuOn = false;
inline int FullMenuSize = 0;
inline FullScreenFont BotFontFull;
inline FullScreenFont UserFontFull;

// Reads the file: keys are found anywhere in the text without regard to
// case, a value runs to the next CR LF, a switch is on when its key is
// followed by "True". A missing or unreadable file changes nothing.
void LoadFullScreenSettingsAtStart();
// The same, then the desktop texts go to their starting places: the typed
// line at (10, 10), the reply at (10, 200); the scene may move them.
void LoadFullScreenSettings();
// Applies a text already read (as the readers do).
void ApplyFullScreenSettings(const QString& text);
// The file's text: 19 lines of key and value and one empty line.
QString FullScreenSettingsText();
// Writes the file whole. False when it could not be written.
bool SaveFullScreenSettings();
