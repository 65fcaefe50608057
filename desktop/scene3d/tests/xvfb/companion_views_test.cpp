// The companion window among the other 3D views, and the user's ways into
// its picture (OpenGL under Xvfb): it draws in any order of opening and
// closing the head, dream and companion views; her reply and the typed line
// stand clear of the panel and the menu and read on the sky; the wheel over
// the view alone zooms, towards her face, and stops where the face fills the
// view; the camera never goes into the ground.
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/DesktopState.h"
#include "companion_window_fixture.h"

#include "app/MainMenus.h"
#include "common/Windows.h"
#include "head3d/Main3d.h"
#include "head3d/SubMind.h"
#include "qt/events.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClassInput.h"
#include "scene3d/FigureProfiles.h"
#include "scene3d/LevelEditor.h"
#include "state/ConversationState.h"
#include "state/SpeechState.h"

namespace {

using companion_test::Project;
using vexa::qt::Form;

void SendWheel(QWidget* to, int notches) {
  static quint64 stamp = 5000;
  const QPointF at(to->width() - 40, to->height() / 2);
  QWheelEvent e(at, to->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  e.setTimestamp(++stamp);
  QCoreApplication::sendEvent(to, &e);
}

// The program runs a little: while the head window is shown its render
// loop holds the event loop, as it does after Heads 3D.
void RunALittle() {
  if (IsShown<Main3d>()) {
    Render3DRunning = true;
    QTimer::singleShot(150, [] { Render3DRunning = false; });
    Run3DRenderLoop();
  } else {
    vexa::qt::WaitWhileHandlingEvents(150);
  }
}

void OpenHeads() {
  // As the Heads 3D item: its view starts and runs its loop.
  Form<Main3d>().show();
  View3DMode = QStringLiteral("mainmenu");
  Render3DRunning = true;
  QTimer::singleShot(100, [] { Render3DRunning = false; });
  Start3DView();
}
void CloseHeads() { Form<Main3d>().Form_QueryUnload(); }
void OpenDream() {
  // As the Dream Portal item, without its message box.
  Form<SubMind>().show();
  View3DMode = QStringLiteral("vexaland");
  Render3DRunning = true;
  if (!View3DStarted) Start3DView();
}
void CloseDream() { Form<SubMind>().close(); }
void OpenCompanion() {
  AppReady = true;
  Form<MainMenus>().mnuVexa3D_Click();
}
void CloseCompanion() { Form<Vexa3D>().close(); }

class CompanionViews : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!kit3d::OpenGLAvailable()) return;
    companion_test::ForgetCompanionWindow();
    ResetAllDesktopState();
    companion_test::OpenCompanionWindow(QString(VEXA_BINARY_DIR) + "/scene3d-views/app/", QSize(800, 560));
  }
  static void TearDownTestSuite() {
    for (QWidget* w : std::initializer_list<QWidget*>{vexa::qt::FormRegistry::IfLoaded<Main3d>(),
                                                      vexa::qt::FormRegistry::IfLoaded<SubMind>()})
      if (w) w->hide();
    AppReady = false;
    companion_test::ForgetCompanionWindow();
    companion_test::PinLoadedLibraries();
  }
  void SetUp() override {
    if (!kit3d::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
    ASSERT_NE(CharacterActor, nullptr);
    Vexa3D& w = Form<Vexa3D>();
    w.MainTimer.SetEnabled(false);
    w.CharAActivityTimer.SetEnabled(false);
    w.CharABlinkTimer.SetEnabled(false);
  }
  QImage Frame() {
    RenderCompanionScene();
    return CompanionViewport->Grab();
  }
};

