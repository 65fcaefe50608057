// The companion scene without drawing: the shipped figures and what they
// carry, the clip state machine, the look at the camera, the smile and
// brow ramps, the frame without a missing figure, and the companion
// window's typed line and blink.
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <deque>

#include "common/shellhelpers.h"
#include "head3d/Full3D.h"
#include "head3d/Objects3D.h"
#include "qt/forms.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClassCamera.h"
#include "scene3d/CompanionScene.h"
#include "scene3d/Vexa3D.h"
#include "scene3d/tests/figure_look.h"
#include "shell/MainInterface.h"
#include "state/SpeechState.h"
#include "state/tests/desktop_test.h"

namespace {

std::deque<float> g_draws;
float NextDraw() {
  if (g_draws.empty()) return 0;
  const float r = g_draws.front();
  g_draws.pop_front();
  return r;
}
float g_frameMs = 0;
float FrameMs() { return g_frameMs; }

// A kit engine and scene of the test's own, with the shipped figures or
// with a data folder that has none of them.
class Companion : public DesktopTest {
 protected:
  void SetUp() override {
    savedApp_ = AppPath;
    AppPath = QStringLiteral(VEXA_DATA_DIR "/");
    engine_ = std::make_unique<kit3d::Engine>();
    scene_ = std::make_unique<kit3d::Scene>();
    Engine3D = engine_.get();
    Scene3D = scene_.get();
    CompanionViewport = Engine3D->CreateViewport(nullptr, QStringLiteral("Vexa3DB"));
    AnimationRandom = NextDraw;
    AnimationFrameMs = FrameMs;
    g_draws.clear();
  }
  void TearDown() override {
    AppPath = savedApp_;
    ForgetCompanionScene();
    Engine3D = nullptr;
    Scene3D = nullptr;
    CompanionViewport = nullptr;
    AnimationRandom = nullptr;
    AnimationFrameMs = nullptr;
    // The look the scene gave its figures goes too.
    ForgetTheFiguresLook();
  }
  QString savedApp_;
  std::unique_ptr<kit3d::Engine> engine_;
  std::unique_ptr<kit3d::Scene> scene_;
};

TEST_F(Companion, TheShippedFiguresCarryTheirClipsBonesAndMorphTargets) {
  ASSERT_TRUE(CreateCompanionScene());
  ASSERT_NE(CharacterActor, nullptr);
  EXPECT_EQ(CharacterActor->BoneName(kCompanionHeadBone), QStringLiteral("Head"));
  for (kit3d::Actor* main : {CharacterActor, UserCharMainActor}) {
    ASSERT_NE(main, nullptr);
    for (const char* clip : {"TalkAnim1-Idle1", "TalkAnim1-Idle2", "TalkAnim1-1", "TalkAnim1-2", "TalkAnim1-3",
                             "SitDown1", "SitDown1-Idle", "SitDown1B-Idle", "SitDown2-Idle"})
      EXPECT_GT(main->ClipLength(main->ClipIndex(QLatin1String(clip))), 12) << clip;
  }
  // The settings file reads the dressing room's morphs by place: 4, 7, 8, 9.
  ASSERT_NE(GirlBodyActor, nullptr);
  const QStringList girl = GirlBodyActor->MorphTargets();
  ASSERT_GE(girl.size(), 10);
  EXPECT_EQ(girl[4], "CharAPellaro");
  EXPECT_EQ(girl[7], "CharABigTits");
  EXPECT_EQ(girl[8], "CharABigButt");
  EXPECT_EQ(girl[9], "CharAElfEars");
  for (const char* m : {"CharASmile", "CharARightBrow", "CharALookLeft", "CharALookRight", "CharAAhh", "CharAOoh",
                        "CharABlink", "CharAWild"})
    EXPECT_TRUE(girl.contains(QLatin1String(m))) << m;
  EXPECT_EQ(UserCharActor->MorphTargets(), QStringList({"CharBAhh", "CharBOoh"}));
  const std::pair<kit3d::Actor*, const char*> clothing[] = {
      {GirlBraActor, "CharABra1Big"},           {GirlLongHairActor, "CharALongHairBigTits"},
      {GirlSweaterActor, "GirlSweaterMorph1"},  {GirlJeansActor, "GirlJeansMorph1"},
      {GirlPantiesActor, "GirlPanties1Morph1"}, {GirlSkirtActor, "GirlskirtMorph1"}};
  for (const auto& [actor, morph] : clothing) {
    ASSERT_NE(actor, nullptr) << morph;
    EXPECT_EQ(actor->MorphIndex(QLatin1String(morph)), 0) << morph;
    EXPECT_EQ(actor->Following(), CharacterActor);
  }
  for (kit3d::Actor* a : {GirlNecklaceActor, GirlSneakersActor1, GirlSneakersActor2, GirlRingActor, GirlHornsActor,
                          GirlDressActor, GirlBobbedHairActor, GirlCurlyHairActor})
    ASSERT_NE(a, nullptr);
  for (kit3d::Actor* a : {BoyJeansActor, BoyJacketActor, BoyTShirtActor, BoySneakersActor1, BoySneakersActor2,
                          BoyShoesActor1, BoyShoesActor2, BoyLongHairActor, BoyShortHairActor, BoyMessyHairActor}) {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Following(), UserCharMainActor);
  }
  ASSERT_NE(BackdropMesh, nullptr);
  ASSERT_NE(LandscapeObject, nullptr);
  // Both stand on the ground; the profiles dressed the bodies.
  EXPECT_FLOAT_EQ(CharacterActor->Position().y, LandscapeObject->HeightAt(0, 0));
  EXPECT_NE(GirlBodyActor->Texture(GirlFaceGroup1), 0);
  EXPECT_NE(UserCharEyesActor->Texture(0), 0);
  EXPECT_NE(GirlLongHairActor->Texture(0), 0);
}

