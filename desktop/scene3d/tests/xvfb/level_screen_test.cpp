// The level editor as a user sees it (OpenGL under Xvfb): the shipped
// ground and its colour map, grass growing after it is populated, and a
// placed tree in its own colours dragged with the mouse, its line in the
// level file following.
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "qt/basicrnd.h"
#include "qt/kit3d_landscape.h"
#include "qt/testing/gl_driver.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClassCamera.h"
#include "scene3d/ClassInput.h"
#include "scene3d/LevelEditor.h"
#include "scene3d/LevelEditorPanel.h"
#include "scene3d/LevelGround.h"
#include "scene3d/WorldBuilder.h"
#include "state/tests/desktop_test.h"

namespace {

template <class F>
int Count(const QImage& img, QRect r, F test) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += test(QColor(img.pixel(x, y)));
  return n;
}

// The level editor's panel in a window beside a view of the level, seen
// from the companion scene's camera, with the shipped levels copied out.
class LevelScreen : public DesktopTest {
 protected:
  void SetUp() override {
    if (!kit3d::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
    const QString shipped = QStringLiteral(VEXA_DATA_DIR);
    if (!QFile::exists(shipped + QStringLiteral("/3DMedia/Data/Levels/Heightmap1.bmp")))
      GTEST_SKIP() << "no shipped level media in this build";
    MyDocumentsPath = docs.path();
    AppPath = shipped + QLatin1Char('/');  // read only: the levels are copied out of it
    QDir().mkpath(shots);

    window.resize(640, 400);
    panel = std::make_unique<LevelEditorPanel>(&window);
    window.show();
    ASSERT_EQ(LevelFileName, QString::fromLatin1(kDefaultLevelFile));
    ASSERT_EQ(panel->List1->count(), 3);  // bench, rock, tree

    engine = std::make_unique<kit3d::Engine>();
    view = std::make_unique<QWidget>(&window);
    view->setGeometry(panel->width(), 0, 640 - panel->width(), 400);
    view->show();
    viewport = engine->CreateViewport(view.get(), QStringLiteral("level"));
    // The scene's camera, looking along +z, is the one the drag is seen from.
    kit3d::Camera& camera = CompanionCamera().TVCameraObject();
    camera.SetFrustum(45, 20000, 5);
    camera.SetPosition(0, 260, -900);
    camera.SetLookAt(0, 40, 0);
    viewport->SetCamera(camera);
    kit3d::Lights::Shared().SetLighting(false);
  }

  void TearDown() override {
    LevelEditorVisible = false;
    kit3d::Lights::Shared().SetLighting(true);
  }

  QImage Frame() {
    engine->Select(viewport);
    engine->Clear();
    if (LandscapeObject) LandscapeObject->Draw();
    if (GrassPopulateOn && GrassMiniMesh) GrassMiniMesh->Draw();
    DrawLevelObjects();
    engine->Present();
    return viewport->Grab();
  }

  QTemporaryDir docs;
  const QString shots = QStringLiteral(VEXA_BINARY_DIR "/screenshots/");
  QWidget window;
  std::unique_ptr<LevelEditorPanel> panel;
  std::unique_ptr<kit3d::Engine> engine;
  std::unique_ptr<QWidget> view;
  kit3d::Viewport* viewport = nullptr;
};

// What of a placed tree a part `r` of a frame shows: the pixels that differ
// from the bare `ground`, those of them in the bark's brown, and the grey.
struct TreeShown {
  int tree = 0, bark = 0, grey = 0;
};
TreeShown TreeIn(const QImage& ground, const QImage& img, QRect r) {
  TreeShown s;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      if (img.pixel(x, y) == ground.pixel(x, y)) continue;
      const QColor c(img.pixel(x, y));
      ++s.tree;
      s.bark += c.red() > c.green() + 15 && c.green() > c.blue() + 10;
      s.grey += std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12;
    }
  return s;
}

