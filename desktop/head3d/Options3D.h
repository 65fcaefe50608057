// Options3D: the avatar room. Ten sliders shape the 3D head live, five
// swatches and three buttons choose the hair's colour and model, a list the
// texture set, and another the saved head profiles (load, save under a
// typed name, delete); a picture dialog chooses the head view's background.
// The window also holds the head's slider values for the profiles.
#pragma once

#include <QWidget>

#include "qt/forms.h"

class PictureBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class ucSlider;

class Options3D : public QWidget {
  Q_OBJECT
 public:
  Options3D();

  ucSlider* ucSlider1;
  ucSlider* ucSlider2;
  ucSlider* ucSlider3;
  ucSlider* ucSlider4;
  ucSlider* ucSlider5;
  ucSlider* ucSlider6;
  ucSlider* ucSlider7;
  ucSlider* ucSlider8;  // body shape, -100 (thin) to 100 (fat)
  ucSlider* ucSlider9;
  ucSlider* ucSlider10;
  PictureBox* Image1;  // hair colours: black, brown, red, blond, pink
  PictureBox* Image2;
  PictureBox* Image3;
  PictureBox* Image4;
  PictureBox* Image5;
  PictureBox* Image6;     // save the profile named in Text1
  PictureBox* Image7;     // load the profile chosen in List2
  PictureBox* Image8;     // delete the profile chosen in List2
  PictureBox* Image9;     // choose the background picture
  QRadioButton* Option1;  // hair models: natural, bobbed, curly
  QRadioButton* Option2;
  QRadioButton* Option3;
  QListWidget* List1;  // texture sets
  QListWidget* List2;  // profiles
  QLineEdit* Text1;    // name of the profile to save

  void Form_Load();
  // Selects the option button of the hair model the head wears, without
  // running its click handler (the hair is on already).
  void ShowWornHairStyle();
  void Form_Unload(bool& cancel);
  void SliderChange(int n);
  void HairColourClick(const QString& colour);
  void Image6_Click();
  void Image7_Click();
  void Image8_Click();
  void Image9_Click();
  void Option1_Click();
  void Option2_Click();
  void Option3_Click();
  void List1_Click();
  void List2_Click();

  // The selected entry's text of a list, or the empty text.
  static QString SelectedText(QListWidget* list);

 protected:
  void closeEvent(QCloseEvent* e) override;
};
