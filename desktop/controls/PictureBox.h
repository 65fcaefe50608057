// Picture boxes and image controls of the windows: a QLabel that shows a
// picture and reports mouse presses, moves, releases and clicks in its own
// pixel coordinates, as the windows' handlers expect them.
#pragma once

#include <QLabel>
#include <QMouseEvent>

class PictureBox : public QLabel {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr) : QLabel(parent) {}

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
};
