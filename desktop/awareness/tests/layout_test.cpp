// The awareness window's layout: every shown control lies whole inside the
// window and clear of the others, and every painted caption stands clear of
// every control.
#include <gtest/gtest.h>

#include "awareness_fixture.h"

using vexa::qt::Form;

namespace {

using AwarenessLayout = AwarenessTest;

// Two pixels of room at least between a caption or control and the next.
constexpr int kRoom = 2;

TEST_F(AwarenessLayout, ControlsAndCaptionsStandClearOfEachOther) {
  Awareness& w = Form<Awareness>();
  const QRect window = w.rect();
  QList<QWidget*> shown;
  for (QWidget* c : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!c->isHidden() && !c->objectName().isEmpty()) shown << c;
  ASSERT_GT(shown.size(), 30);
  for (int i = 0; i < shown.size(); ++i) {
    const QRect a = shown[i]->geometry();
    EXPECT_TRUE(window.contains(a)) << shown[i]->objectName().toStdString();
    for (int k = i + 1; k < shown.size(); ++k)
      EXPECT_FALSE(a.intersects(shown[k]->geometry()))
          << shown[i]->objectName().toStdString() << " and " << shown[k]->objectName().toStdString();
  }
  const QList<Awareness::Caption> captions = w.CaptionPlaces();
  ASSERT_EQ(captions.size(), 13);
  for (const Awareness::Caption& c : captions) {
    EXPECT_TRUE(window.contains(c.place)) << c.text.toStdString();
    const QRect room = c.place.adjusted(-kRoom, -kRoom, kRoom, kRoom);
    for (QWidget* control : shown)
      EXPECT_FALSE(room.intersects(control->geometry()))
          << c.text.toStdString() << " and " << control->objectName().toStdString();
  }
}

}  // namespace
