// Splash: the start window the program opens with. It fixes the data folder
// and a few defaults, shows one of six start picture sets (chosen through
// the registry value "Splash"), and waits: the start picture goes through
// the intro window (when the settings ask for it) into the start-up
// sequence, the exit picture ends the program at once.
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "controls/PictureBox.h"
#include "qt/timer.h"

class Splash : public QWidget {
  Q_OBJECT
 public:
  Splash();

  // --- Controls ----------------------------------------------------------
  PictureBox* Image1;  // the start picture (shows the hover image while the mouse is on it)
  PictureBox* Image2;  // the exit picture
  PictureBox* Image3;  // picture set 1
  PictureBox* Image4;  // picture set 2
  PictureBox* Image5;  // picture set 3
  QLabel* Label3;      // the version caption
  // Hidden stores: the start picture's hover image, then the backgrounds and
  // hover images of the picture sets.
  QImage Picture1, Picture2, Picture3, Picture4, Picture5, Picture6, Picture7, Picture8, Picture9, Picture10;
  vexa::qt::Timer Timer1{100, false, this};  // hover timer

  // The mouse is over the start picture; ticks of the hover timer.
  bool Image1Over = false;
  int HoverTicks = 0;

  // The window's current background.
  const QImage& Background() const { return background_; }
  // The start picture: on show, where it lies in the window, and whether it
  // shows its hover image, which the hover timer takes away.
  bool StartPictureShown() const { return Image1->isVisible(); }
  QRect StartPicturePlace() const { return Image1->geometry(); }
  bool HoverImageShown() const { return !Image1->pixmap().isNull(); }
  bool HoverTicking() const { return Timer1.Enabled(); }

  void Form_Initialize();
  void Form_Load();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();
  void Image4_Click();
  void Image5_Click();
  void Image1_MouseMove();
  void Form_MouseMove();
  void Timer1_Timer();

  // Applies a row of the picture-set table ("1" to "6"); false, leaving the
  // pictures as they are, for any other value.
  bool ApplyPictureSet(const QString& value);

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void ChoosePictureSet(const QString& value);
  void SetBackground(const QImage& picture);
  QImage background_;
  bool starting_ = false;
};

// Where the start picture set is stored: HKEY_LOCAL_MACHINE, this key, the
// value "Splash".
inline constexpr char kSplashRegistryKey[] = "SOFTWARE\\Wow6432Node\\Marrowind Studios\\Vexa5Pro";