// Each order of opening and closing the three views: after every step the
// companion window draws while it is shown (and only then), the head draws
// while its window is shown, and the speech draws the companion's mouth.
TEST_F(CompanionViews, AnyOrderOfOpeningAndClosingTheThreeViewsLeavesEachDrawing) {
  struct Step {
    const char* name;
    void (*run)();
  };
  const Step openHeads{"open Heads 3D", OpenHeads}, closeHeads{"close Heads 3D", CloseHeads},
      openDream{"open Dream Portal", OpenDream}, closeDream{"close Dream Portal", CloseDream},
      openCompanion{"open Vexa 3D", OpenCompanion}, closeCompanion{"close Vexa 3D", CloseCompanion};
  const std::vector<std::vector<Step>> orders = {
      {openHeads, closeHeads, openCompanion, closeCompanion},
      {openDream, closeDream, openCompanion, closeCompanion},
      {openCompanion, openHeads, closeCompanion, closeHeads, openCompanion, closeCompanion},
      {openHeads, openCompanion, closeHeads, openDream, closeCompanion, openCompanion, closeDream, closeCompanion},
      {openCompanion, closeCompanion, openCompanion, openDream, closeDream, closeCompanion},
  };
  CloseCompanion();
  for (const auto& order : orders) {
    std::string done;
    for (const Step& step : order) {
      done += std::string(done.empty() ? "" : ", ") + step.name;
      SCOPED_TRACE(done);
      step.run();
      const int companion = CompanionViewport->FramesPresented();
      const int head = HeadViewport ? HeadViewport->FramesPresented() : 0;
      RunALittle();
      EXPECT_EQ(CompanionViewport->FramesPresented() > companion, IsShown<Vexa3D>());
      if (HeadViewport) {
        EXPECT_EQ(HeadViewport->FramesPresented() > head, IsShown<Main3d>());
      }
      if (IsShown<Vexa3D>()) {
        EXPECT_TRUE(Companion3DActive);
        EXPECT_EQ(CompanionSceneFrameHook, &RenderCompanionScene);
        EXPECT_EQ(CompanionMouthHook, &SetFigureMouth);
      } else {
        EXPECT_FALSE(Companion3DActive);
      }
    }
  }
  OpenCompanion();
  Form<Vexa3D>().FrameTimer.SetEnabled(false);
}

// Her reply and the user's typed line start right of the editor panel and
// below the menu, wherever the panel is, and each has a dark rim round its
// white letters, so that it reads on the pale sky.
TEST_F(CompanionViews, BothLinesStandClearOfThePanelAndTheMenuAndReadOnTheSky) {
  Vexa3D& w = Form<Vexa3D>();
  CompanionReplyText = QStringLiteral("Hello there, I am glad you came back today.");
  CompanionReplyTextTop = 25;
  CompanionReplyTextHeight = 0;
  TypedLine3D = QStringLiteral("what a lovely day");
  TypedLineFade = 50;
  // The figures stand aside, the camera stays where it is: only the
  // letters change the picture.
  CameraTargetKind = QStringLiteral("none");
  const EngineVector her = CharacterActor->Position(), him = UserCharMainActor->Position();
  CharacterActor->SetPosition(her.x, her.y - 5000, her.z);
  UserCharMainActor->SetPosition(him.x, him.y - 5000, him.z);
  for (bool panelShown : {true, false}) {
    SCOPED_TRACE(panelShown ? "panel shown" : "panel hidden");
    w.SSTab1->setVisible(panelShown);
    Frame();
    const QImage lines = Frame();
    // The whole window, with the panel and the menu over the view.
    if (panelShown) w.grab().save(QString(VEXA_BINARY_DIR) + "/scene3d-views/companion-window.png");
    const QString reply = CompanionReplyText, typed = TypedLine3D;
    CompanionReplyText.clear();
    TypedLine3D.clear();
    const QImage bare = Frame();
    CompanionReplyText = reply;
    TypedLine3D = typed;
    if (panelShown) {
      lines.save(QString(VEXA_BINARY_DIR) + "/scene3d-views/companion-lines.png");
    }
    // Where the letters changed the picture, and how dark and bright (the
    // ground drawn anew differs by a shade here and there).
    QRect drawn;
    int dark = 0, bright = 0;
    for (int y = 0; y < lines.height(); ++y)
      for (int x = 0; x < lines.width(); ++x) {
        const QColor a(lines.pixel(x, y)), b(bare.pixel(x, y));
        if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60)
          continue;
        drawn |= QRect(x, y, 1, 1);
        const int g = qGray(lines.pixel(x, y));
        dark += g < 70;
        bright += g > 230;
      }
    ASSERT_FALSE(drawn.isEmpty());
    if (panelShown) {
      EXPECT_FALSE(drawn.intersects(w.SSTab1->geometry())) << "under the panel";
    }
    EXPECT_FALSE(drawn.intersects(w.MenuBar->geometry())) << "under the menu";
    EXPECT_GT(dark, 150);
    EXPECT_GT(bright, 150);
    // Two lines: the reply, then the typed line below it.
    EXPECT_GT(drawn.height(), 35);
  }
  w.SSTab1->setVisible(true);
  CompanionReplyText.clear();
  TypedLine3D.clear();
  CharacterActor->SetPosition(her.x, her.y, her.z);
  UserCharMainActor->SetPosition(him.x, him.y, him.z);
  CameraTargetKind = QStringLiteral("CharA");
}

