// The small naming dialog that saves the current awareness or sequence
// under a new name: a name box and a save button on a painted background,
// fixed size, centred on the screen. Saving hides it, so the name typed
// last is still there at the next opening; its close box unloads it.
#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include "controls/PictureBox.h"

class NameDialog : public QWidget {
  Q_OBJECT
 public:
  QLineEdit* Text1;      // the name
  PictureBox* Picture1;  // save

  void Form_Load();
  virtual void Picture1_Click() = 0;

 protected:
  NameDialog(const char* name, const QString& title, const QString& prompt);
  void paintEvent(QPaintEvent* e) override;

 private:
  QString title_, prompt_;
  QPixmap background_;
};
