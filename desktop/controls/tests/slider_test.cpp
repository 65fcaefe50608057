// The image slider: value assignment and its events, the range checks, the
// thumb's track and the mouse.
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "controls/ucSlider.h"
#include "qt/testing/qt_test_app.h"

namespace {

// Events in the order they were raised: C change, F first, L last, D down,
// U up, K click.
struct Recorder {
  explicit Recorder(ucSlider& s) {
    QObject::connect(&s, &ucSlider::Change, [this] { log += 'C'; });
    QObject::connect(&s, &ucSlider::ArrivedFirst, [this] { log += 'F'; });
    QObject::connect(&s, &ucSlider::ArrivedLast, [this] { log += 'L'; });
    QObject::connect(&s, &ucSlider::MouseDown, [this](short&) { log += 'D'; });
    QObject::connect(&s, &ucSlider::MouseUp, [this](short&) { log += 'U'; });
    QObject::connect(&s, &ucSlider::Click, [this] { log += 'K'; });
  }
  std::string log;
};

void Mouse(ucSlider& s, QEvent::Type type, Qt::MouseButton button, QPointF at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, at, s.mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&s, &e);
}

// A horizontal 0..10 slider whose 16-pixel thumb has a 100-pixel track.
void Horizontal(ucSlider& s) {
  s.setOrientation(0);
  s.resize(116, 16);
}

}  // namespace

TEST(SliderValue, ClampsAndRaisesChangeThenTheEndReached) {
  struct Case {
    int assign;
    int stored;
    const char* events;
  };
  const Case cases[] = {{5, 5, "C"}, {0, 0, "CF"}, {-4, 0, "CF"}, {10, 10, "CL"}, {99, 10, "CL"}};
  for (const Case& c : cases) {
    ucSlider s;
    s.setValue(3);
    Recorder r(s);
    s.setValue(c.assign);
    EXPECT_EQ(s.Value(), c.stored) << c.assign;
    EXPECT_EQ(r.log, c.events) << c.assign;
  }
  ucSlider same;
  Recorder r(same);
  same.setValue(0);  // the current value: nothing
  EXPECT_EQ(r.log, "");
}

TEST(SliderRange, MinMovesTheValueMaxDoesNotAndAnEmptyRangeIsRefused) {
  ucSlider a;
  Horizontal(a);
  a.setValue(7);
  Recorder ra(a);
  a.setMin(3);
  EXPECT_EQ(a.Value(), 3);
  EXPECT_EQ(ra.log, "CF");

  ucSlider b;
  Horizontal(b);
  b.setValue(7);
  const QRectF thumb = b.Thumb();
  Recorder rb(b);
  b.setMax(5);
  EXPECT_EQ(b.Value(), 7);
  EXPECT_EQ(b.Thumb(), thumb);
  EXPECT_EQ(rb.log, "");

  EXPECT_THROW(b.setMax(b.Min()), std::invalid_argument);
  EXPECT_THROW(b.setMin(b.Max()), std::invalid_argument);
  EXPECT_EQ(b.Min(), 0);
  EXPECT_EQ(b.Max(), 5);
}

TEST(SliderTrack, ThumbPositionsForBothOrientations) {
  ucSlider v;  // vertical by default: Min at the bottom
  v.resize(16, 116);
  v.show();  // a hidden control is laid out when it is shown
  EXPECT_DOUBLE_EQ(v.Thumb().top(), 100);
  v.setValue(10);
  EXPECT_DOUBLE_EQ(v.Thumb().top(), 0);
  EXPECT_EQ(v.Thumb().size(), QSizeF(16, 16));  // no picture ever set

  ucSlider h;
  Horizontal(h);
  h.setValue(4);
  EXPECT_DOUBLE_EQ(h.Thumb().left(), 40);
}

