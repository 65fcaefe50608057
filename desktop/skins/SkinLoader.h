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
