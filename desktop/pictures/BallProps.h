// BallProps: the magic-ball settings window. It switches the balls on and
// off, chooses bounce mode ("BOUNCE", with optional spirals) or swarm mode
// ("MOOSHOO"), the number of balls, each ball's picture and wall sound, and
// the speeds. It holds no movement of its own: it writes the shared ball
// settings, shows, hides and scatters the balls and switches the main
// window's bounce and swarm timers. Its labels are drawn on its background.
#pragma once

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QWidget>

#include "controls/PictureBox.h"
#include "controls/ucSlider.h"
#include "qt/forms.h"

class BallProps : public QWidget {
  Q_OBJECT
 public:
  BallProps();

  // --- Controls -------------------------------------------------------------
  PictureBox* Picture3;  // the on/off switch
  PictureBox* Picture1;  // hidden: the "ON" look
  PictureBox* Picture2;  // hidden: the "OFF" look
  QCheckBox* Check2;     // BOUNCE
  QCheckBox* Check6;     // Spiral
  ucSlider* ucSlider1;   // XSPEED
  ucSlider* ucSlider2;   // YSPEED
  ucSlider* ucSlider4;   // XYInterloper
  ucSlider* ucSlider5;   // YXInterloper
  ucSlider* ucSlider3;   // Refresh Rate
  QCheckBox* Check1;     // MOOSHOO
  ucSlider* ucSlider6;   // Speed
  QCheckBox* Check3;     // Leader
  QCheckBox* Check4;     // Tribe
  QCheckBox* Check5;     // Loyalty
  PictureBox* Image1;    // Randomize
  QRadioButton* Option1;
  QRadioButton* Option2;
  QRadioButton* Option3;
  QRadioButton* Option4;
  QRadioButton* Option5;
  QCheckBox* Check7;  // Sound fx On/Off
  // The start-up choices shown: bounce, the wall sounds on, one ball.
  void ShowBounceOn() { Check2->setChecked(true); }
  void ShowWallSoundsOn() { Check7->setChecked(true); }
  void ShowOneBall() { Option1->setChecked(true); }
  QListWidget* List1;  // wall sounds
  QListWidget* List2;  // ball pictures
  PictureBox* Image2;  // Set Ball1 .. Set Ball5 under "Sound"
  PictureBox* Image3;
  PictureBox* Image4;
  PictureBox* Image5;
  PictureBox* Image6;
  PictureBox* Image7;  // Set Ball1 .. Set Ball5 under "Picture"
  PictureBox* Image8;
  PictureBox* Image9;
  PictureBox* Image10;
  PictureBox* Image11;

  // --- Handlers ---------------------------------------------------------------
  void Form_Load();
  void Picture3_Click();
  void Check1_Click();
  void Check2_Click();
  void Check3_Click();
  void Check4_Click();
  void Check5_Click();
  void Check6_Click();
  void Check7_Click();
  void Option_Click(int n);  // Option1_Click .. Option5_Click
  void Image1_Click();
  void SetBallSound_Click(int ball);    // Image2_Click .. Image6_Click (ball 1 to 5)
  void SetBallPicture_Click(int ball);  // Image7_Click .. Image11_Click
  void ucSlider1_Change();
  void ucSlider2_Change();
  void ucSlider3_Change();
  void ucSlider4_Change();
  void ucSlider5_Change();
  void ucSlider6_Change();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void ConnectControls();
};
