// The shipped head as the 3D head window shows it (OpenGL under Xvfb): the
// head in its skin over the beach, hair on top, and its morph targets
// changing the picture where they should.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "common/shellhelpers.h"
#include "controls/PictureBox.h"
#include "controls/ucSlider.h"
#include "head3d/HeadAvatar.h"
#include "head3d/HeadProfiles.h"
#include "head3d/Main3d.h"
#include "head3d/Objects3D.h"
#include "head3d/Options3D.h"
#include "head3d/View3D.h"
#include "qt/forms.h"
#include "qt/testing/copy_tree.h"
#include "qt/testing/gl_driver.h"
#include "qt/testing/qt_test_app.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"
#include "state/tests/desktop_test.h"

namespace {

using vexa::qt::testing_support::CopyTree;

// Counts the pixels of a region that pass a test.
template <class F>
int Count(const QImage& img, QRect r, F test) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += test(QColor(img.pixel(x, y)));
  return n;
}

using ShippedHead = DesktopTest;

TEST_F(ShippedHead, ShowsTheHeadInItsSkinOverTheBeachAndMovesItsMouth) {
  if (!kit3d::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
  AppPath = QString(VEXA_BINARY_DIR) + "/head3d-shots/app/";
  QDir(AppPath).removeRecursively();
  CopyTree(QString(VEXA_DATA_DIR) + "/3DMedia", AppPath + "3DMedia");
  DreamBackgroundPath = AppPath + "\\3DMedia\\Textures\\VexaLand\\DreamBackground7.jpg";
  DreamFontName = QStringLiteral("DejaVu Sans");
  DreamFontSize = 36;

  Main3d& w = vexa::qt::Form<Main3d>();
  w.show();
  View3DMode = QStringLiteral("mainmenu");
  Render3DRunning = true;
  // Two passes of the loop, then it stops.
  QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { Render3DRunning = false; }); });
  Start3DView();
  ASSERT_TRUE(HeadModelLoaded);
  EXPECT_EQ(w.windowTitle(), "Vexa 3D");
  ASSERT_EQ(HeadActor->MorphTargets().size(), 17);
  EXPECT_EQ(HairModelName, "natural");  // the shipped last-run look
  EXPECT_EQ(HairColorName, "brown");

  auto frame = [&] {
    HeadFrame(HeadViewport, w.Picture1);
    return HeadViewport->Grab();
  };
  QImage rest = frame();
  ASSERT_FALSE(rest.isNull());
  rest.save(QString(VEXA_BINARY_DIR) + "/head3d-shots/head-rest.png");
  const int W = rest.width(), H = rest.height();
  auto skin = [](QColor c) { return c.red() > 120 && c.red() > c.green() && c.green() > c.blue(); };
  auto sky = [](QColor c) { return c.blue() > c.red() + 30; };
  // The face fills the middle; the sky shows at the top corners.
  EXPECT_GT(Count(rest, QRect(W / 2 - 20, H / 2 - 10, 40, 30), skin), 1000);
  EXPECT_GT(Count(rest, QRect(2, 2, 40, 30), sky), 1000);

  // Open mouth: the lips part and the mouth's dark inside shows.
  HeadActor->SetMorphWeight(QStringLiteral("Face1Ahh"), 1);
  const QImage open = frame();
  open.save(QString(VEXA_BINARY_DIR) + "/head3d-shots/head-open.png");
  const QRect mouth(W / 2 - 30, H / 2, 60, 80);
  int changed = 0;
  for (int y = mouth.top(); y <= mouth.bottom(); ++y)
    for (int x = mouth.left(); x <= mouth.right(); ++x)
      changed += std::abs(qGray(open.pixel(x, y)) - qGray(rest.pixel(x, y))) > 40;
  EXPECT_GT(changed, 300);
  HeadActor->SetMorphWeight(QStringLiteral("Face1Ahh"), 0);

  // Shut eyes: the lids cover the irises.
  HeadActor->SetMorphWeight(QStringLiteral("Face1Blink"), 1);
  const QImage shut = frame();
  shut.save(QString(VEXA_BINARY_DIR) + "/head3d-shots/head-blink.png");
  auto iris = [](QColor c) { return c.blue() > c.red() + 20; };
  const QRect eyes(W / 2 - 60, H / 2 - 50, 120, 40);
  EXPECT_LT(Count(shut, eyes, iris) * 3, Count(rest, eyes, iris));
  HeadActor->SetMorphWeight(QStringLiteral("Face1Blink"), 0);
  // The avatar room's choices: curly red hair on the Quilla set, smiling.
  Options3D& room = vexa::qt::Form<Options3D>();
  HairColorName = QStringLiteral("red");
  room.Option3->setChecked(true);
  room.List1->setCurrentRow(1);
  room.ucSlider5->setValue(90);
  EXPECT_EQ(TextureSetName, "Quilla");
  const QImage curly = frame();
  curly.save(QString(VEXA_BINARY_DIR) + "/head3d-shots/head-curly.png");
  auto red = [](QColor c) { return c.red() > 2 * c.green() && c.red() > 90; };
  EXPECT_GT(Count(curly, QRect(W / 2 - 80, 10, 160, 40), red), 1500);  // the red curls on top

  // The avatar room over the head, as the user sees them.
  room.show();
  room.grab().save(QString(VEXA_BINARY_DIR) + "/head3d-shots/avatar-room.png");
  EXPECT_EQ(room.windowTitle(), "Avatar Room");
  EXPECT_GE(room.List1->count(), 2);  // the shipped texture sets
  delete &room;
  delete &w;
}

}  // namespace
