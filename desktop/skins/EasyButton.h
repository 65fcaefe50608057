// The picture button of the magic balls. The skin engine's own control takes
// its place; until then it is a picture that reports clicks.
#pragma once

#include <QBitmap>
#include <QImage>
#include <QPixmap>

#include <cmath>

#include "shell/PictureBox.h"

class EasyButton : public PictureBox {
  Q_OBJECT
 public:
  using PictureBox::PictureBox;

  // The place on the parent in single-precision pixels, as the movers keep
  // it; the widget stands at the nearest whole pixel. A move made by other
  // means (a rescale) is taken as the new place.
  float Left() const { return int(std::lround(left_)) == x() ? left_ : float(x()); }
  float Top() const { return int(std::lround(top_)) == y() ? top_ : float(y()); }
  void SetLeft(float v) { SetPlace(v, Top()); }
  void SetTop(float v) { SetPlace(Left(), v); }
  void SetPlace(float left, float top) {
    left_ = left;
    top_ = top;
    move(int(std::lround(left)), int(std::lround(top)));
  }

  // A picture is a strip of four equal bands from top to bottom: normal,
  // hover, pressed and the hit mask (black inside). The button takes the
  // size of one band, draws the first and is shaped by the fourth. A null
  // picture returns the button to plain frame drawing.
  void SetPicture(const QImage& strip) {
    if (strip.isNull() || strip.height() < 4) {
      clear();
      clearMask();
      setFrameShape(QFrame::Box);
      return;
    }
    const int band = strip.height() / 4;
    setFrameShape(QFrame::NoFrame);
    resize(strip.width(), band);
    setPixmap(QPixmap::fromImage(strip.copy(0, 0, strip.width(), band)));
    const QImage hit = strip.copy(0, 3 * band, strip.width(), band).convertToFormat(QImage::Format_RGB32);
    const QImage inside = hit.createMaskFromColor(qRgb(0, 0, 0), Qt::MaskOutColor);
    bool anyInside = false;
    for (int y = 0; y < hit.height() && !anyInside; ++y)
      for (int x = 0; x < hit.width() && !anyInside; ++x) anyInside = (hit.pixel(x, y) & 0xFFFFFF) == 0;
    // A band with no black at all would hide the whole button: no shape then.
    if (anyInside) setMask(QBitmap::fromImage(inside));
    else clearMask();
  }

 private:
  float left_ = 0;
  float top_ = 0;
};
