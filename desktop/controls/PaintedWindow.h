// The painted backgrounds of the conversation's small windows: a gradient
// with the window's labels and button faces drawn on it at their design
// places (pixels of the design size), and the image hot-spots over the faces.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

#include <functional>

#include "controls/PictureBox.h"

// Draws on a painter whose coordinates are the design's pixels, bold labels
// in `ink` already set.
using PaintDesign = std::function<void(QPainter&)>;

QPixmap PaintedBackground(QSize size, QSize design, QColor top, QColor bottom, QColor ink, const PaintDesign& draw);
// A rounded button face with its caption in white.
void PaintButtonFace(QPainter& p, const QRectF& r, QColor face, const QString& caption);
// Names a fixed-size dialog window, gives it its caption and design size
// and returns its background picture box (Picture1), which fills it.
PictureBox* SetUpPaintedDialog(QWidget* window, const char* name, const char* caption, QSize design);
// A clickable picture box at its design place.
PictureBox* NewHotSpot(QWidget* parent, const char* name, int x, int y, int w, int h);
