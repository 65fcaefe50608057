// frmColorPicker: the small dialog in which the user picks the colour of one
// clothing piece of the companion (the piece the dressing room named in
// ClothingPartName). A colour field, a hue strip, a channel ramp, a palette
// of 45 colours and red, green and blue boxes all feed one preview box;
// releasing the mouse over the field or the strip, pressing a palette box
// and OK apply the preview colour to the piece at once. There is no undo:
// Cancel closes and keeps what was applied.
#pragma once

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

// A picture the mouse picks colours from: it reports the colour under the
// pointer when a button is pressed, moved with it or released.
class PickSurface : public QWidget {
  Q_OBJECT
 public:
  enum class Gesture { Press, Drag, Release };
  explicit PickSurface(QWidget* parent);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  // The packed colour (red + 256 x green + 65536 x blue) under a point of
  // the surface; the nearest edge pixel outside it.
  int ColourAt(QPoint at) const;
  // The corner mark drawn at a release point; erased by ClearMark.
  void SetMark(QPoint at);
  void ClearMark();
  bool HasMark() const { return marked_; }
  std::function<void(Gesture, Qt::MouseButton, QPoint)> onMouse;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
  QPoint mark_;
  bool marked_ = false;
};

class frmColorPicker : public QWidget {
  Q_OBJECT
 public:
  frmColorPicker();

  PickSurface* Picture1;              // colour field
  PickSurface* Picture2;              // ramp bar
  PickSurface* Picture3;              // hue strip
  QLineEdit* Text1;                   // red
  QLineEdit* Text2;                   // green
  QLineEdit* Text3;                   // blue
  QWidget* Picture4;                  // preview box
  QLineEdit* LongBox;                 // decimal value, in a hidden container
  QLineEdit* HexBox;                  // "#RRGGBB", in a hidden container
  QPushButton* Command1;              // "&OK"
  QPushButton* Command2;              // "&Cancel"
  QPushButton* Command3;              // ">>"
  std::vector<PickSurface*> Palette;  // 45 boxes, row by row

  // What OK leaves behind (nobody reads them).
  static inline double LongTransfer = 0;
  static inline QString HexTransfer;
  static inline double RTransfer = 0, GTransfer = 0, BTransfer = 0;

  // Every pick: preview, current value, Long box, channel boxes, ramp, Hex.
  void TakeColour(int colour);
  // The current value split into the channel boxes; the ramp over blue.
  void RGBPicker();
  // The Hex box from the channel boxes.
  void HexColor();
  // The preview colour to the piece named by ClothingPartName.
  void ApplyColorToPart();
  // Enter in a channel box (0 red, 1 green, 2 blue).
  void ChannelEnter(int channel);
  void OK_Click();
  void Cancel_Click();
  void Wider_Click();

  int PreviewColour() const { return preview_; }
  double CurrentValue() const { return value_; }

  // The 45 palette colours as "#RRGGBB", row by row.
  static const char* const kPalette[45];

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetPreview(int colour);
  // The ramp over one channel (0 red, 1 green, 2 blue) with the other two
  // fixed.
  void DrawRamp(int channel, int red, int green, int blue);
  void FieldMouse(PickSurface::Gesture g, Qt::MouseButton b, QPoint at);
  void StripMouse(PickSurface::Gesture g, Qt::MouseButton b, QPoint at);

  int preview_ = 0xFFFFFF;
  double value_ = 0xFFFFFF;
};
