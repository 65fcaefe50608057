// AiPainting: "Vexa's Paintings", one random picture composite: a mask and a
// picture of "Data\Fotolia\AiPaintingData" laid over each other in four merge
// stages through hidden imaging controls, the result shown in Picture4.
#pragma once

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "controls/PictureBox.h"
#include "qt/imaging.h"

class AiPainting : public QWidget {
  Q_OBJECT
 public:
  AiPainting();

  PictureBox* Picture4;  // the composite
  PictureBox* Picture1;  // hidden, empty: the bases of stages 4, 2 and 1
  PictureBox* Picture2;
  PictureBox* Picture3;
  vexa::qt::ImagingControl FX1, FX2;  // the loaded mask and picture
  vexa::qt::ImagingControl Work1, Work2, Work3;
  vexa::qt::ImagingControl FX3;  // not used
  QPushButton* Command1;         // hidden, not used
  QLineEdit* Text1;              // hidden, not used

  // Picks a random mask (a bitmap whose name holds a capital "Z") and a
  // random picture (any other bitmap) and shows their composite. With no
  // mask or no picture in the folder the composite stays empty.
  void MakePainting();
};

// One merge stage: `upper` laid over `base` with `key` as its see-through
// colour. An empty base leaves the upper layer as it is.
QImage MergeOver(const QImage& base, const QImage& upper, QRgb key);