// The wheel over the view zooms; over the panel, over the menu or over
// another window it leaves the camera alone. Zooming in keeps her face in
// the picture at every notch, aims ever higher up to her face and stops
// where the face fills the view.
TEST_F(CompanionViews, TheWheelOverTheViewZoomsTowardsHerFaceAndStopsWhereItFillsTheView) {
  Vexa3D& w = Form<Vexa3D>();
  QWidget* view = CompanionViewport->Surface();
  ASSERT_NE(view, nullptr);
  SceneZoom = 0;
  kit3d::Camera& cam = CompanionCamera().TVCameraObject();
  const EngineVector feet = CharacterActor->Position();
  cam.SetPosition(feet.x, feet.y + 120, feet.z - 2300);
  cam.SetLookAt(feet.x, feet.y, feet.z);
  Frame();
  Frame();
  const EngineVector start = cam.Position();
  QWidget other;
  other.show();
  w.raise();
  for (QWidget* elsewhere : {static_cast<QWidget*>(w.SSTab1), static_cast<QWidget*>(w.MenuBar), &other}) {
    SendWheel(elsewhere, 5);
    Frame();
    EXPECT_LT(kit3d::Length(cam.Position() - start), 1) << elsewhere->metaObject()->className();
  }
  const QSize size = Frame().size();
  float lastDistance = 1e9f;
  for (int notch = 1; notch <= 60; ++notch) {
    SCOPED_TRACE(notch);
    SendWheel(&w, 1);  // the view's surface lets the mouse through to the window
    Frame();
    const EngineVector head = CharacterActor->BonePosition(kCompanionHeadBone);
    const QPoint face = Project(cam, head + EngineVector{0, 6, -8}, size);
    ASSERT_GT(face.y(), 0);
    ASSERT_LT(face.y(), size.height());
    ASSERT_GT(face.x(), 0);
    ASSERT_LT(face.x(), size.width());
    const float distance = kit3d::Length(cam.Position() - cam.LookAt());
    EXPECT_LE(distance, lastDistance + 0.5f);
    lastDistance = distance;
  }
  const QImage near = Frame();
  near.save(QString(VEXA_BINARY_DIR) + "/scene3d-views/companion-nearest.png");
  EXPECT_NEAR(lastDistance, kZoomNearest, 2);
  // The face fills the view: from the chin to the brow takes half its
  // height or more.
  const EngineVector head = CharacterActor->BonePosition(kCompanionHeadBone);
  const QPoint brow = Project(cam, head + EngineVector{0, 14, -8}, size);
  const QPoint chin = Project(cam, head + EngineVector{0, -4, -8}, size);
  EXPECT_GT(chin.y() - brow.y(), size.height() / 2);
  // And back out again, to where the view opened.
  for (int notch = 0; notch < 60; ++notch) SendWheel(&w, -1), Frame();
  EXPECT_NEAR(SceneZoom, 0, 1);
  EXPECT_GE(kit3d::Length(cam.Position() - cam.LookAt()), kZoomFarthest - 1);
}

