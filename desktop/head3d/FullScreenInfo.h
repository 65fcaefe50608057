// FullScreenInfo: what the full-screen view's controls are, shown before
// the view starts from the main menu unless the user chose not to see it
// again; its OK button starts the view.
#pragma once

#include <QCheckBox>
#include <QWidget>

#include "controls/PictureBox.h"

class FullScreenInfo : public QWidget {
  Q_OBJECT
 public:
  FullScreenInfo();

  QCheckBox* Check1;     // do not show this window again
  PictureBox* Image1;    // "OK"
  PictureBox* Picture1;  // hidden, unused

  void Form_Load();
  void Check1_Click();
  void Image1_Click();
};
