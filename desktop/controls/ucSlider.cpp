/*
 * Draws and drives a slider whose rail and thumb are pictures or drawn 3D boxes. A value set by
 * code or mouse goes through Assign, which clamps it, redraws and raises the events; a drag first
 * turns the thumb's place into a value in ValueFromThumb, and PlaceThumbFor does the reverse for a
 * set value. Layout fixes the control's size, the thumb and the rail, then Redraw paints them into
 * surface_, which paintEvent copies to the screen. The sliders share one tip window.
 * ReadProperties bypasses Assign, so loading raises no events.
 */
#include "controls/ucSlider.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include <cmath>
#include <stdexcept>

#include "controls/ControlColours.h"
#include "qt/forms.h"

namespace {

// Whole-number rounding of the control: halves to the even neighbour.
int Round(double v) { return int(std::nearbyint(v)); }
// a \ 2: rounded first, then halved toward zero.
int Half(double v) { return Round(v) / 2; }

// The 3D edge: bit 1 raised outer, 2 sunken outer, 4 raised inner, 8 sunken
// inner; all four sides.
void DrawEdge(QPainter& p, const QRect& r, int edge) {
  const QColor light = SystemColour(22), highlight = SystemColour(20), shadow = SystemColour(16),
               dark = SystemColour(21);
  auto frame = [&](QRect box, const QColor& topLeft, const QColor& bottomRight) {
    if (box.width() <= 0 || box.height() <= 0) return;
    p.setPen(topLeft);
    p.drawLine(box.left(), box.top(), box.right(), box.top());
    p.drawLine(box.left(), box.top(), box.left(), box.bottom());
    p.setPen(bottomRight);
    p.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
    p.drawLine(box.right(), box.top(), box.right(), box.bottom());
  };
  const QRect outer = r.adjusted(0, 0, -1, -1);
  if (edge & 1) frame(outer, light, dark);
  if (edge & 2) frame(outer, shadow, highlight);
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  if (edge & 4) frame(inner, highlight, shadow);
  if (edge & 8) frame(inner, dark, light);
}

// Gives the DrawEdge bits for a rail style: style 0 gives 10 = 2 + 8, both rings sunken, and style
// 1 gives 5 = 1 + 4, both raised. A result of -1 tells Redraw to draw no rail.
int RailEdge(int style) {
  switch (style) {
    case 0: return 10;
    case 1: return 5;
    case 2: return 2;
    case 3: return 4;
    case 4: return 0;
    default: return -1;
  }
}

// The one tip window of all sliders.
class SliderTip : public QWidget {
 public:
  SliderTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("ucSliderTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(pal);
    setAutoFillBackground(true);
    lblTip = new QLabel(this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    QFont f(QStringLiteral("Arial"), 9);
    f.setBold(true);
    f.setItalic(true);
    lblTip->setFont(f);
    lblTip->setAttribute(Qt::WA_TranslucentBackground);
    lblTip->move(vexa::qt::TwipsToPixelsX(30), vexa::qt::TwipsToPixelsY(15));
  }
  QLabel* lblTip;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int sw = width(), sh = height();
    p.setPen(SystemColour(20));
    p.drawLine(0, 0, sw, 0);
    p.drawLine(0, 0, 0, sh);
    p.setPen(SystemColour(21));
    p.drawLine(sw - 1, 0, sw - 1, sh);
    p.drawLine(0, sh - 1, sw, sh - 1);
  }
};

QPointer<SliderTip>& Tip() {
  static QPointer<SliderTip> tip;
  return tip;
}

void CloseTip() {
  if (SliderTip* t = Tip()) {
    t->close();  // deletes itself
    // The deletion waits for the event loop, so the pointer is cleared here for ValueTip() to
    // return null at once.
    Tip() = nullptr;
  }
}

}  // namespace

ucSlider::ucSlider(QWidget* parent) : QWidget(parent) {
  thumb_.setSize(QSizeF(vexa::qt::TwipsToPixelsX(240), vexa::qt::TwipsToPixelsY(240)));
  setAttribute(Qt::WA_OpaquePaintEvent);
  ResetThumb();
}

ucSlider::~ucSlider() { CloseTip(); }

QWidget* ucSlider::ValueTip() { return Tip().data(); }

void ucSlider::setBackColor(std::uint32_t colour) {
  backColor_ = colour;
  Redraw();
}

// Code 99 with no icon held yet leaves the cursor as it is until setMouseIcon brings one, so
// either call may come first.
void ucSlider::setMousePointer(short code) {
  mousePointer_ = code;
  if (code == 0)
    unsetCursor();
  else if (code == 99 && !mouseIcon_.isNull())
    setCursor(QCursor(mouseIcon_));
  else if (code > 0 && code <= Qt::LastCursor)
    setCursor(Qt::CursorShape(code));
}

