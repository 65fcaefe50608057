// EasyButton: the program's own push button. It draws itself from one
// picture, a vertical strip of four equal bands: the face at rest, under the
// mouse, pressed, and a mask (pure white outside the button, pure black the
// area that takes the mouse; other colours are outline that is seen but not
// clickable). Without a picture it draws a plain frame: flat at rest, raised
// under the mouse, sunken while pressed. It shows an optional one-line
// caption at one of nine places, can play a short click sound held in
// memory, and raises click, key and mouse events to its holder.
//
// The hover and pressed faces follow the mouse through a 10 ms timer that
// runs only while the mouse is over the button or a left press is under way.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QVariantMap>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "qt/timer.h"

class QShortcut;
class QTemporaryFile;

class EasyButton : public QWidget {
  Q_OBJECT
 public:
  // Colours: an RGB value (red + green * 256 + blue * 65536) or a system
  // colour, 0x80000000 + its index.
  static constexpr std::uint32_t kButtonText = 0x80000012;

  // A new button as a holder creates it without stored properties: no
  // caption, caption place 0, no sound, light grey, the holder's font.
  explicit EasyButton(QWidget* parent = nullptr);
  ~EasyButton() override;

  // --- Properties: each setter repaints the face on show ---------------------
  QString Caption() const { return caption_; }
  void setCaption(const QString& caption);
  // Caption place 0 to 8 (centre middle, centre top, centre bottom, left
  // middle, left top, left bottom, right middle, right top, right bottom);
  // any other value is left top.
  int Align() const { return align_; }
  void setAlign(int align);
  std::uint32_t BackColor() const { return backColor_; }
  void setBackColor(std::uint32_t colour);
  std::uint32_t ForeColor() const { return foreColor_; }
  void setForeColor(std::uint32_t colour);
  // The font and the enabled state are the widget's own (setFont,
  // setEnabled); a disabled button takes no mouse or keys and draws its
  // caption in grey.
  const QImage& Picture() const { return picture_; }
  // Installs a strip (a null picture: frame drawing again, at the present
  // size). The button takes the size of one band.
  void SetPicture(const QImage& strip);
  const QPixmap& MouseIcon() const { return mouseIcon_; }
  void setMouseIcon(const QPixmap& icon);
  short MousePointer() const { return mousePointer_; }
  void setMousePointer(short code);
  // The access key: Alt and this key clicks the button.
  QString AccessKey() const { return accessKey_; }
  void setAccessKey(const QString& key);
  // 0 silent; above 0 the sound held plays at each click (1: the built-in
  // click, 2: the one read from SoundFileName).
  int UseSound() const { return useSound_; }
  void setUseSound(int use) { useSound_ = use; }
  QString SoundFileName() const { return soundFileName_; }
  // Reads the whole file as the click sound (it must itself be a complete
  // RIFF/WAVE image); an empty name, or a file that does not exist ("File
  // not found" is said then), switches the sound off.
  void setSoundFileName(const QString& name);

  // Holds the built-in click: a 78-byte RIFF/WAVE image of 1.25 ms.
  void GetBytes();
  const QByteArray& SoundBytes() const { return soundBytes_; }
  // The face last painted: 0 normal, 1 hover, 2 pressed.
  short DrawState() const { return drawState_; }

  // The stored properties of the holder's layout: values equal to their
  // default are left out and read back as the default.
  QVariantMap WriteProperties() const;
  void ReadProperties(const QVariantMap& stored);

  // The place on the parent in single-precision pixels, as the movers of
  // the magic balls keep it; the widget stands at the nearest whole pixel. A
  // move made by other means (a rescale) is taken as the new place.
  float Left() const { return int(std::lround(left_)) == x() ? left_ : float(x()); }
  float Top() const { return int(std::lround(top_)) == y() ? top_ : float(y()); }
  void SetLeft(float v) { SetPlace(v, Top()); }
  void SetTop(float v) { SetPlace(Left(), v); }
  void SetPlace(float left, float top) {
    left_ = left;
    top_ = top;
    move(int(std::lround(left)), int(std::lround(top)));
  }

  // Where the tracking timer reads the cursor (screen pixels); tests put
  // the cursor where they want it.
  using CursorSource = std::function<QPoint()>;
  static CursorSource SetCursorSource(CursorSource source);

  // The DrawText flags of a caption place.
  static int AlignFlags(int align);

 signals:
  void Click();
  void DblClick();
  void KeyDown(short keyCode, short shift);
  void KeyPress(short keyAscii);
  void KeyUp(short keyCode, short shift);
  // Button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; X and Y
  // in the button's pixels.
  void MouseDown(short button, short shift, float x, float y);
  void MouseMove(short button, short shift, float x, float y);
  void MouseUp(short button, short shift, float x, float y);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  int BandHeight() const;
  void EnsureSurface();
  void PaintFace(int face);
  void DrawCaption(QPainter& p, int face);
  // A tick or a release asks for a face: hover and pressed are painted only
  // when another face is on show.
  void DrawNormal() { PaintFace(0); }
  void DrawHover() {
    if (drawState_ != 1) PaintFace(1);
  }
  void DrawPressed() {
    if (drawState_ != 2) PaintFace(2);
  }
  void Repaint() { PaintFace(drawState_); }
  void Timer1_Timer();
  void ClickAndSound();
  void PlayClick();
  void HoldSound(const QByteArray& bytes);

  QString caption_;
  int align_ = 0;
  std::uint32_t backColor_ = 0xC0C0C0;
  std::uint32_t foreColor_ = kButtonText;
  QImage picture_;
  bool hasPicture_ = false;
  int stripWidth_ = 0, stripHeight_ = 0;
  QPixmap mouseIcon_;
  short mousePointer_ = 0;
  QString accessKey_;
  QShortcut* accessShortcut_ = nullptr;
  int useSound_ = 0;
  QString soundFileName_;
  QByteArray soundBytes_;
  // The sound as a file the sound service plays from; replaced whole when
  // the sound changes, so a click still playing keeps its own copy.
  std::unique_ptr<QTemporaryFile> soundFile_;

  short drawState_ = 0;
  bool overMask_ = true;
  short heldButton_ = 0;
  bool mouseInside_ = false;
  QPixmap surface_;
  vexa::qt::Timer Timer1{10, false, this};

  float left_ = 0;
  float top_ = 0;
};
