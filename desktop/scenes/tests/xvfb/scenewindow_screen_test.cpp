// The scene window and the scene properties on a real X server (Xvfb) at
// 120 DPI: both keep their designed pixel layout and are drawn.
#include <QDir>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include "common/shellhelpers.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "qt/testing/qt_test_app.h"
#include "scenes/SceneManager.h"
#include "scenes/SceneProps.h"
#include "state/tests/desktop_test.h"

namespace {

// Both variables are set during static initialisation, because Qt reads them when the application
// object is made and a change inside a test would come too late. With scaling off, widget pixels
// stay device pixels while fonts follow the 120 DPI.
const bool kScreenSet = [] {
  qputenv("QT_FONT_DPI", "120");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  return true;
}();

// A window's picture, saved for a look, with the number of colours seen.
int SaveAndCountColours(QWidget& w, const char* name) {
  const QImage shot = w.grab().toImage();
  const QString file = QStringLiteral(VEXA_BINARY_DIR "/screenshots/") + QLatin1String(name) + ".png";
  QDir().mkpath(QFileInfo(file).path());
  EXPECT_TRUE(shot.save(file));
  QSet<QRgb> colours;
  // Every third pixel in both directions is enough: a 400 by 300 window gives 134 by 100 samples.
  for (int y = 0; y < shot.height(); y += 3)
    for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
  return int(colours.size());
}

using SceneWindowScreen = DesktopTest;

TEST_F(SceneWindowScreen, KeepsItsDesignedLayoutAt120Dpi) {
  ASSERT_TRUE(kScreenSet);
  // An inch has 1440 twips, so 120 DPI gives 1440 / 120 = 12 twips per pixel; at 96 DPI it would
  // be 15 and the sizes below would not apply.
  if (vexa::qt::TwipsPerPixelY() != 12.0) GTEST_SKIP() << "the X server did not take 120 DPI";
  AppPath = QDir::tempPath() + "/vexa-scenewin-screen/";
  QDir(AppPath).removeRecursively();
  QDir().mkpath(AppPath + "Scenes");
  // The two scene files are on disk before the window is shown; the expected List1 count of 2
  // rests on them.
  for (const char* name : {"Vexa5-Eiffel", "Beach"}) {
    QFile f(AppPath + "Scenes/" + name + ".scn");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BG=x;\r\n");
  }

  SceneManager& w = vexa::qt::Form<SceneManager>();
  w.show();
  vexa::qt::WaitWhileHandlingEvents(200);
  EXPECT_EQ(w.size(), QSize(400, 300));
  EXPECT_EQ(w.List1->geometry(), QRect(200, 52, 176, 220));
  EXPECT_EQ(w.Check3->geometry().topLeft(), QPoint(24, 84));
  EXPECT_EQ(w.ucSlider2->pos(), QPoint(24, 140));
  EXPECT_EQ(w.ucSlider4->pos(), QPoint(24, 170));
  EXPECT_EQ(w.Image2->geometry(), QRect(344, 10, 22, 22));
  EXPECT_EQ(w.List1->count(), 2);
  // A window left blank would show a single colour, so more than 8 means its controls were
  // painted.
  EXPECT_GT(SaveAndCountColours(w, "scenewindow"), 8);

  w.Image3_Click();
  SceneProps& p = vexa::qt::Form<SceneProps>();
  vexa::qt::WaitWhileHandlingEvents(200);
  EXPECT_TRUE(p.isVisible());
  EXPECT_EQ(p.size(), QSize(460, 318));
  EXPECT_EQ(p.Check[10]->geometry().topLeft(), QPoint(10, 188));
  EXPECT_EQ(p.Picture4->geometry(), QRect(348, 288, 102, 22));
  EXPECT_GT(SaveAndCountColours(p, "sceneprops"), 8);
  QDir(AppPath).removeRecursively();
}

}  // namespace
