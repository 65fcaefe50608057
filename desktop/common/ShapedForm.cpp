/*
 * Uses one pixmap, made at the widget's size, as both the background brush and the source of the
 * mask, so the outline lines up with the image.
 */
#include "common/ShapedForm.h"

#include <QBitmap>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

QColor KeyColor(int number) { return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF); }

void ShapeWindow(QWidget* window, const QImage& picture, const QColor& key) {
  if (picture.isNull()) {
    // Only the mask goes; a background brush from an earlier call stays in the palette.
    window->clearMask();
    return;
  }
  // Scaled without smoothing, so the key colour stays exact at the edges.
  const QPixmap pixmap = QPixmap::fromImage(
      picture.size() == window->size() ? picture
                                       : picture.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
  QPalette p = window->palette();
  p.setBrush(QPalette::Window, pixmap);
  window->setPalette(p);
  window->setAutoFillBackground(true);
  window->setMask(pixmap.createMaskFromColor(key, Qt::MaskInColor));
}
