// DreamOptions: the look of the dream text (font, size, style, colour) and
// the picture behind it. Each choice takes effect at once on the 3D font
// "dreamoutmessage" and the background texture; the settings file keeps
// them at exit.
#pragma once

#include <QWidget>

#include "controls/PictureBox.h"

class DreamOptions : public QWidget {
  Q_OBJECT
 public:
  DreamOptions();

  PictureBox* Image1;  // font and colour
  PictureBox* Image2;  // background picture

  void Form_Load();
  void Image1_Click();
  void Image2_Click();
};
