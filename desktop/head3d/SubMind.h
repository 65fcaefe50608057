// SubMind: the dream window ("Vexaland"). Its picture box is the dream's 3D
// surface and always fills the window below its menu; the text box, outside
// the visible area, holds the last raw chatter line. Closing only hides it.
#pragma once

#include <QCloseEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QWidget>

#include "common/Windows.h"
#include "controls/PictureBox.h"
#include "qt/forms.h"

class SubMind : public QWidget {
  Q_OBJECT
 public:
  SubMind() {
    setObjectName(QStringLiteral("SubMind"));
    setWindowTitle(QStringLiteral("Vexaland"));
    MenuBar = new QMenuBar(this);
    mnuMain = MenuBar->addMenu(QStringLiteral("Menu"));
    mnuOptions = mnuMain->addAction(QStringLiteral("Options"));
    mnuAbout = mnuMain->addAction(QStringLiteral("About"));
    connect(mnuOptions, &QAction::triggered, this, &SubMind::mnuOptions_Click);
    connect(mnuAbout, &QAction::triggered, this, &SubMind::mnuAbout_Click);
    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(vexa::qt::TwipsToPixelsX(20000), 0, 100, 20);
    Text1->hide();
    DesignSize(this, 7830, 4965);
  }
  QMenuBar* MenuBar;
  QMenu* mnuMain;
  QAction* mnuOptions;
  QAction* mnuAbout;
  PictureBox* Picture1;
  QLineEdit* Text1;

  void mnuOptions_Click();
  void mnuAbout_Click();

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    const int top = MenuBar->sizeHint().height();
    MenuBar->setGeometry(0, 0, width(), top);
    Picture1->setGeometry(0, top, width(), height() - top);
  }
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};