TEST_F(Companion, AMissingModelLeavesItsActorOutOfTheFrame) {
  AppPath = QStringLiteral("/nonexistent-vexa-data/");
  ASSERT_TRUE(CreateCompanionScene());
  EXPECT_EQ(CharacterActor, nullptr);
  EXPECT_EQ(GirlBodyActor, nullptr);
  RenderCompanionScene();  // no crash, a frame with nothing but its text
  ASSERT_EQ(CompanionViewport->FramesPresented(), 1);
  for (const kit3d::DrawItem& item : CompanionViewport->Shown()) EXPECT_NE(item.kind, kit3d::DrawItem::Model);
}

// The clip state machine: from a clip at a keyframe, with the posture and
// the pending flags, one frame's clip steps lead to a clip and a posture.
TEST_F(Companion, TheClipStateMachine) {
  ASSERT_TRUE(CreateCompanionScene());
  ASSERT_NE(CharacterActor, nullptr);
  struct Row {
    const char* clip;
    float fromEnd;  // keyframes before the clip's end
    const char* posture;
    bool talk;
    std::vector<float> draws;
    const char* next;
    const char* postureAfter;
    float speed;
  } rows[] = {
      {"TalkAnim1-Idle1", 5, "Standing+Idling", false, {0.1f, 0.7f}, "TalkAnim1-Idle2", "Standing+Idling", 0.004f},
      {"TalkAnim1-Idle2", 5, "Standing+Idling", false, {0.9f, 0.2f}, "TalkAnim1-Idle1", "Standing+Idling", 0.004f},
      {"TalkAnim1-Idle1", 20, "Standing+Idling", false, {}, "TalkAnim1-Idle1", "Standing+Idling", 0.001f},
      {"TalkAnim1-1", 5, "", false, {}, "TalkAnim1-Idle1", "Standing+Idling", 0.004f},
      {"TalkAnim1-3", 5, "Sitting", false, {}, "TalkAnim1-Idle1", "Standing+Idling", 0.004f},
      {"TalkAnim1-2", 20, "", false, {}, "TalkAnim1-2", "", 0.001f},
      {"SitDown1", 5, "Sitting", false, {}, "SitDown1-Idle", "Sitting", 0.004f},
      {"SitDown1-Idle", 5, "Sitting", false, {}, "SitDown1B-Idle", "Sitting", 0.004f},
      {"SitDown1B-Idle", 5, "Sitting", false, {}, "SitDown1-Idle", "Sitting", 0.004f},
      {"SitDown2-Idle", 5, "Sitting", false, {}, "SitDown2-Idle", "Sitting", 0.001f},
      {"TalkAnim1-Idle1", 30, "Standing+Idling", true, {0.5f}, "TalkAnim1-2", "Standing+Idling", 0.008f},
      {"TalkAnim1-Idle2", 30, "Standing+Talking", true, {0.99f}, "TalkAnim1-3", "Standing+Talking", 0.008f},
      {"SitDown1-Idle", 30, "Sitting", true, {0.7f}, "SitDown2-Idle", "Sitting", 0.002f},
      {"SitDown1B-Idle", 30, "Sitting", true, {0.2f}, "SitDown1-Idle", "Sitting", 0.004f},
      {"TalkAnim1-Idle1", 30, "", true, {}, "TalkAnim1-Idle1", "", 0.001f},  // cleared, nothing started
  };
  for (const Row& r : rows) {
    CharacterActor->SetClip(QLatin1String(r.clip));
    CharacterActor->Play(0.001f);
    CharacterActor->Advance((CharacterActor->ClipLength(CharacterActor->CurrentClip()) - r.fromEnd) / 0.001f);
    CompanionPosture = QLatin1String(r.posture);
    CompanionTalkPending = r.talk;
    g_draws.assign(r.draws.begin(), r.draws.end());
    AdvanceCharacterClips();
    StartPendingTalkClips();
    EXPECT_EQ(CharacterActor->CurrentClipName(), QLatin1String(r.next)) << r.clip << " " << r.fromEnd;
    EXPECT_EQ(CompanionPosture, QLatin1String(r.postureAfter)) << r.clip;
    EXPECT_FLOAT_EQ(CharacterActor->Speed(), r.speed) << r.clip;
    EXPECT_FALSE(CompanionTalkPending);
  }
  // The user's figure talks when its line is spoken, standing only.
  UserCharPosture = QStringLiteral("Standing+Idling");
  UserCharTalkPending = true;
  g_draws = {0.0f};
  StartPendingTalkClips();
  EXPECT_EQ(UserCharMainActor->CurrentClipName(), "TalkAnim1-1");
  EXPECT_FALSE(UserCharTalkPending);
}

