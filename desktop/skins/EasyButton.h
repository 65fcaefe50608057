// The picture button of the magic balls. The skin engine's own control takes
// its place; until then it is a picture that reports clicks.
#pragma once

#include "shell/PictureBox.h"

class EasyButton : public PictureBox {
  Q_OBJECT
 public:
  using PictureBox::PictureBox;
};
