#include "skins/SkinLayout.h"

#include "qt/forms.h"
#include "shell/MainInterface.h"

void ResetSkinForResize() {
  MainInterface& main = vexa::qt::Form<MainInterface>();
  const int width = main.width();
  const int height = main.height();
  // The designed window is 860 pixels wide: the pictures stand 90, 60 and
  // 30 pixels from its right edge, 8 from its top.
  int fromRight = 90;
  for (PictureBox* p : {main.Image3, main.Image2, main.Image1}) {
    p->move(width - fromRight, 8);
    fromRight -= 30;
  }
  QWidget* panel = main.Picture2;
  panel->move((width - panel->width()) / 2, height - panel->height() - 8);
}
