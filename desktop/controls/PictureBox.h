// Picture boxes and image controls of the windows: a QLabel that shows a
// picture and reports mouse presses, moves, releases and clicks in its own
// pixel coordinates, as the windows' handlers expect them.
#pragma once

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

class PictureBox : public QLabel {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr) : QLabel(parent) {}

  // Shows `picture`, which is the picture `base` (its cache key) but within
  // `area`. When the box shows the last picture given so over the same
  // base, unscaled, only what the two pictures change is painted again: the
  // frames of a scene-wide animation differ in a few sparkles, and painting
  // the whole scene for each of them cost more than all else the idle
  // companion did.
  void ShowOver(const QPixmap& picture, qint64 base, const QRect& area) {
    const bool partial = base == base_ && pixmap().cacheKey() == shown_ && !hasScaledContents() &&
                         picture.devicePixelRatio() == 1 && layoutDirection() == Qt::LeftToRight &&
                         QGuiApplication::layoutDirection() == Qt::LeftToRight && updatesEnabled();
    const QRect changed = area | area_;
    base_ = base;
    area_ = area;
    // The label paints all of itself for a new picture: held off, the box
    // paints the changed part alone, where the label places the picture.
    if (partial) setAttribute(Qt::WA_UpdatesDisabled, true);
    setPixmap(picture);
    shown_ = pixmap().cacheKey();
    if (!partial) return;
    setAttribute(Qt::WA_UpdatesDisabled, false);
    const int m = margin();
    const QRect placed =
        QStyle::alignedRect(Qt::LeftToRight, alignment(), picture.size(), contentsRect().adjusted(m, m, -m, -m));
    if (!changed.isEmpty()) update(changed.translated(placed.topLeft()));
  }

 signals:
  void MouseDown(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
  void MouseMove(Qt::MouseButtons held, int x, int y);
  void MouseUp(Qt::MouseButton button, int x, int y);
  void Click();

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    pressed_ = true;
    emit MouseDown(e->button(), e->buttons(), p.x(), p.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    emit MouseMove(e->buttons(), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    emit MouseUp(e->button(), p.x(), p.y());
    if (pressed_ && rect().contains(p)) emit Click();
    pressed_ = false;
  }

 private:
  bool pressed_ = false;
  // What ShowOver showed last: its base, its area and the picture's key.
  qint64 base_ = 0, shown_ = 0;
  QRect area_;
};
