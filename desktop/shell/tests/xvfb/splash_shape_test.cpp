// The start and intro windows are cut to the outline of their pictures: the
// key colour falls outside the window.
#include <QDir>

#include <gtest/gtest.h>

#include "app/Intro.h"
#include "app/Splash.h"
#include "common/shellhelpers.h"
#include "qt/forms.h"
#include "qt/paths.h"
#include "qt/testing/qt_test_app.h"

namespace {

void Provision() {
  AppPath.clear();
  const QString app = AppPathOrDefault();
  QDir(app).removeRecursively();
  vexa::qt::ProvisionDataFolder(QStringLiteral(VEXA_BINARY_DIR "/shipped"), app);
}

// Every pixel of the key colour is outside the mask, every other inside.
void ExpectCutByKey(const QWidget& w, const QImage& picture, const QColor& key) {
  ASSERT_FALSE(picture.isNull());
  ASSERT_EQ(picture.size(), w.size());
  const QRegion mask = w.mask();
  ASSERT_FALSE(mask.isEmpty());
  int inside = 0, outside = 0;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) {
      const bool isKey = picture.pixelColor(x, y).rgb() == key.rgb();
      EXPECT_EQ(mask.contains(QPoint(x, y)), !isKey) << x << "," << y;
      (isKey ? outside : inside)++;
    }
  EXPECT_GT(inside, 0);
  EXPECT_GT(outside, 0);
}

}  // namespace

TEST(ShapedWindows, StartAndIntroWindowsFollowTheirKeyColour) {
  Provision();
  Splash splash;
  ExpectCutByKey(splash, splash.Background(), QColor(30, 255, 0));
  Intro intro;
  const QImage back(AppFile(AppPathOrDefault() + "Images\\Intro\\IntroBack.png"));
  ExpectCutByKey(intro, back, QColor(255, 0, 177));
}
