// RunCommand: the phrase of a program of the launch list, for a program just
// added or for one being edited.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class RunCommand : public QWidget {
  Q_OBJECT
 public:
  RunCommand();

  QLineEdit* Text1;
  QPushButton* Command1;  // OK
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  // true: Text1 is the new phrase of row RunCommandListNumber; false: the
  // phrase of the program just added (row RunAppsCount).
  bool EditRunCommand = false;
  short RunCommandListNumber = 0;

  void Form_Load();
  void Command1_Click();
};
