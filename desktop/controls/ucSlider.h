// ucSlider: the program's own slider. A thumb moves along a horizontal or
// vertical track and stands for a whole number from Min to Max. The rail is
// a picture or a 3D groove, the thumb a picture or a raised button-face box.
// While the thumb is dragged a small tip window shows the value beside it.
//
// The control draws into a surface of its own that stays until it is drawn
// again; every visible change goes through Redraw.
#pragma once

#include <QPixmap>
#include <QRectF>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>

class ucSlider : public QWidget {
  Q_OBJECT
 public:
  // Colours: an RGB value (red + green * 256 + blue * 65536) or a system
  // colour, 0x80000000 + its index.
  static constexpr std::uint32_t kButtonFace = 0x8000000F;

  explicit ucSlider(QWidget* parent = nullptr);
  ~ucSlider() override;

  bool Enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }  // stored only: the look stays
  std::uint32_t BackColor() const { return backColor_; }
  void setBackColor(std::uint32_t colour);
  short MousePointer() const { return mousePointer_; }
  void setMousePointer(short code);
  const QPixmap& MouseIcon() const { return mouseIcon_; }
  void setMouseIcon(const QPixmap& icon);
  int Max() const { return max_; }
  // Throws std::invalid_argument ("Invalid property value") unless the new
  // Max is above Min; Value is not clamped.
  void setMax(int value);
  int Min() const { return min_; }
  // Throws std::invalid_argument unless the new Min is below Max; then Value
  // is assigned the new Min, with its events.
  void setMin(int value);
  int Value() const { return value_; }
  void setValue(int value);
  int Orientation() const { return orientation_; }  // 0 horizontal, 1 vertical
  void setOrientation(int value);
  // 0 sunken, 1 raised, 2 sunken outer, 3 raised inner, 4 flat, 99 picture.
  int RailStyle() const { return railStyle_; }
  void setRailStyle(int value);
  const QPixmap& SliderImage() const { return thumbPicture_; }
  void setSliderImage(const QPixmap& picture);
  const QPixmap& RailImage() const { return railPicture_; }
  void setRailImage(const QPixmap& picture);
  bool ShowValueTip() const { return showValueTip_; }
  void setShowValueTip(bool on) { showValueTip_ = on; }

  // The stored properties of the holding window's layout: values equal to
  // their default are left out, and absent ones read as the default. Min,
  // Max and Value are taken as stored, without checks or events.
  QVariantMap WriteProperties() const;
  void ReadProperties(const QVariantMap& stored);

  // The thumb's rectangle in pixels (for the holders' tests and the tip).
  QRectF Thumb() const { return thumb_; }
  // The tip window while it is shown, else null.
  static QWidget* ValueTip();

 signals:
  void Click();
  void ArrivedFirst();
  void ArrivedLast();
  void Change();
  void MouseDown(short& shift);
  void MouseUp(short& shift);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void Layout();
  void Redraw();
  int ValueFromThumb();
  void ResetThumb();
  void PlaceValueTip();
  void PlaceThumbFor(int value);
  double TrackLength() const;
  void Assign(int value);
  void MoveTo(double x, double y);
  bool HasRail() const { return !railPicture_.isNull(); }

  bool enabled_ = true;
  std::uint32_t backColor_ = kButtonFace;
  short mousePointer_ = 0;
  QPixmap mouseIcon_;
  int min_ = 0;
  int max_ = 10;
  int value_ = 0;
  int orientation_ = 1;
  int railStyle_ = 0;
  bool showValueTip_ = true;
  QPixmap thumbPicture_;
  QPixmap railPicture_;

  QRectF thumb_{0, 0, 16, 16};  // imgSlider: 240 x 240 twips until a picture is set
  QRect railRect_;
  int valueRange_ = 10;
  int previousValue_ = 0;
  bool dragging_ = false;
  float grabX_ = 0;
  float grabY_ = 0;
  QPixmap surface_;
  bool inLayout_ = false;
};
