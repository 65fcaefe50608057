// Done: the small confirmation window of the reply editor; its message is its
// picture, and a click anywhere hides it.
#pragma once

#include <QPixmap>
#include <QWidget>

class Done : public QWidget {
  Q_OBJECT
 public:
  Done();

  void Form_Load();
  void Form_Click();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QPixmap picture_;  // its message
};