TEST(CompanionLook, BearingMorphsAndHeadTurn) {
  EXPECT_FLOAT_EQ(CompanionBearing(0, 180), 0);  // the camera straight in front
  EXPECT_FLOAT_EQ(CompanionBearing(0, -90), 90);
  EXPECT_FLOAT_EQ(CompanionBearing(90, 0), 90);
  struct Row {
    float d;
    int morph;  // 0 none, 1 look right, 2 look left
    float weight;
    float turn;
  } rows[] = {
      {10, 0, 0, 5},          {40, 0, 0, 43.5f},        {50, 1, 0.5f, 40.375f},
      {60, 0, 0, 37.25f},     {120, 1, 0.4998f, 18.5f}, {180, 0, 0, -0.25f},
      {240, 2, 0.4998f, -19}, {300, 0, 0, -37.75f},     {310, 2, 0.5f, -40.875f},
      {320, 0, 0, -44},       {350, 0, 0, 345},
  };
  for (const Row& r : rows) {
    float w = 0, turn = 0;
    EXPECT_EQ(LookMorphOfBearing(r.d, w), r.morph) << r.d;
    if (r.morph) {
      EXPECT_NEAR(w, r.weight, 1e-3) << r.d;
    }
    ASSERT_TRUE(HeadTurnOfBearing(r.d, QStringLiteral("Standing+Idling"), turn));
    EXPECT_NEAR(turn, r.turn, 1e-3) << r.d;
  }
  float turn = 0;
  ASSERT_TRUE(HeadTurnOfBearing(10, QStringLiteral("Sitting"), turn));
  EXPECT_FLOAT_EQ(turn, 10);
  EXPECT_FALSE(HeadTurnOfBearing(10, QString(), turn));
  EXPECT_FALSE(HeadTurnOfBearing(10, QStringLiteral("Lying"), turn));
}

TEST_F(Companion, TheHeadTurnsTowardsTheCameraAndTheSmileAndBrowRamp) {
  ASSERT_TRUE(CreateCompanionScene());
  CompanionPosture = QStringLiteral("Standing+Idling");
  // The camera to her right (the viewer's left): she looks right and turns
  // her head that way.
  const EngineVector head = CharacterActor->BonePosition(kCompanionHeadBone);
  GirlBodyActor->SetMorphWeight(QStringLiteral("CharALookRight"), 0);
  const EngineVector eye = head + EngineVector{-800, 0, 0};
  CompanionCamera().TVCameraObject().SetPosition(eye.x, eye.y, eye.z);
  UpdateCompanionLook();
  EXPECT_GT(GirlBodyActor->MorphWeight(QStringLiteral("CharALookRight")), 0.5f);
  EXPECT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharALookLeft")), 0);
  const EngineVector face = CharacterActor->BonePosition(kCompanionHeadBone + 1);  // the jaw, in front
  EXPECT_LT(face.x, head.x);

  g_frameMs = 600;
  CompanionSmileOn = true;
  CompanionSmileLowering = false;
  CompanionSmileWeight = 0;
  UpdateCompanionSmile();
  EXPECT_TRUE(CompanionSmileFull);
  EXPECT_FLOAT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharASmile")), 1);
  CompanionSmileLowering = true;
  UpdateCompanionSmile();
  EXPECT_FALSE(CompanionSmileOn || CompanionSmileFull || CompanionSmileLowering);
  EXPECT_FLOAT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharASmile")), 0);

  g_frameMs = 300;
  CompanionBrowRaising = true;
  CompanionBrowWeight = 0;
  UpdateCompanionBrow();
  EXPECT_FLOAT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharARightBrow")), 0.6f);
  UpdateCompanionBrow();  // clamps at 1000: the morph keeps its last value
  EXPECT_TRUE(CompanionBrowRaised);
  EXPECT_EQ(CompanionBrowWeight, 1000);
  EXPECT_FLOAT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharARightBrow")), 0.6f);
  g_frameMs = 100000;  // a frame longer than the weight can count
  CompanionBrowLowering = true;
  UpdateCompanionBrow();
  EXPECT_EQ(CompanionBrowWeight, 0);
  EXPECT_FALSE(CompanionBrowRaising || CompanionBrowRaised || CompanionBrowLowering);
  g_frameMs = 0;
}

