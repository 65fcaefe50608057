// The orbit camera's angles, axes and bounds, and the mouse turning it.
#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>

#include "head3d/Objects3D.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClassCamera.h"
#include "scene3d/ClassInput.h"

namespace {

void ExpectNear(EngineVector v, float x, float y, float z, float tolerance = 0.01f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST(ClassCamera, TheDefaultViewStandsAboveAndBehindItsTarget) {
  ClassCamera camera;
  camera.Initialize();
  ASSERT_TRUE(camera.IsInit());
  ExpectNear(camera.ForwardAxis(), 0, 0.3256f, -0.9455f, 0.0005f);
  ExpectNear(camera.Position(), 0, 265.78f, -1272.76f);
  ExpectNear(camera.LateralAxis(), 1, 0, 0, 1e-6f);
  ExpectNear(camera.VerticalAxis(), 0, 0.9455f, 0.3256f, 0.0005f);
  // The kit camera is placed there, looking at the target.
  ExpectNear(camera.TVCameraObject().Position(), 0, 265.78f, -1272.76f);
  ExpectNear(camera.TVCameraObject().LookAt(), 0, 103, -800);
  EXPECT_FLOAT_EQ(camera.TVCameraObject().Fov(), 30);
  EXPECT_TRUE(camera.Draw());
  EXPECT_FLOAT_EQ(camera.Length(), 10);

  camera.SetAngles({0, 0, 0});
  ExpectNear(camera.ForwardAxis(), 1, 0, 0, 1e-6f);
  ExpectNear(camera.LateralAxis(), 0, 0, 1, 1e-6f);
  ExpectNear(camera.VerticalAxis(), 0, 1, 0, 1e-6f);

  // Distance and length are clamped into their bounds.
  camera.SetDistance(5000);
  EXPECT_FLOAT_EQ(camera.Distance(), 3000);
  camera.SetDistance(0);
  EXPECT_FLOAT_EQ(camera.Distance(), 1);
  camera.SetLength(2000);
  EXPECT_FLOAT_EQ(camera.Length(), 1000);
}

TEST(ClassCamera, AnglesComeBackOneTurnAndThePitchStopsShortOfStraightUp) {
  ClassCamera camera;
  camera.Initialize();
  struct Case {
    float theta, thetaAfter;
  } const yaws[] = {{200, -160}, {600, 240}, {-190, 170}, {180, 180}};
  for (const Case& c : yaws) {
    camera.SetTheta(c.theta);
    EXPECT_FLOAT_EQ(camera.Theta(), c.thetaAfter) << c.theta;
    camera.SetRho(c.theta);
    EXPECT_FLOAT_EQ(camera.Rho(), c.thetaAfter) << c.theta;
  }
  struct Pitch {
    float phi, phiAfter;
  } const pitches[] = {{95, 89.9f}, {-90, -89.9f}, {89.9f, 89.9f}, {-30, -30}};
  for (const Pitch& c : pitches) {
    camera.SetPhi(c.phi);
    EXPECT_FLOAT_EQ(camera.Phi(), c.phiAfter) << c.phi;
  }
}

TEST(ClassCamera, MovesAreInTheCameraTermsAndAZeroMoveOnlyRecalculates) {
  ClassCamera camera;
  camera.Initialize();
  camera.SetAngles({0, 0, 0});
  camera.SetTarget({10, 20, 30});
  camera.MoveCamera({2, 3, 4});  // forward +x, vertical +y, lateral +z
  ExpectNear(camera.Target(), 12, 23, 34, 1e-4f);
  camera.MoveCamera({0, 0, 0});
  ExpectNear(camera.Target(), 12, 23, 34, 1e-4f);
  ExpectNear(camera.Position(), 12 + 500, 23, 34, 1e-3f);
}

TEST(ClassCamera, BeforeInitializeTheReadOutsAreZeroButTheWritesTakeEffect) {
  ClassCamera camera;
  camera.SetTarget({1, 2, 3});
  camera.SetTheta(30);
  EXPECT_EQ(camera.Theta(), 0);
  ExpectNear(camera.Target(), 0, 0, 0, 0);
  camera.SetLength(5);
  camera.SetDraw(true);
  EXPECT_FALSE(camera.IsInit());
  camera.Initialize();
  EXPECT_FLOAT_EQ(camera.Length(), 10);  // the earlier write changed nothing
}

TEST(ClassCamera, Init2AimsFromWhereTheKitCameraStands) {
  // The scene, its figures and the viewport die with the test: the program's
  // pointers to them are put back however it ends, a failing step that
  // throws out of it included.
  struct PutBack {
    ~PutBack() {
      CharacterActor = nullptr;
      SelectedLevelMesh = nullptr;
      CompanionViewport = nullptr;
      CameraTargetKind.clear();
      SceneZoom = 0;
    }
  } putBack;
  kit3d::Scene scene;
  kit3d::Actor* companion = scene.CreateActor(QStringLiteral("companion"));
  companion->SetPosition(0, 0, 100);
  CharacterActor = companion;
  CameraTargetKind = QStringLiteral("CharA");
  SceneZoom = 50;
  ClassCamera camera;
  // The kit camera stands 60 units in front of the companion's raised head,
  // looking along +z at it.
  camera.TVCameraObject().SetPosition(0, 50, 40);
  camera.TVCameraObject().SetLookAt(0, 50, 100);
  QWidget host;
  kit3d::Viewport companionView(&host, QStringLiteral("Companion"));
  CompanionViewport = &companionView;
  camera.Init2();
  CompanionViewport = nullptr;
  EXPECT_FALSE(camera.IsInit());
  // The companion window shows this camera's view.
  ExpectNear(companionView.GetCamera().Position(), 0, 50, 40, 1e-3f);
  EXPECT_FLOAT_EQ(companionView.GetCamera().Fov(), 30);
  // The view is kept: the camera stays where it stood.
  ExpectNear(camera.TVCameraObject().Position(), 0, 50, 40, 1e-3f);
  ExpectNear(camera.TVCameraObject().LookAt(), 0, 50, 100, 1e-4f);
  // The companion's bounds are 1 to 100; a level object's are 1 and 0.
  camera.Initialize();
  camera.Init2();
  camera.SetDistance(500);
  EXPECT_FLOAT_EQ(camera.Distance(), 100);

  kit3d::Mesh* rock = scene.CreateMesh(QStringLiteral("rock.x"));
  SelectedLevelMesh = rock;
  CameraTargetKind = QStringLiteral("Model");
  camera.Init2();
  camera.SetDistance(5);
  EXPECT_FLOAT_EQ(camera.Distance(), 0);

  SelectedLevelMesh = nullptr;
  EXPECT_THROW(camera.Init2(), std::runtime_error);
  CharacterActor = nullptr;
  CameraTargetKind = QStringLiteral("CharA");
  EXPECT_THROW(camera.Init2(), std::runtime_error);
}

// The mouse is a scripted pointer: each frame reads the next position.
struct ScriptedMouse {
  QPoint at{100, 100};
  Qt::MouseButtons buttons;
  void Attach(ClassInput& input) {
    input.InpEngineObject()->cursorPos = [this] { return at; };
    input.InpEngineObject()->buttons = [this] { return buttons; };
    input.FrameUpdate();  // the next reads measure from here
  }
};

TEST(ClassInput, TheMiddleButtonTurnsTheCamera) {
  ClassCamera& camera = CompanionCamera();
  camera.Initialize();
  ClassInput& input = CompanionInput();
  input.Initialize();
  ASSERT_TRUE(input.MouseActive());
  ScriptedMouse mouse;
  mouse.Attach(input);

  camera.SetAngles({20, 0, 0});
  mouse.buttons = Qt::MiddleButton;
  mouse.at += QPoint(10, 4);
  input.FrameUpdate();
  EXPECT_FLOAT_EQ(camera.Theta(), 15);
  EXPECT_FLOAT_EQ(camera.Phi(), -2);
  EXPECT_EQ(input.MouseX(), 110);
  EXPECT_EQ(input.MouseY(), 104);

  camera.SetPhi(89);
  mouse.at += QPoint(0, -10);
  input.FrameUpdate();
  EXPECT_FLOAT_EQ(camera.Phi(), 89.9f);

  // Other buttons, or the mouse control off, turn nothing.
  mouse.buttons = Qt::LeftButton | Qt::RightButton;
  mouse.at += QPoint(30, 30);
  input.FrameUpdate();
  EXPECT_FLOAT_EQ(camera.Theta(), 15);
  EXPECT_FLOAT_EQ(camera.Phi(), 89.9f);
  input.SetMouseActive(false);
  mouse.buttons = Qt::MiddleButton;
  mouse.at += QPoint(30, 30);
  input.FrameUpdate();
  EXPECT_FLOAT_EQ(camera.Theta(), 15);
  EXPECT_EQ(input.MouseX(), 170);  // the cursor is still followed
  EXPECT_EQ(LastMouseReading().dx, 30);
  input.SetMouseActive(true);
}

TEST(ClassInput, BeforeInitializeThereIsNoMouseToRead) {
  ClassInput input;
  EXPECT_EQ(input.InpEngineObject(), nullptr);
  input.FrameUpdate();
  input.SetMouseX(5);
  EXPECT_EQ(input.MouseX(), 0);
  EXPECT_FALSE(input.ScreenShotRequested());
  input.SetMouseActive(false);
  input.Initialize();
  EXPECT_TRUE(input.MouseActive());
  input.SetMouseX(5);
  EXPECT_EQ(input.MouseX(), 5);
}

}  // namespace
