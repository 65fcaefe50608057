// Main3d: the 3D head window. Its picture box shows the companion's head,
// which turns with the mouse while the picture has the keyboard focus; its
// menu opens the program's other windows. Closing it gives the chat back
// to the main window and keeps the head's look as the last-run profile.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class PictureBox;
class QAction;
class QMenu;
class QMenuBar;

class Main3d : public QWidget {
  Q_OBJECT
 public:
  Main3d();

  QMenuBar* MenuBar;
  QMenu* menu3d;
  QAction* ARoom;
  QAction* MainOptions;
  QAction* Aware;
  QAction* pro;
  QAction* mnuEmotionChip;
  QAction* Pers;
  QAction* newperson;
  QAction* chatlog1;
  QAction* help;
  PictureBox* Picture1;

  void Form_Load() {}
  void Form_Resize();
  void Form_QueryUnload();
  void ARoom_Click();
  void MainOptions_Click();
  void Aware_Click();
  void pro_Click();
  void mnuEmotionChip_Click() {}
  void Pers_Click();
  void newperson_Click();
  void chatlog1_Click();
  void help_Click();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
};
