// The awareness windows on a real X server at 120 DPI: each keeps its
// designed pixel size, and its sliders, buttons and their pictures keep
// theirs, so nothing is cut off or drawn out of place.
#include <gtest/gtest.h>

#include "../awareness_fixture.h"
#include "awareness/SaveProfile.h"
#include "awareness/Sequence.h"

namespace {

// Before the application exists: a 120 DPI screen, taken as it is rather
// than scaled to 96 DPI.
const bool kScreenSet = [] {
  qputenv("QT_FONT_DPI", "120");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  return true;
}();

using AwarenessAt120Dpi = AwarenessTest;

TEST_F(AwarenessAt120Dpi, WindowsAndTheirControlsKeepTheirDesignedPixels) {
  ASSERT_TRUE(kScreenSet);
  if (vexa::qt::TwipsPerPixelX() != 12.0) GTEST_SKIP() << "the X server did not take 120 DPI";
  Awareness& w = vexa::qt::Form<Awareness>();
  w.show();
  EXPECT_EQ(w.size(), QSize(424, 488));
  for (int n = 1; n <= 13; ++n) EXPECT_EQ(w.Slider(n)->width(), 117) << n;
  EXPECT_NEAR(w.ucSlider3->x(), 4140 / 15, 1);
  EXPECT_EQ(w.Picture6->size(), QSize(60, 22));
  EXPECT_EQ(w.Picture6->pixmap().size(), QSize(60, 22));
  EXPECT_EQ(w.Picture1->pixmap().size(), w.Picture2->pixmap().size());

  Sequence& s = vexa::qt::Form<Sequence>();
  s.show();
  EXPECT_EQ(s.size(), QSize(658, 520));
  EXPECT_EQ(s.Picture(20)->pixmap().size(), s.Picture(20)->size());
  EXPECT_EQ(s.Text(41)->geometry().bottom(), s.Picture(21)->geometry().bottom());

  SaveProfile& d = vexa::qt::Form<SaveProfile>();
  d.show();
  EXPECT_EQ(d.size(), QSize(198, 100));
  EXPECT_EQ(d.Picture1->pixmap().size(), d.Picture1->size());
}

}  // namespace
