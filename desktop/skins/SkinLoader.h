// Putting a skin on show: the pictures, outlines and tint of the main, chat
// and scene windows and of the console, and the places of their controls,
// from the skin file "Skins\<name>.skn".
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QWidget;

// Applies the skin. A step that fails (a missing file, a defective entry, a
// picture that cannot be read) is skipped and the rest applied; then the
// first skin file of the folder is tried instead, and when that fails too
// the user is told that no skins were found. Never fails to the caller.
void ChooseSkin(const QString& skinRef);

// The tint of a skin picture: every colour's hue turned by amount / 100 of
// the colour circle (-100 to 100; a negative amount turns it back).
QImage TintPicture(const QImage& picture, int amount);
// The picture stretched to width x height, the cut-away colour kept exact:
// pixels of `key` stay `key`, and the others are not blended with it.
QImage StretchKeeping(const QImage& picture, int width, int height, const QColor& key);
// Shows the picture at its own size in the window's top left corner and cuts
// the window's outline: every pixel of `key` falls outside the window.
void CutWindow(QWidget* window, const QImage& picture, const QColor& key);

// A skin picture as it is shown at `hue` (0 to 100): its untinted original
// turned by that hue, and the colour cut away from it: magenta untinted,
// else the tinted picture's corner pixel (1, 1).
struct ShownSkinPicture {
  QImage picture;
  QColor key;
};
ShownSkinPicture TintedSkinPicture(const QImage& original, int hue);
// Puts a skin picture on a shaped window: the untinted `original` is kept
// with the window, so that every later hue or size starts from it rather
// than from a picture already tinted or stretched; then the window shows
// it at `hue` (stretched to the window's size when `stretch`) and is cut by
// that picture's own cut-away colour, which `key` receives.
void PutSkinPicture(QWidget& window, const QImage& original, int hue, QColor& key, bool stretch);
// The same with the original the window keeps; false when it keeps none.
bool ShowSkinPicture(QWidget& window, int hue, QColor& key, bool stretch);
// The untinted console picture; the console shows it at `hue`.
void PutConsolePicture(const QImage& original, int hue);
bool ShowConsolePicture(int hue);
