// DesktopOptions: the desktop view's options. It lists the desktop scenes
// (a click starts the view with that scene), sets the fonts, colours and
// switches of the full-screen settings, and closes the view ("Hide").
#pragma once

#include <QCheckBox>
#include <QListWidget>
#include <QWidget>

#include "controls/PictureBox.h"

class ucSlider;

// Puts the desktop options above the desktop view while both are shown, so
// that the view, which covers the screen, never hides the window that
// closes it.
void RaiseDesktopOptionsOverView();

class DesktopOptions : public QWidget {
  Q_OBJECT
 public:
  DesktopOptions();

  QListWidget* List1;
  PictureBox* Image1;   // "Bot Font"
  PictureBox* Image2;   // "User Font"
  PictureBox* Image3;   // "Hide"
  QCheckBox* Check1;    // "On Screen Text"
  QCheckBox* Check2;    // "Menu Visible"
  ucSlider* ucSlider1;  // "Menu Size", 1 to 100

  void Form_Load();
  void List1_Click(QListWidgetItem* item);
  void Check1_Click();
  void Check2_Click();
  void ucSlider1_Change();
  void ucSlider1_MouseUp();
  void Image1_Click();
  void Image2_Click();
  void Image3_MouseDown();
  void Image3_Click();

  // A scene chosen here that fills the screen leaves the keys here; set
  // until this window has them again.
  bool keysBackFromView = false;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};
