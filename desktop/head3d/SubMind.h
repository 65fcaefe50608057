// SubMind: the dream window. For now a window under its name and caption
// with the picture box the dream is drawn on and the text box of its line;
// its subsystem's work fills the rest in.
#pragma once

#include <QLineEdit>
#include <QResizeEvent>
#include <QWidget>

#include "qt/forms.h"
#include "shell/PictureBox.h"

class SubMind : public QWidget {
  Q_OBJECT
 public:
  SubMind() {
    setObjectName(QStringLiteral("SubMind"));
    setWindowTitle(QStringLiteral("Dream Portal"));
    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    resize(400, 300);
  }
  PictureBox* Picture1;
  QLineEdit* Text1;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Picture1->setGeometry(rect());
  }
};