TEST_F(LevelScreen, GroundGrassAndADraggedTree) {
  LevelEditorPanel& panel = *this->panel;
  const auto frame = [this] { return Frame(); };

  // The shipped ground in the shipped colours: green below the horizon.
  ASSERT_TRUE(SetLandscapeSize(8));
  ASSERT_TRUE(LoadLandscapeColorMap(LevelsFolder() + QStringLiteral("Colormap1.jpg")));
  const QImage ground = frame();
  ASSERT_FALSE(ground.isNull());
  ground.save(shots + QStringLiteral("level_ground.png"));
  const int W = ground.width(), H = ground.height();
  const QRect lower(0, H * 2 / 3, W, H / 3 - 1);
  const auto green = [](QColor c) { return c.green() > c.red() + 15 && c.green() > c.blue() + 15; };
  EXPECT_GT(Count(ground, lower, green), lower.width() * lower.height() * 8 / 10);
  EXPECT_TRUE(LevelText.contains(QStringLiteral("#colormap=Colormap1.jpg\r\n")));

  // Grass: the blades in their own brighter green, drawn where it grows.
  // The tufts are placed at random: from the generator's first seed they
  // are the same in every run, whatever the tests before drew.
  vexa::qt::SetRndSeed(0x50000);
  ASSERT_TRUE(SetGrassTexture(LevelsFolder() + QStringLiteral("Flower1.dds")));
  GrassCount = 20000;
  ASSERT_TRUE(SetGrassPlacementTexture(LevelsFolder() + QStringLiteral("GrassPlace1.bmp")));
  GrassPopulateOn = true;
  ASSERT_NE(GrassMiniMesh, nullptr);
  EXPECT_GT(GrassMiniMesh->Placements()->size() / 16, 10000u);
  const QImage grass = frame();
  grass.save(shots + QStringLiteral("level_grass.png"));
  int changed = 0;
  for (int y = lower.top(); y <= lower.bottom(); ++y)
    for (int x = 0; x < W; ++x) changed += grass.pixel(x, y) != ground.pixel(x, y);
  EXPECT_GT(changed, lower.width() * lower.height() / 10);
  GrassPopulateOn = false;

  // A tree in the middle of the view, in the colours of its own materials:
  // where it stands over the ground, its trunk shows brown, and nothing of
  // it grey (before its file's materials were read, it was grey all over).
  panel.List1->setCurrentRow(2);
  ASSERT_EQ(panel.List1->currentItem()->text(), QStringLiteral("tree.x"));
  panel.Command2_Click();
  ASSERT_EQ(SelectedObject, 1);
  const QRect middle(W / 2 - 6, H / 2 - 30, 12, 40);
  const QRect right(W * 79 / 100 - 6, H / 2 - 30, 12, 40);  // where x = 150 shows
  const auto treeIn = [&ground](const QImage& img, QRect r) { return TreeIn(ground, img, r); };
  const QImage placed = frame();
  placed.save(shots + QStringLiteral("level_tree.png"));
  const TreeShown there = treeIn(placed, middle);
  EXPECT_GT(there.tree, middle.width() * middle.height() / 2);
  EXPECT_GT(there.bark, there.tree / 2);
  EXPECT_EQ(there.grey, 0);
  EXPECT_LT(treeIn(placed, right).tree, right.width() * right.height() / 10);
  const QString before = ReadWholeText(LevelsFolder() + LevelFileName);
  ASSERT_TRUE(before.contains(QStringLiteral("#tree @ [0,0,0] ")));

  // Dragged to the right with the first button in "Position" mode, the
  // frames reading the mouse for the camera twice each, as the scene's do.
  panel.Option1->setChecked(true);
  CompanionInput().Initialize();
  CompanionInput().SetMouseActive(false);  // the buttons leave the camera where it is
  QPoint cursor(300, 200);
  Qt::MouseButtons buttons = Qt::NoButton;
  for (kit3d::Input* input : {CompanionInput().InpEngineObject(), &panel.EditorMouse()}) {
    input->cursorPos = [&] { return cursor; };
    input->buttons = [&] { return buttons; };
  }
  LevelEditorVisible = true;
  const auto press = [&](QPoint at) {
    buttons = Qt::LeftButton;
    QMouseEvent down(QEvent::MouseButtonPress, at, at, Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &down);
  };
  const auto drag = [&](int steps) {
    for (int step = 0; step < steps; ++step) {
      cursor.rx() += 15;
      panel.UpdateLevelEditor();
      CompanionInput().FrameUpdate();
      CompanionInput().FrameUpdate();
    }
  };
  // A press on the panel's own ground (not on a control) is no drag of the
  // tree, whatever the pointer does while the button is held.
  panel.UpdateLevelEditor();
  press(QPoint(panel.width() / 2, panel.height() - 5));
  drag(4);
  EXPECT_FLOAT_EQ(LevelMesh(1)->Position().x, 0);
  buttons = Qt::NoButton;
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &up);
  // The way to the press is no part of the drag.
  panel.UpdateLevelEditor();
  cursor += QPoint(40, 30);
  press(QPoint(450, 200));
  drag(10);
  EXPECT_FLOAT_EQ(LevelMesh(1)->Position().x, 150);
  EXPECT_EQ(panel.SCLabel1->text(), QStringLiteral("PositionX: 150"));
  buttons = Qt::NoButton;
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(450, 200), QPointF(450, 200), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &release);
  const QString after = ReadWholeText(LevelsFolder() + LevelFileName);
  EXPECT_TRUE(after.contains(QStringLiteral("#tree @ [150,0,0] "))) << after.toStdString();
  EXPECT_FALSE(after.contains(QStringLiteral("#tree @ [0,0,0] ")));
  const QImage moved = frame();
  moved.save(shots + QStringLiteral("level_tree_moved.png"));
  EXPECT_LT(treeIn(moved, middle).tree, middle.width() * middle.height() / 10);
  const TreeShown beside = treeIn(moved, right);
  EXPECT_GT(beside.tree, right.width() * right.height() / 4);
  EXPECT_GT(beside.bark, beside.tree / 2);
}

}  // namespace
