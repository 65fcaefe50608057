// The personality windows on a real X server at 120 DPI: each keeps its
// designed pixel size and its controls theirs, so nothing is cut off.
#include <gtest/gtest.h>

#include "../personality_fixture.h"
#include "personality/LoadPersonality.h"
#include "personality/MindEd.h"
#include "personality/NewPers.h"
#include "personality/Related.h"
#include "personality/wordfreq.h"

namespace {

// The initializer runs before main, so both variables are in the environment by the time a test
// body runs. Qt reads them while the application object starts up, and later changes would not
// alter the screen's DPI.
const bool kScreenSet = [] {
  qputenv("QT_FONT_DPI", "120");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  return true;
}();

using PersonalityAt120Dpi = PersonalityTest;

TEST_F(PersonalityAt120Dpi, WindowsAndTheirControlsKeepTheirDesignedPixels) {
  ASSERT_TRUE(kScreenSet);
  // A twip is 1/1440 inch, so 120 DPI gives 1440 / 120 = 12 twips per pixel.
  if (vexa::qt::TwipsPerPixelX() != 12.0) GTEST_SKIP() << "the X server did not take 120 DPI";
  using vexa::qt::Form;
  RelatedWordsText = "%cat{|dog|mouse|\r\n";
  struct Window {
    QWidget* w;
    QSize size;
  };
  // wordfreq asks for 620 * 15 twips of width; divided by 12 that would be 775 pixels, so an
  // expected 620 shows that the designed pixels win over the screen's DPI.
  const Window windows[] = {{&Form<LoadPersonality>(), {430, 320}}, {&Form<NewPers>(), {460, 400}},
                            {&Form<MindEd>(), {560, 480}},          {&Form<SaveMindProf>(), {300, 110}},
                            {&Form<Related>(), {640, 470}},         {&Form<wordfreq>(), {620, 470}}};
  for (const Window& x : windows) {
    x.w->show();
    // The object name tells which window failed, since the loop goes on after a mismatch.
    EXPECT_EQ(x.w->size(), x.size) << x.w->objectName().toStdString();
  }
  MindEd& mind = Form<MindEd>();
  EXPECT_EQ(mind.ucSlider5->geometry().topLeft(), QPoint(16, 58));
  EXPECT_EQ(mind.ucSlider5->width(), 240);
  EXPECT_EQ(mind.Picture1->pixmap().size(), mind.Picture1->size());
  EXPECT_EQ(Form<Related>().Flex2->geometry(), QRect(16, 40, 608, 270));
  EXPECT_EQ(Form<LoadPersonality>().List1->geometry(), QRect(16, 44, 180, 214));
  EXPECT_EQ(Form<NewPers>().Text2->geometry(), QRect(130, 298, 314, 26));
  EXPECT_EQ(Form<wordfreq>().main->geometry(), QRect(10, 10, 600, 360));
}

}  // namespace
