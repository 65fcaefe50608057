// The level editor and the dressing room in the companion window (OpenGL
// under Xvfb): a shipped height map becomes the ground the figures stand
// on; the bra's transparency slider at 0 takes the bra off; a colour picked
// for the bra shows on it.
#include <QCoreApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/DesktopState.h"
#include "companion_window_fixture.h"

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "head3d/View3D.h"
#include "qt/forms.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClassCamera.h"
#include "scene3d/CompanionScene.h"
#include "scene3d/DressingRoom.h"
#include "scene3d/FigureProfiles.h"
#include "scene3d/LevelEditor.h"
#include "scene3d/LevelEditorPanel.h"
#include "scene3d/LevelGround.h"
#include "scene3d/Vexa3D.h"
#include "scene3d/WorldBuilder.h"
#include "scene3d/frmColorPicker.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"

namespace {

using companion_test::Project;

class CompanionLevel : public ::testing::Test {
 protected:
  // The suite's tests share one window and its scene, made from a fresh
  // program's state.
  static void SetUpTestSuite() {
    if (!kit3d::OpenGLAvailable()) return;
    companion_test::ForgetCompanionWindow();
    ResetAllDesktopState();
    docs_ = new QTemporaryDir;
    MyDocumentsPath = docs_->path();
    companion_test::OpenCompanionWindow(QString(VEXA_BINARY_DIR) + "/scene3d-level-shots/app/", QSize(900, 700));
  }
  static void TearDownTestSuite() {
    for (QWidget* w : vexa::qt::FormRegistry::Loaded())
      if (w->objectName() != QLatin1String("Vexa3D")) vexa::qt::FormRegistry::Unload(w);
    if (Vexa3D* w = vexa::qt::FormRegistry::IfLoaded<Vexa3D>()) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    companion_test::PinLoadedLibraries();
    delete docs_;
    docs_ = nullptr;
  }
  void SetUp() override {
    if (!kit3d::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
    ASSERT_NE(CharacterActor, nullptr);
    // The level's ground is a ground of its own here, and the figures'
    // clothes are put back after: the scene's other tests see it as made.
    sceneGround_ = LandscapeObject;
    LandscapeObject = nullptr;
    sweater_ = GirlSweaterOn;
    for (kit3d::Actor* a : {CharacterActor, UserCharMainActor}) a->Play(0);
    Vexa3D& w = vexa::qt::Form<Vexa3D>();
    w.MainTimer.SetEnabled(false);
    w.CharAActivityTimer.SetEnabled(false);
    w.CharABlinkTimer.SetEnabled(false);
  }
  void TearDown() override {
    if (!sceneGround_) return;
    LandscapeObject = sceneGround_;
    SnapActorsToLandscape();
    GirlSweaterOn = sweater_;
    GirlBraOn = true;
  }
  kit3d::Landscape* sceneGround_ = nullptr;
  bool sweater_ = false;
  QImage Frame() {
    RenderCompanionScene();
    return CompanionViewport->Grab();
  }
  // The camera in front of the companion, looking at a point above her feet.
  void Aim(float above, float distance) {
    kit3d::Camera& c = CompanionCamera().TVCameraObject();
    const EngineVector at = CharacterActor->Position();
    c.SetPosition(at.x, at.y + above, at.z - distance);
    c.SetLookAt(at.x, at.y + above, at.z);
    SceneZoom = above;
    Frame();
  }
  static inline QTemporaryDir* docs_ = nullptr;
};

// The menu item shows the window before the 3D engine makes the scene's
// drawing surface on it (as the fixture does): the editor panel and the
// menu must still show on the screen over the scene, not under it.
TEST_F(CompanionLevel, TheEditorPanelAndTheMenuShowOverTheScene) {
  Vexa3D& w = vexa::qt::Form<Vexa3D>();
  w.SSTab1->setVisible(true);
  Frame();
  QCoreApplication::processEvents();
  const QImage screen = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  for (QWidget* part : {static_cast<QWidget*>(w.SSTab1), static_cast<QWidget*>(w.MenuBar)}) {
    SCOPED_TRACE(part->objectName().toStdString());
    const QImage own = part->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = part->geometry().intersected(QRect(QPoint(0, 0), screen.size()));
    ASSERT_FALSE(r.isEmpty());
    int same = 0;
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x) same += own.pixel(x, y) == screen.pixel(r.x() + x, r.y() + y);
    EXPECT_GT(same, r.width() * r.height() * 9 / 10);
  }
  // Nor does the menu cover the panel's tabs.
  EXPECT_FALSE(w.MenuBar->geometry().intersects(w.SSTab1->geometry()));
}

TEST_F(CompanionLevel, TheFiguresStandOnTheGroundOfAShippedHeightMap) {
  auto* panel = qobject_cast<LevelEditorPanel*>(vexa::qt::Form<Vexa3D>().SSTab1);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->tabText(panel->currentIndex()), QStringLiteral("Grass"));
  LandscapeHeight = 2;       // hills twice as high: the companion's spot rises
  panel->Command4->click();  // "8x8"
  ASSERT_TRUE(LoadLandscapeColorMap(LevelsFolder() + QStringLiteral("Colormap1.jpg")));
  const EngineVector feet = CharacterActor->Position();
  const float ground = LandscapeObject->HeightAt(feet.x, feet.z);
  EXPECT_GT(ground, 1);
  EXPECT_FLOAT_EQ(feet.y, ground);
  EXPECT_TRUE(ReadWholeText(LevelsFolder() + LevelFileName).contains(QStringLiteral("#landscapesize=8\r\n")));

