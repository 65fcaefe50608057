// RunApps: the program-launch list. The list shows the programs of the rows
// that hold one; Add Exe picks a program and asks for its phrase (RunCommand),
// Delete frees the selected row, Edit changes its phrase.
#pragma once

#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include "controls/PictureBox.h"

class RunApps : public QWidget {
  Q_OBJECT
 public:
  RunApps();
  ~RunApps() override;

  QListWidget* List1;
  QLabel* Label1;        // "Command:", then the selected row's phrase
  PictureBox* Picture1;  // the painted background with the three buttons
  PictureBox* Image1;    // Add Exe
  PictureBox* Image2;    // Delete
  PictureBox* Image3;    // Edit

  void Form_Load();
  void List1_Click();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();

  // Fills the list again from the table, keeping the selected row.
  void RefreshList();
  // The table row of a list item; -1 for none.
  int RowOfItem(int item) const;

 protected:
  // The phrase window belongs to this list: it goes away with it.
  void hideEvent(QHideEvent* event) override;

 private:
  QList<int> itemRows_;
};