void ucSlider::setMouseIcon(const QPixmap& icon) {
  mouseIcon_ = icon;
  if (mousePointer_ == 99 && !icon.isNull()) setCursor(QCursor(icon));
}

// Refuses a limit at or below min_ before changing anything. The value and thumb stay as they are:
// at 7 in 0..10, setMax(5) leaves the value at 7, and the new limit counts from the next Assign.
void ucSlider::setMax(int value) {
  if (value <= min_) throw std::invalid_argument("Invalid property value");
  max_ = value;
  valueRange_ = max_ - min_;
}

void ucSlider::setMin(int value) {
  if (value >= max_) throw std::invalid_argument("Invalid property value");
  min_ = value;
  // The value moves to the new minimum: at 7 in 0..10, setMin(3) gives 3 with Change and
  // ArrivedFirst. The old valueRange_ does not matter yet, as value - min_ is 0.
  Assign(value);
  valueRange_ = max_ - min_;
}

void ucSlider::setValue(int value) { Assign(value); }

void ucSlider::setOrientation(int value) {
  orientation_ = value;
  ResetThumb();
  Layout();
}

void ucSlider::setRailStyle(int value) {
  railStyle_ = value;
  Layout();
}

void ucSlider::setSliderImage(const QPixmap& picture) {
  thumbPicture_ = picture;
  if (!picture.isNull()) thumb_.setSize(picture.deviceIndependentSize());
  Layout();
}

void ucSlider::setRailImage(const QPixmap& picture) {
  railPicture_ = picture;
  Layout();
}

// How far the thumb's left or top edge can travel: 116 - 16 = 100. It is negative when the thumb
// is longer than the control, which MoveTo allows for.
double ucSlider::TrackLength() const {
  return orientation_ == 0 ? width() - thumb_.width() : height() - thumb_.height();
}

// Value 4 in 0..10 on a track of 100 lies 40 along: left edge at 40 when horizontal, top edge at
// 100 - 40 = 60 when vertical, as the minimum is at the bottom. An empty range would divide by
// zero.
void ucSlider::PlaceThumbFor(int value) {
  if (valueRange_ == 0) return;
  const double l = TrackLength();
  const double along = l * (value - min_) / valueRange_;
  if (orientation_ == 0)
    thumb_.moveLeft(along);
  else if (orientation_ == 1)
    thumb_.moveTop(l - along);
}

void ucSlider::ResetThumb() {
  if (orientation_ == 0)
    thumb_.moveTo(0, 0);
  else if (orientation_ == 1)
    thumb_.moveTo(0, height() - thumb_.height());
}

void ucSlider::Layout() {
  if (orientation_ == 0 || orientation_ == 1) {
    const bool horizontal = orientation_ == 0;
    const double w = thumb_.width(), h = thumb_.height();
    const double rw = railPicture_.deviceIndependentSize().width(), rh = railPicture_.deviceIndependentSize().height();
    QSize want = size();
    // A rail picture keeps 2 pixels free at either end: one of 113 by 18 with a thumb 14 high
    // makes a control of 117 by 18. Otherwise the thumb sets the size across the track.
    if (HasRail() && railStyle_ == 99) {
      want = horizontal ? QSize(Round(rw + 4), Round(std::max(rh, h))) : QSize(Round(std::max(rw, w)), Round(rh + 4));
    } else if (horizontal) {
      want = QSize(width() == 0 ? Round(w) : width(), Round(h));
    } else {
      want = QSize(Round(w), height() == 0 ? Round(h) : height());
    }
    // resize() can bring a resizeEvent and so a nested Layout; inLayout_ keeps that one from
    // resizing again.
    if (want != size() && !inLayout_) {
      inLayout_ = true;
      resize(want);  // the toolkit lays out again for the new size
      inLayout_ = false;
    }
    const bool centred = HasRail() && railStyle_ == 99;
    if (horizontal)
      thumb_.moveTop(centred && h < rh ? Half(rh - h) : 0);
    else
      thumb_.moveLeft(centred && w < rw ? Half(rw - w) : 0);
    // Must follow the resize, since TrackLength reads the control's current size.
    PlaceThumbFor(value_);
    const double sw = width(), sh = height();
    if (horizontal) {
      // The rail runs 2 pixels past the thumb's centre at both ends: a width of 116 with a thumb
      // of 16 gives columns 6 to 109, the centre going from 8 to 108.
      const int top = Half(h - 4);
      const int left = Half(w) - 2;
      railRect_ = QRect(QPoint(left, top), QPoint(Round(sw + left - w + 4) - 1, top + 4 - 1));
    } else {
      const int top = Half(h) - 2;
      const int left = Half(w - 4);
      railRect_ = QRect(QPoint(left, top), QPoint(left + 4 - 1, Round(sh + top - h + 4) - 1));
    }
  }
  Redraw();
}

