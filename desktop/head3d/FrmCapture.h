// FrmCapture: a small tool window that nothing shows. Its picture box is the
// drawing surface of the desktop capture: it is sized to the screen, the
// screen is copied into its persistent image, and that image is saved as a
// bitmap file.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "controls/PictureBox.h"

// A picture box with a persistent image (auto-redraw): what is drawn into it
// stays and can be read back or saved, at the size the box is given, also
// while its window is hidden.
class CapturePicture : public PictureBox {
  Q_OBJECT
 public:
  explicit CapturePicture(QWidget* parent = nullptr) : PictureBox(parent) {}
  bool AutoRedraw = false;
  // Width and height in twips; the persistent image takes that size.
  void SetSizeTwips(double widthTwips, double heightTwips);
  // A plain copy of `source` with its top-left corner at 0,0.
  void CopyFrom(const QImage& source);
  const QImage& Image() const { return image_; }
  // Saves the persistent image as a bitmap; false when it cannot.
  bool SaveBitmap(const QString& path) const;

 private:
  QImage image_;
};

class FrmCapture : public QWidget {
  Q_OBJECT
 public:
  FrmCapture();

  QLabel* Label1;
  QPushButton* CmdClose;  // Exit
  QPushButton* Command1;  // Iconize
  CapturePicture* Picture1;

  void Form_Load();
  void Command1_Click();
  void CmdClose_Click();
};
