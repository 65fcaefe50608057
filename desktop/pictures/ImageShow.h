// ImageShow: the picture pop-up. After a reply it shows the word picture (or
// the stock photo) that fits the reply's words, always 5500 twips high with
// its own proportions; the stock service's caption and link lie over it in
// stock-photo mode. Closing it unloads it; the next picture loads it again.
#pragma once

#include <QLabel>
#include <QWidget>

#include "controls/PictureBox.h"
#include "qt/imaging.h"

class ImageShow : public QWidget {
  Q_OBJECT
 public:
  ImageShow();

  PictureBox* Image1;    // the picture, stretched to the control
  QLabel* Shape1;        // the stock overlay's black bar at the top
  PictureBox* Label1;    // "Like this image? CLICK HERE!   "
  PictureBox* Picture1;  // the stock service's logo
  QLabel* Label2;        // the stock service's caption, along the bottom
  vexa::qt::ImagingControl Xpress1;

  void Form_Load();
  void Label1_Click();
  void Picture1_Click();

  // The four overlay controls, shown or hidden together.
  void ShowOverlay(bool on);
  // Shows the picture 5500 twips high and `widthTwips` wide; the window
  // becomes as wide as the picture, at least `minWidthTwips`.
  void ShowPicture(const QImage& picture, double widthTwips, int minWidthTwips);
  // Moves the window where the screen shows it whole, if it can.
  void KeepWhollyOnScreen();

 protected:
  void resizeEvent(QResizeEvent* e) override;
};

// A picture's natural size in hundredths of a millimetre, as the picture
// object reports it (at 96 dots per inch).
int HimetricOf(int pixels);
// The picture control's width in twips when its natural size (hundredths of
// a millimetre) is shown `heightTwips` high: each size halved and cut to a
// whole number, the width scaled with the height.
double ScaledWidthTwips(int widthHimetric, int heightHimetric, double heightTwips);
// Gives the focus back to the input box that is on show: the chat window's
// when it is visible, else the main window's.
void FocusInputBox();
// The chat window, which the conversation owns above this layer, gives its
// typed line the focus and answers true when it is on show; the program
// that composes the windows sets it (app/Compose.cpp).
inline bool (*FocusShownChatWindow)() = nullptr;
