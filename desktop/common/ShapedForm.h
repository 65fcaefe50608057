// Shaped windows: a window's outline is cut from its background picture,
// every pixel of the key colour falling outside the window.
#pragma once

#include <QColor>
#include <QImage>

class QWidget;

// The key colour as the window designs store it: red + green * 256 + blue *
// 65536.
QColor KeyColor(int number);
// Shows `picture` as the window's background at the window's size and cuts
// the window's outline: pixels of exactly `key` are not part of the window.
// A null picture leaves the window unshaped.
void ShapeWindow(QWidget* window, const QImage& picture, const QColor& key);