TEST(SliderPictures, ARailPictureSizesTheControlAndCentresTheThumb) {
  QPixmap rail(113, 18), thumb(15, 14);
  rail.fill(Qt::blue);
  thumb.fill(Qt::red);
  ucSlider s;
  s.setOrientation(0);
  s.setRailStyle(99);
  s.setRailImage(rail);
  s.setSliderImage(thumb);
  s.setMax(100);
  EXPECT_EQ(s.size(), QSize(117, 18));
  EXPECT_DOUBLE_EQ(s.Thumb().top(), 2);
  s.setValue(100);
  EXPECT_DOUBLE_EQ(s.Thumb().left(), 102);
  QImage shown(s.size(), QImage::Format_RGB32);
  s.render(&shown);
  EXPECT_EQ(shown.pixelColor(1, 9), QColor(s.palette().color(QPalette::Button)));  // left of the rail
  EXPECT_EQ(shown.pixelColor(2, 9), QColor(Qt::blue));
  EXPECT_EQ(shown.pixelColor(110, 9), QColor(Qt::red));
}

TEST(SliderMouse, DragSnapsToWholeValuesAndStopsAtTheEnds) {
  struct Case {
    double dropLeft;  // where the thumb's left edge is dragged to
    int value;
    double snapped;
  };
  const Case cases[] = {{25, 2, 20}, {75, 8, 80}, {-30, 0, 0}, {400, 10, 100}};
  for (const Case& c : cases) {
    ucSlider s;
    Horizontal(s);
    Mouse(s, QEvent::MouseButtonPress, Qt::LeftButton, {4, 8});  // on the thumb, 4 from its left
    Mouse(s, QEvent::MouseMove, Qt::LeftButton, {c.dropLeft + 4, 8});
    EXPECT_EQ(s.Value(), c.value) << c.dropLeft;
    EXPECT_DOUBLE_EQ(s.Thumb().left(), c.snapped) << c.dropLeft;
    Mouse(s, QEvent::MouseButtonRelease, Qt::LeftButton, {c.dropLeft + 4, 8});
  }
}

TEST(SliderMouse, EventOrderAndWhatDisabledOrTheRightButtonDo) {
  ucSlider s;
  Horizontal(s);
  Recorder r(s);
  // On the rail away from the thumb: the thumb's centre jumps to the point.
  Mouse(s, QEvent::MouseButtonPress, Qt::LeftButton, {108, 8});
  EXPECT_EQ(s.Value(), 10);
  EXPECT_NE(ucSlider::ValueTip(), nullptr);
  Mouse(s, QEvent::MouseButtonRelease, Qt::LeftButton, {108, 8});
  EXPECT_EQ(r.log, "CLDKU");
  EXPECT_EQ(ucSlider::ValueTip(), nullptr);

  r.log.clear();
  Mouse(s, QEvent::MouseButtonPress, Qt::RightButton, {8, 8});
  Mouse(s, QEvent::MouseButtonRelease, Qt::RightButton, {8, 8});
  EXPECT_EQ(r.log, "");

  s.setEnabled(false);
  Mouse(s, QEvent::MouseButtonPress, Qt::LeftButton, {8, 8});
  Mouse(s, QEvent::MouseButtonRelease, Qt::LeftButton, {8, 8});
  EXPECT_EQ(r.log, "K");
  EXPECT_EQ(s.Value(), 10);

  s.setEnabled(true);
  s.setShowValueTip(false);
  r.log.clear();
  Mouse(s, QEvent::MouseButtonPress, Qt::LeftButton, {101, 8});  // on the thumb, no move
  EXPECT_EQ(ucSlider::ValueTip(), nullptr);
  Mouse(s, QEvent::MouseButtonRelease, Qt::LeftButton, {101, 8});
  EXPECT_EQ(r.log, "DKU");
}

TEST(SliderStoredProperties, DefaultsAreLeftOutAndReadBackAsStored) {
  ucSlider plain;
  EXPECT_TRUE(plain.WriteProperties().isEmpty());
  ucSlider s;
  Horizontal(s);
  s.setMax(50);
  s.setMin(-10);
  s.setValue(20);
  s.setShowValueTip(false);
  const QVariantMap stored = s.WriteProperties();
  ucSlider back;
  back.resize(116, 16);
  Recorder r(back);
  back.ReadProperties(stored);
  EXPECT_EQ(r.log, "");
  EXPECT_EQ(back.Orientation(), 0);
  EXPECT_EQ(back.Min(), -10);
  EXPECT_EQ(back.Max(), 50);
  EXPECT_EQ(back.Value(), 20);
  EXPECT_FALSE(back.ShowValueTip());
  EXPECT_DOUBLE_EQ(back.Thumb().left(), 50);
}