using CompanionWindow = DesktopTest;

// The companion window's typed line.
TEST_F(CompanionWindow, KeysAreKeptTheFadeStopsAndABlinkRunsItsSteps) {
  Vexa3D& w = vexa::qt::Form<Vexa3D>();
  TypedLineFade = 0;  // as at the program's start
  // Enter before anything was typed: the fade starts from 0 and stops.
  w.Text1->clear();
  w.Text1_KeyUp(Qt::Key_Return);
  w.Timer25.SetEnabled(false);  // no turn: only the fade is tested here
  vexa::qt::Form<MainInterface>().StopResponseClock();
  vexa::qt::Form<MainInterface>().StopResponseClocks();
  ASSERT_TRUE(w.Text2DTickerTimer1.Enabled());
  w.Text2DTickerTimer1_Timer();
  EXPECT_FALSE(w.Text2DTickerTimer1.Enabled());
  EXPECT_EQ(TypedLineFade, 50);
  // The first key of the run is kept.
  TypedLineFade = 0;
  w.Text1->setPlainText(QStringLiteral("h"));
  w.Text1->moveCursor(QTextCursor::End);
  w.Text1_KeyUp(Qt::Key_H);
  EXPECT_EQ(w.Text1->toPlainText(), "h");
  EXPECT_EQ(TypedLine3D, "h|");
  EXPECT_EQ(TypedLineFade, 50);
  // The cursor sits at the caret and blinks.
  w.Text1->setPlainText(QStringLiteral("abc"));
  QTextCursor c = w.Text1->textCursor();
  c.setPosition(2);
  w.Text1->setTextCursor(c);
  TextCursorShown = false;
  w.TextCursorTimer_Timer();
  EXPECT_EQ(TypedLine3D, "ab|c");
  w.TextCursorTimer_Timer();
  EXPECT_EQ(TypedLine3D, "abc");
  // A key typed while a sent line fades ends the fade and is kept.
  w.Text2DTickerTimer1.SetEnabled(true);
  TypedLineFade = 20;
  w.Text1->setPlainText(QStringLiteral("n"));
  w.Text1_KeyUp(Qt::Key_N);
  EXPECT_EQ(w.Text1->toPlainText(), "n");
  EXPECT_FALSE(w.Text2DTickerTimer1.Enabled());
  EXPECT_EQ(TypedLineFade, 50);
  w.Text1->clear();

  // A blink: eight steps of 0, 0.33, 0.66, 1, 1, 0.66, 0.33, 0 after the
  // first run that only wakes the step.
  kit3d::Scene scene;
  kit3d::Actor* body = scene.CreateActor(QStringLiteral("body"));
  ASSERT_TRUE(body->Load(QStringLiteral(VEXA_DATA_DIR "/3DMedia/Data/Figures/GirlBody.glb")));
  GirlBodyActor = body;
  Companion3DActive = true;
  std::vector<float> weights;
  for (int run = 0; run < 2; ++run) {
    w.CharABlinkTimer.SetEnabled(true);
    while (w.CharABlinkTimer.Enabled()) {
      w.CharABlinkTimer_Timer();
      if (run) weights.push_back(body->MorphWeight(QStringLiteral("CharABlink")));
    }
  }
  EXPECT_EQ(weights, std::vector<float>({0, 0.33f, 0.66f, 1, 1, 0.66f, 0.33f, 0}));
  Companion3DActive = false;
  GirlBodyActor = nullptr;
}

}  // namespace