  Aim(90, 700);
  const QImage scene = Frame();
  ASSERT_FALSE(scene.isNull());
  scene.save(QString(VEXA_BINARY_DIR) + "/scene3d-level-shots/level-ground.png");
  const kit3d::Camera& cam = CompanionCamera().TVCameraObject();
  // The colour map's green along the bottom left (the narrow view sees
  // the ground behind her there), her body above her feet.
  for (const QPoint corner : {QPoint(12, scene.height() - 6), QPoint(scene.width() / 6, scene.height() - 6)}) {
    const QColor c(scene.pixel(corner));
    EXPECT_GT(c.green(), c.blue() + 15) << c.name().toStdString();
  }
  const QColor grass(scene.pixel(12, scene.height() - 6));
  const QPoint hips =
      Project(cam, CharacterActor->BonePosition(CharacterActor->BoneIndex(QStringLiteral("Pelvis"))), scene.size());
  const QColor body(scene.pixel(hips));
  EXPECT_NE(body.rgb(), grass.rgb());
  LandscapeHeight = 1;
}

TEST_F(CompanionLevel, TheBraSliderTakesTheBraOffAndAPickedColourShowsOnIt) {
  vexa::qt::Form<Vexa3D>().mnuDressingRoom->trigger();
  ASSERT_TRUE(vexa::qt::FormRegistry::IsLoaded<DressingRoom>());
  DressingRoom& room = vexa::qt::Form<DressingRoom>();
  const EngineVector pelvis = CharacterActor->BonePosition(CharacterActor->BoneIndex(QStringLiteral("Pelvis")));
  const EngineVector head = CharacterActor->BonePosition(kCompanionHeadBone);
  const EngineVector chest = pelvis + (head - pelvis) * 0.62f + EngineVector{0, 0, -12};
  Aim(chest.y - CharacterActor->Position().y, 400);
  // The sweater off, so that the bra shows.
  room.CheckSweater->setChecked(true);
  room.CheckSweater->setChecked(false);
  ASSERT_FALSE(GirlSweaterOn);
  room.Slider[1]->setValue(100);
  const QImage on = Frame();
  const kit3d::Camera& cam = CompanionCamera().TVCameraObject();
  const QPoint at = Project(cam, chest, on.size());
  on.save(QString(VEXA_BINARY_DIR) + "/scene3d-level-shots/bra-on.png");

  // A blue bra: the chest turns blue.
  room.ColorButtons[0]->click();
  frmColorPicker& picker = vexa::qt::Form<frmColorPicker>();
  picker.TakeColour(0xFF0000);  // blue: red + 256 x green + 65536 x blue
  picker.OK_Click();
  const QImage blue = Frame();
  blue.save(QString(VEXA_BINARY_DIR) + "/scene3d-level-shots/bra-blue.png");
  int bluer = 0;
  for (int y = at.y() - 4; y <= at.y() + 4; ++y)
    for (int x = at.x() - 4; x <= at.x() + 4; ++x) {
      const QColor c(blue.pixel(x, y));
      bluer += c.blue() > c.red() + 30 && c.blue() > c.green() + 30;
    }
  EXPECT_GT(bluer, 40);

  // The slider at 0: no bra drawn, the chest looks otherwise.
  room.Slider[1]->setValue(0);
  EXPECT_FALSE(GirlBraOn);
  const QImage off = Frame();
  off.save(QString(VEXA_BINARY_DIR) + "/scene3d-level-shots/bra-off.png");
  int changed = 0;
  for (int y = at.y() - 4; y <= at.y() + 4; ++y)
    for (int x = at.x() - 4; x <= at.x() + 4; ++x) changed += blue.pixel(x, y) != off.pixel(x, y);
  EXPECT_GT(changed, 40);
  room.Slider[1]->setValue(100);
  room.close();
}

// A selected object turned about y has one outline: its box in the world,
// around the turned object, and no second box that leaves the turn out.
TEST_F(CompanionLevel, ASelectedTurnedObjectHasOneOutline) {
  auto* panel = qobject_cast<LevelEditorPanel*>(vexa::qt::Form<Vexa3D>().SSTab1);
  ASSERT_NE(panel, nullptr);
  const int slot = AddLevelMesh(QStringLiteral("bench.x"));
  ASSERT_GT(slot, 0);
  const EngineVector at = CharacterActor->Position();
  LevelMesh(slot)->SetPosition(at.x + 150, at.y, at.z - 100);
  LevelMesh(slot)->SetRotation(0, 45, 0);
  SelectLevelObject(slot);
  Aim(60, 1400);
  LevelEditorVisible = true;
  const QImage shown = Frame();
  shown.save(QString(VEXA_BINARY_DIR) + "/scene3d-level-shots/turned-bench.png");
  int yellow = 0, white = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c(shown.pixel(x, y));
      yellow += c.red() > 200 && c.green() > 200 && c.blue() < 60;
      white += c.red() > 250 && c.green() > 250 && c.blue() > 250;
    }
  EXPECT_EQ(yellow, 0);
  EXPECT_GT(white, 100);
  // Out of the scene's level again, for the tests after.
  LevelObjectCollection.removeAll(slot);
  EXPECT_TRUE(DeleteLevelObject());
  LevelEditorVisible = false;
}

}  // namespace