void ucSlider::Redraw() {
  // At least 1 by 1, since QPainter cannot paint on a null pixmap.
  if (surface_.size() != size()) surface_ = QPixmap(size().expandedTo(QSize(1, 1)));
  surface_.fill(ControlColour(backColor_));
  {
    QPainter p(&surface_);
    if (railStyle_ == 99) {
      if (HasRail()) {
        const QSizeF r = railPicture_.deviceIndependentSize();
        if (orientation_ == 1)
          p.drawPixmap(QPointF(Half(width() - r.width()), 2), railPicture_);
        else
          p.drawPixmap(QPointF(2, Half(height() - r.height())), railPicture_);
      }
    } else if (const int edge = RailEdge(railStyle_); edge >= 0) {
      DrawEdge(p, railRect_, edge);
    }
    if (!thumbPicture_.isNull()) {
      p.drawPixmap(thumb_.topLeft(), thumbPicture_);
    } else {
      const int left = Round(thumb_.left()), top = Round(thumb_.top());
      const QRect box(QPoint(left, top), QPoint(Round(left + thumb_.width()) - 1, Round(top + thumb_.height()) - 1));
      p.fillRect(box, SystemColour(15));
      DrawEdge(p, box, 5);
    }
  }
  update();
  if (showValueTip_ && dragging_) PlaceValueTip();
}

int ucSlider::ValueFromThumb() {
  const double l = TrackLength();
  if (l == 0 || (orientation_ != 0 && orientation_ != 1)) return 0;
  const double along = orientation_ == 0 ? thumb_.left() : l - thumb_.top();
  // With a track of 100 for 0..10, a left edge at 25 gives 2.5, which rounds to the even 2, and
  // the thumb is put back at 20. An edge at 75 gives 7.5, so 8 and 80.
  const int result = Round(along / l * valueRange_ + min_);
  const double exact = valueRange_ == 0 ? 0 : l * (result - min_) / valueRange_;
  if (orientation_ == 0)
    thumb_.moveLeft(exact);
  else
    thumb_.moveTop(l - exact);
  return result;
}

void ucSlider::Assign(int value) {
  if (value < min_) value = min_;
  if (value > max_) value = max_;
  value_ = value;
  // previousValue_ is the value last announced: assigning it again neither redraws nor raises
  // events.
  if (value_ == previousValue_) return;
  if (!dragging_) PlaceThumbFor(value_);
  Redraw();
  // Set before the signals, so a slot that assigns the same value again ends at the test above and
  // cannot loop.
  previousValue_ = value_;
  emit Change();
  if (value_ == max_) emit ArrivedLast();
  if (value_ == min_) emit ArrivedFirst();
}

void ucSlider::MoveTo(double x, double y) {
  // std::clamp needs an upper bound not below the lower, so a negative track counts as 0 here.
  const double l = TrackLength();
  if (orientation_ == 0)
    thumb_.moveLeft(std::clamp(x - grabX_, 0.0, std::max(l, 0.0)));
  else if (orientation_ == 1)
    thumb_.moveTop(std::clamp(y - grabY_, 0.0, std::max(l, 0.0)));
  Assign(ValueFromThumb());
}

void ucSlider::PlaceValueTip() {
  if (!Tip()) Tip() = new SliderTip();
  SliderTip* tip = Tip();
  const QPoint screen = mapToGlobal(QPoint(0, 0));
  const QString text = QString::number(value_);
  tip->lblTip->setText(text);
  tip->lblTip->adjustSize();
  const int lw = tip->lblTip->width(), lh = tip->lblTip->height();
  const double w = thumb_.width(), h = thumb_.height();
  int x, y;
  // Both cases leave 2 pixels between tip and thumb: the tip is lh + 3 high and starts lh + 5
  // above it, or lw + 4 wide and lw + 6 to its left.
  if (orientation_ == 0) {
    x = Round(screen.x() + thumb_.left() + Half(w - lw - 4));
    y = Round(thumb_.top() + screen.y() - lh - 5);
  } else {
    x = Round(thumb_.left() + screen.x() - lw - 6);
    y = Round(screen.y() + thumb_.top() + Half(h - lh - 4));
  }
  tip->setGeometry(x, y, lw + 4, lh + 3);
  tip->show();
}