// Turned to look from below, or with the ground risen under it, the camera
// stays above the ground with a margin; a camera put inside a hill is
// lifted out of it.
TEST_F(CompanionViews, TheCameraStaysAboveTheGroundUnderIt) {
  ASSERT_NE(LandscapeObject, nullptr);
  QWidget* view = CompanionViewport->Surface();
  ASSERT_NE(view, nullptr);
  kit3d::Camera& cam = CompanionCamera().TVCameraObject();
  const EngineVector feet = CharacterActor->Position();
  SceneZoom = 60;
  cam.SetPosition(feet.x, feet.y + 200, feet.z - 900);
  cam.SetLookAt(feet.x, feet.y + 60, feet.z);
  Frame();
  // The middle button held, the pointer going up: the camera goes down
  // towards the ground and further under her.
  kit3d::Input* input = CompanionInput().InpEngineObject();
  ASSERT_NE(input, nullptr);
  QPoint pointer = view->mapToGlobal(QPoint(view->width() - 100, view->height() / 2));
  Form<Vexa3D>().raise();
  QCoreApplication::processEvents();
  input->cursorPos = [&pointer] { return pointer; };
  input->buttons = [] { return Qt::MouseButtons(Qt::MiddleButton); };
  auto above = [&] {
    const EngineVector p = cam.Position();
    return p.y - LandscapeObject->HeightAt(p.x, p.z);
  };
  float lowest = 1e9f;
  for (int i = 0; i < 40; ++i) {
    pointer += QPoint(0, -20);
    Frame();
    lowest = std::min(lowest, above());
  }
  EXPECT_GE(lowest, kCameraAboveGround - 0.5f);
  const QImage low = Frame();
  low.save(QString(VEXA_BINARY_DIR) + "/scene3d-views/companion-lowest.png");
  // The ground seen from above it, not from under it.
  const QColor below(low.pixel(low.width() / 2, low.height() - 3));
  EXPECT_GT(below.green(), below.blue() + 20);
  input->buttons = [] { return QGuiApplication::mouseButtons(); };
  input->cursorPos = [] { return QCursor::pos(); };

  // The ground risen above where the camera stands.
  const kit3d::Vec3 ground = LandscapeObject->Position();
  LandscapeObject->SetPosition(ground.x, ground.y + 400, ground.z);
  Frame();
  EXPECT_GE(above(), kCameraAboveGround - 0.5f);
  // A place inside the hill, as a stored view may be.
  kit3d::Camera stored = cam;
  stored.SetPosition(feet.x, feet.y + 50, feet.z - 900);
  stored.SetLookAt(feet.x, feet.y, feet.z);
  LiftCameraOutOfGround(stored);
  EXPECT_GE(stored.Position().y - LandscapeObject->HeightAt(stored.Position().x, stored.Position().z),
            kCameraAboveGround - 0.01f);
  LandscapeObject->SetPosition(ground.x, ground.y, ground.z);
  SceneZoom = 0;
}

}  // namespace

namespace {

// How bright the picture is in a square around a point (0 to 255).
int Brightness(const QImage& img, QPoint at, int half) {
  int sum = 0, n = 0;
  for (int y = at.y() - half; y <= at.y() + half; ++y)
    for (int x = at.x() - half; x <= at.x() + half; ++x)
      if (img.valid(x, y)) sum += qGray(img.pixel(x, y)), ++n;
  return n ? sum / n : 0;
}

// Figures raised far by a high ground are lit as on the plain: the light
// goes with them, and is back where the heads have it after the frame.
TEST_F(CompanionViews, FiguresOnAHighGroundAreLitAsOnThePlain) {
  ASSERT_NE(LandscapeObject, nullptr);
  const kit3d::Vec3 ground = LandscapeObject->Position();
  auto shot = [&](float raise) {
    LandscapeObject->SetPosition(ground.x, ground.y + raise, ground.z);
    SnapActorsToLandscape();
    const EngineVector feet = CharacterActor->Position();
    SceneZoom = 100;
    kit3d::Camera& cam = CompanionCamera().TVCameraObject();
    cam.SetPosition(feet.x, feet.y + 100, feet.z - 600);
    cam.SetLookAt(feet.x, feet.y + 100, feet.z);
    Frame();
    const QImage img = Frame();
    const QPoint chest = Project(
        cam,
        CharacterActor->BonePosition(CharacterActor->BoneIndex(QStringLiteral("Spine"))) + EngineVector{0, 10, -10},
        img.size());
    return std::pair{img, Brightness(img, chest, 3)};
  };
  const auto [plain, plainLight] = shot(0);
  const auto [high, highLight] = shot(1500);
  high.save(QString(VEXA_BINARY_DIR) + "/scene3d-views/companion-high-ground.png");
  LandscapeObject->SetPosition(ground.x, ground.y, ground.z);
  SnapActorsToLandscape();
  ASSERT_GT(plainLight, 40);
  EXPECT_GT(highLight, plainLight * 8 / 10);
  const kit3d::PointLight* light = Lights3D().Active();
  ASSERT_NE(light, nullptr);
  EXPECT_FLOAT_EQ(light->position.y, 300);
  EXPECT_FLOAT_EQ(light->position.z, -300);
  SceneZoom = 0;
}

}  // namespace