// Stores only what differs from the defaults; these must match the fallbacks in ReadProperties, or
// a property left out would come back changed.
QVariantMap ucSlider::WriteProperties() const {
  QVariantMap m;
  if (backColor_ != kButtonFace) m.insert(QStringLiteral("BackColor"), backColor_);
  if (!enabled_) m.insert(QStringLiteral("Enabled"), false);
  if (!mouseIcon_.isNull()) m.insert(QStringLiteral("MouseIcon"), mouseIcon_);
  if (mousePointer_ != 0) m.insert(QStringLiteral("MousePointer"), mousePointer_);
  if (!thumbPicture_.isNull()) m.insert(QStringLiteral("SliderImage"), thumbPicture_);
  if (orientation_ != 1) m.insert(QStringLiteral("Orientation"), orientation_);
  if (!railPicture_.isNull()) m.insert(QStringLiteral("RailImage"), railPicture_);
  if (railStyle_ != 0) m.insert(QStringLiteral("RailStyle"), railStyle_);
  if (!showValueTip_) m.insert(QStringLiteral("ShowValueTip"), false);
  if (min_ != 0) m.insert(QStringLiteral("Min"), min_);
  if (max_ != 10) m.insert(QStringLiteral("Max"), max_);
  if (value_ != 0) m.insert(QStringLiteral("Value"), value_);
  return m;
}

// Sets the limits and the value directly, not through their setters: setMin would reset the value,
// and the range checks could throw on limits that are valid together but not one at a time.
void ucSlider::ReadProperties(const QVariantMap& s) {
  backColor_ = s.value(QStringLiteral("BackColor"), kButtonFace).toUInt();
  setMousePointer(short(s.value(QStringLiteral("MousePointer"), 0).toInt()));
  setMouseIcon(s.value(QStringLiteral("MouseIcon")).value<QPixmap>());
  enabled_ = s.value(QStringLiteral("Enabled"), true).toBool();
  orientation_ = s.value(QStringLiteral("Orientation"), 1).toInt();
  railStyle_ = s.value(QStringLiteral("RailStyle"), 0).toInt();
  showValueTip_ = s.value(QStringLiteral("ShowValueTip"), true).toBool();
  min_ = s.value(QStringLiteral("Min"), 0).toInt();
  max_ = s.value(QStringLiteral("Max"), 10).toInt();
  value_ = s.value(QStringLiteral("Value"), 0).toInt();
  thumbPicture_ = s.value(QStringLiteral("SliderImage")).value<QPixmap>();
  if (!thumbPicture_.isNull()) thumb_.setSize(thumbPicture_.deviceIndependentSize());
  railPicture_ = s.value(QStringLiteral("RailImage")).value<QPixmap>();
  valueRange_ = max_ - min_;
  // Marks the loaded value as already announced, so assigning it again raises nothing.
  previousValue_ = value_;
  // A stored range that is empty or reversed places no thumb.
  if (valueRange_ > 0) {
    const double lh = width() - thumb_.width(), lv = height() - thumb_.height();
    thumb_.moveLeft(lh * (value_ - min_) / valueRange_);
    thumb_.moveTop(lv - lv * (value_ - min_) / valueRange_);
  }
  Layout();
}

void ucSlider::resizeEvent(QResizeEvent*) { Layout(); }

void ucSlider::showEvent(QShowEvent*) { Redraw(); }

void ucSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, surface_);
}

namespace {
short ShiftState(Qt::KeyboardModifiers m) {
  return short((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}
}  // namespace

void ucSlider::mousePressEvent(QMouseEvent* e) {
  if (!enabled_ || e->button() != Qt::LeftButton) return;
  const QPointF at = e->position();
  // Set before MoveTo, so that Assign leaves the thumb where ValueFromThumb put it and Redraw
  // brings up the tip.
  dragging_ = true;
  if (at.x() >= thumb_.left() && at.x() < thumb_.right() && at.y() >= thumb_.top() && at.y() < thumb_.bottom()) {
    // Keeping the grip offset stops the thumb from jumping: pressed 4 pixels in and dragged to 29,
    // its left edge goes to 25.
    grabX_ = float(at.x() - thumb_.left());
    grabY_ = float(at.y() - thumb_.top());
  } else {
    // Off the thumb, its centre jumps to the point: a press at 108 with a thumb of 16 puts the
    // left edge at 100. Change then comes before MouseDown.
    grabX_ = float(Half(thumb_.width()));
    grabY_ = float(Half(thumb_.height()));
    MoveTo(at.x(), at.y());
  }
  if (showValueTip_) PlaceValueTip();
  short shift = ShiftState(e->modifiers());
  emit MouseDown(shift);
}

void ucSlider::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  MoveTo(e->position().x(), e->position().y());
}

void ucSlider::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF at = e->position();
  // Click does not depend on dragging_, so a slider with enabled_ false still raises it, but no
  // MouseUp. Otherwise the order is MouseDown, Click, MouseUp.
  if (at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() < height() && e->button() == Qt::LeftButton)
    emit Click();
  short shift = ShiftState(e->modifiers());
  if (dragging_) emit MouseUp(shift);
  dragging_ = false;
  CloseTip();
}
