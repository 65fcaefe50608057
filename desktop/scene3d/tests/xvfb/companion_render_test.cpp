// The companion window as the user sees it (OpenGL under Xvfb): both
// figures on the ground before the sky, the companion's mouth opening while
// she speaks and closing after, her blink, a talk clip giving way to an
// idle, the view turning while the middle button is held, and the skin
// under the clothes worn left out of the frame without changing it.
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app/DesktopState.h"
#include "companion_window_fixture.h"

#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "head3d/View3D.h"
#include "qt/forms.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClassCamera.h"
#include "scene3d/ClassInput.h"
#include "scene3d/CompanionScene.h"
#include "scene3d/Vexa3D.h"
#include "state/SettingsState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"

namespace {

using companion_test::Project;

// Pixels of a square around a point that differ between two pictures.
int Changed(const QImage& a, const QImage& b, QPoint at, int half) {
  int n = 0;
  for (int y = at.y() - half; y <= at.y() + half; ++y)
    for (int x = at.x() - half; x <= at.x() + half; ++x)
      if (a.valid(x, y) && b.valid(x, y) && qGray(a.pixel(x, y)) != qGray(b.pixel(x, y))) ++n;
  return n;
}

// Pixels of a rectangle that differ between two pictures.
int ChangedIn(const QImage& a, const QImage& b, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (a.valid(x, y) && b.valid(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

int Darkness(const QImage& img, QPoint at, int half) {
  int sum = 0;
  for (int y = at.y() - half; y <= at.y() + half; ++y)
    for (int x = at.x() - half; x <= at.x() + half; ++x)
      if (img.valid(x, y)) sum += 255 - qGray(img.pixel(x, y));
  return sum;
}

class CompanionRender : public ::testing::Test {
 protected:
  // The suite's tests share one window and its scene: they start from a
  // fresh program's state once, with a scene of their own (the figures of
  // an earlier suite would keep a look that the reset forgets).
  static void SetUpTestSuite() {
    if (!kit3d::OpenGLAvailable()) return;
    companion_test::ForgetCompanionWindow();
    ResetAllDesktopState();
    companion_test::OpenCompanionWindow(QString(VEXA_BINARY_DIR) + "/scene3d-shots/app/", QSize(640, 480));
  }
  // The window goes, and its drawing surface with the GL copies of the
  // figures (the program keeps them until it ends).
  static void TearDownTestSuite() {
    companion_test::ForgetCompanionWindow();
    companion_test::PinLoadedLibraries();
  }
  void SetUp() override {
    if (!kit3d::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
    ASSERT_NE(CharacterActor, nullptr);
    ASSERT_NE(UserCharMainActor, nullptr);
    // Still figures, so that two frames differ only by what a test changes:
    // no clip running, no random blink or smile.
    for (kit3d::Actor* a : {CharacterActor, UserCharMainActor}) a->Play(0);
    Vexa3D& w = vexa::qt::Form<Vexa3D>();
    w.MainTimer.SetEnabled(false);
    w.CharAActivityTimer.SetEnabled(false);
    w.CharABlinkTimer.SetEnabled(false);
    CompanionSmileOn = CompanionSmileLowering = false;
  }
  QImage Frame() {
    RenderCompanionScene();
    return CompanionViewport->Grab();
  }
  // A camera that settles where it is put: aimed at the companion raised by
  // the zoom, from that far in front of her.
  void Aim(float zoom, float distance, float height = 0) {
    SceneZoom = zoom;
    kit3d::Camera& c = CompanionCamera().TVCameraObject();
    const EngineVector at = CharacterActor->Position();
    c.SetPosition(at.x, at.y + zoom + height, at.z - distance);
    c.SetLookAt(at.x, at.y + zoom, at.z);
    Frame();
  }
  static QSize Size() { return CompanionViewport->Grab().size(); }
};

TEST_F(CompanionRender, BothFiguresStandOnTheGroundBeforeTheSky) {
  Aim(90, 1500);
  const QImage scene = Frame();
  ASSERT_FALSE(scene.isNull());
  QDir().mkpath(QString(VEXA_BINARY_DIR) + "/scene3d-shots");
  scene.save(QString(VEXA_BINARY_DIR) + "/scene3d-shots/companion-scene.png");
  const QSize size = scene.size();
  // Sky above, ground below.
  const QColor top(scene.pixel(size.width() / 2, 3)), bottom(scene.pixel(size.width() / 2, size.height() - 3));
  EXPECT_GT(top.blue(), top.red() + 30);
  EXPECT_GT(bottom.green(), bottom.blue() + 20);
  // Each figure hides what lies behind it, from its feet to its head:
  // moving its main actor away (the body and clothing go with it) changes
  // the picture there.
  for (kit3d::Actor* main : {CharacterActor, UserCharMainActor}) {
    Aim(90, 1500);
    const QImage with = Frame();
    const kit3d::Camera cam = CompanionCamera().TVCameraObject();
    const EngineVector place = main->Position();
    const QPoint foot = Project(cam, main->BonePosition(main->BoneIndex(QStringLiteral("L_Foot"))), size);
    const QPoint hips = Project(cam, main->BonePosition(main->BoneIndex(QStringLiteral("Pelvis"))), size);
    const QPoint head = Project(cam, main->BonePosition(kCompanionHeadBone) + EngineVector{0, 8, 0}, size);
    main->SetPosition(place.x, place.y - 5000, place.z);
    const QImage without = Frame();
    main->SetPosition(place.x, place.y, place.z);
    EXPECT_GT(Changed(with, without, foot, 2), 5) << "feet";
    EXPECT_GT(Changed(with, without, hips, 3), 20) << "hips";
    EXPECT_GT(Changed(with, without, head, 3), 20) << "head";
    // Standing on the ground: the feet at the ground's height in the view.
    EXPECT_LT(foot.y(), size.height());
    EXPECT_GT(head.y(), 0);
  }
  Aim(90, 1500);
}

TEST_F(CompanionRender, TheMouthOpensWhileSheSpeaksAndTheEyesBlink) {
  Aim(CharacterActor->BonePosition(kCompanionHeadBone).y - CharacterActor->Position().y + 8, 260);
  const QImage rest = Frame();
  const kit3d::Camera& cam = CompanionCamera().TVCameraObject();
  const EngineVector head = CharacterActor->BonePosition(kCompanionHeadBone);
  // The mouth lies a little below and in front of the head bone.
  const QPoint mouth = Project(cam, head + EngineVector{0, 3, -10}, rest.size());
  ASSERT_NE(CompanionMouthHook, nullptr);
  CompanionMouthHook(false, 1, 0);  // as a wide-open viseme sets it
  const QImage open = Frame();
  open.save(QString(VEXA_BINARY_DIR) + "/scene3d-shots/companion-mouth-open.png");
  EXPECT_GT(Darkness(open, mouth, 4), Darkness(rest, mouth, 4) + 200);
  CompanionMouthHook(false, 0, 0);  // the line is done
  EXPECT_LE(Changed(Frame(), rest, mouth, 4), 2);

  const QPoint left = Project(cam, head + EngineVector{4.3f, 11.7f, -10}, rest.size());
  const QPoint right = Project(cam, head + EngineVector{-4.3f, 11.7f, -10}, rest.size());
  GirlBodyActor->SetMorphWeight(QStringLiteral("CharABlink"), 1);
  const QImage shut = Frame();
  shut.save(QString(VEXA_BINARY_DIR) + "/scene3d-shots/companion-blink.png");
  EXPECT_GT(Changed(shut, rest, left, 4), 10);
  EXPECT_GT(Changed(shut, rest, right, 4), 10);
  GirlBodyActor->SetMorphWeight(QStringLiteral("CharABlink"), 0);
}

TEST_F(CompanionRender, ATalkClipGivesWayToAnIdleAndTheMiddleButtonTurnsTheView) {
  Aim(100, 600);
  // Mid-talk, a forearm is raised; near its end the clip blends into an
  // idle, where the arms hang.
  CharacterActor->SetClip(QStringLiteral("TalkAnim1-2"));
  CharacterActor->Advance(0);
  CharacterActor->Play(1);
  CharacterActor->Advance(24);  // keyframe 24 of 48
  CharacterActor->Play(0);
  const QImage talking = Frame();
  CharacterActor->Play(1);
  CharacterActor->Advance(16);  // keyframe 40: near the end
  CharacterActor->Play(0);
  AdvanceCharacterClips();
  EXPECT_EQ(CharacterActor->CurrentClipName(), QStringLiteral("TalkAnim1-Idle1"));
  CharacterActor->Advance(3001);  // the blend is over
  const QImage idle = Frame();
  const kit3d::Camera& cam = CompanionCamera().TVCameraObject();
  const QPoint hand = Project(cam, CharacterActor->BonePosition(CharacterActor->BoneIndex("L_Hand")), idle.size());
  EXPECT_GT(Changed(talking, idle, hand, 6), 15);

  // The middle button held while the pointer moves turns the orbit camera.
  kit3d::Input* input = CompanionInput().InpEngineObject();
  ASSERT_NE(input, nullptr);
  // Over the view, right of the editor panel: only there does the mouse
  // turn the camera.
  QWidget* view = CompanionViewport->Surface();
  ASSERT_NE(view, nullptr);
  QPoint pointer = view->mapToGlobal(QPoint(view->width() - 110, view->height() / 2));
  vexa::qt::Form<Vexa3D>().raise();  // over the windows other tests left open
  QCoreApplication::processEvents();
  const QWidget* under = QApplication::widgetAt(pointer);
  // The surface lets the mouse through to the window.
  ASSERT_EQ(under, &vexa::qt::Form<Vexa3D>()) << (under ? under->metaObject()->className() : "nothing");
  Qt::MouseButtons held = Qt::NoButton;
  input->cursorPos = [&pointer] { return pointer; };
  input->buttons = [&held] { return held; };
  Frame();  // the pointer read where it rests, no button down
  held = Qt::MiddleButton;
  Frame();
  const EngineVector before = cam.Position();
  const QImage still = Frame();
  pointer += QPoint(60, 0);
  Frame();
  const EngineVector after = cam.Position();
  const QImage turned = Frame();
  input->buttons = [] { return QGuiApplication::mouseButtons(); };
  input->cursorPos = [] { return QCursor::pos(); };
  turned.save(QString(VEXA_BINARY_DIR) + "/scene3d-shots/companion-turned.png");
  EXPECT_GT(kit3d::Length(after - before), 50);
  EXPECT_NEAR(after.y, before.y, 1);  // a turn around her, at the same height
  const QColor top(turned.pixel(3, 3));
  EXPECT_GT(top.blue(), top.red() + 30);  // the sky still above her
  EXPECT_GT(Changed(still, turned, QPoint(still.width() / 2, still.height() / 2), 40), 500);
  // The companion stays in the middle of the view.
  const EngineVector c = CharacterActor->Position() + EngineVector{0, SceneZoom, 0};
  const QPoint centre = Project(cam, c, turned.size());
  EXPECT_NEAR(centre.x(), turned.width() / 2, 3);
}

// The skin that the clothes worn cover is left out of the frame: for each
// dressing (the first meeting's, underwear alone with the user's shorts,
// see-through underwear and skirt, everything worn), in each pose and view,
// the frame shows what it shows with that skin drawn, but for a handful of
// pixels at the clothes' edges; a garment made see-through, or a body
// shaped larger than its clothes, brings its skin back.
TEST_F(CompanionRender, SkinUnderTheClothesWornIsLeftOutWithoutChangingThePicture) {
  kit3d::Materials& materials = kit3d::Materials::Shared();
  struct Worn {
    bool girlJeans, girlSweater, girlSneakers, girlSkirt, girlDress, girlBra, boyJeans, boyTShirt, boyJacket,
        boySneakers, boyShoes;
    float bra, panties, skirt, shorts;  // opacities
  };
  auto dress = [&](const Worn& w) {
    GirlJeansOn = w.girlJeans;
    GirlSweaterOn = w.girlSweater;
    GirlSneakersOn = w.girlSneakers;
    GirlSkirtOn = w.girlSkirt;
    GirlDressOn = w.girlDress;
    GirlBraOn = w.girlBra;
    BoyJeansOn = w.boyJeans;
    BoyTShirtOn = w.boyTShirt;
    BoyJacketOn = w.boyJacket;
    BoySneakersOn = w.boySneakers;
    BoyShoesOn = w.boyShoes;
    materials.SetOpacity(GirlBraMaterial, w.bra);
    materials.SetOpacity(GirlPantiesMaterial, w.panties);
    materials.SetOpacity(GirlSkirtMaterial, w.skirt);
    materials.SetOpacity(BoyJeansHiddenMaterial, w.shorts);
  };
  const Worn first = {true, true, true, false, false, true, true, true, false, true, false, 1, 1, 1, 0};
  const struct {
    const char* name;
    Worn worn;
  } dressings[] = {
      {"first meeting", first},
      {"underwear", {false, false, false, false, false, true, false, false, false, false, false, 1, 1, 1, 1}},
      {"see-through", {false, true, true, true, false, true, false, true, false, false, true, 0.4f, 0.3f, 0.5f, 1}},
      {"everything", {true, true, true, true, true, true, true, true, true, true, true, 1, 1, 1, 0}},
  };
  const struct {
    const char* clip;
    float keyframe;
  } poses[] = {{"TalkAnim1-2", 24}, {"TalkAnim1-Idle2", 40}, {"SitDown1-Idle", 30}};
  const EngineVector herPlace = CharacterActor->Position(), hisPlace = UserCharMainActor->Position();
  // The views: both figures, each figure near, and both from above.
  const struct {
    const char* name;
    EngineVector at;
    float up, distance, height;
  } views[] = {{"both", herPlace + EngineVector{40, 0, 0}, 90, 1500, 0},
               {"her", herPlace, 95, 450, 60},
               {"him", hisPlace, 95, 450, -40},
               {"above", herPlace + EngineVector{40, 0, 0}, 60, 700, 500}};
  // Each frame drawn from its view, whatever the scene's orbit camera does.
  // The frame the scene queued is painted again to compare: the figures
  // stay as they are between two paints (the companion's look follows the
  // camera frame by frame).
  kit3d::Camera view = CompanionViewport->GetCamera();
  auto shot = [&] {
    CompanionViewport->SetCamera(view);
    return Frame();
  };
  auto again = [&] {
    CompanionViewport->SetCamera(view);
    CompanionViewport->Present();
    return CompanionViewport->Grab();
  };
  for (const auto& d : dressings) {
    dress(d.worn);
    for (const auto& pose : poses) {
      for (kit3d::Actor* a : {CharacterActor, UserCharMainActor}) {
        a->SetClip(QLatin1String(pose.clip));
        a->Play(1);
        a->Advance(pose.keyframe);
        a->Play(0);
      }
      for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << d.name << ", " << pose.clip << ", " << v.name);
        view.SetPosition(v.at.x, v.at.y + v.up + v.height, v.at.z - v.distance);
        view.SetLookAt(v.at.x, v.at.y + v.up, v.at.z);
        shot();
        const QImage skipped = again();
        kit3d::SetCoveredSkinSkip(false);
        const QImage drawn = again();
        kit3d::SetCoveredSkinSkip(true);
        for (kit3d::Actor* a : {CharacterActor, UserCharMainActor}) a->SetPosition(0, -5000, 0);
        const QImage bare = again();
        CharacterActor->SetPosition(herPlace.x, herPlace.y, herPlace.z);
        UserCharMainActor->SetPosition(hisPlace.x, hisPlace.y, hisPlace.z);
        ASSERT_FALSE(skipped.isNull());
        const int figures = ChangedIn(drawn, bare, drawn.rect()), changed = ChangedIn(skipped, drawn, drawn.rect());
        EXPECT_GT(figures, 2000);
        EXPECT_LE(changed, std::max(3, figures / 2000)) << figures << " figure pixels";
        if (v.name == std::string("both") && pose.keyframe == poses[0].keyframe)
          skipped.save(QString(VEXA_BINARY_DIR) + "/scene3d-shots/covered-skin-" +
                       QString::fromLatin1(d.name).replace(QLatin1Char(' '), QLatin1Char('-')) + ".png");
      }
    }
  }
  // The sweater made see-through brings back the skin it covered: less is
  // left out, and the picture is the one with all the skin drawn.
  dress(first);
  view.SetPosition(herPlace.x, herPlace.y + 155, herPlace.z - 450);
  view.SetLookAt(herPlace.x, herPlace.y + 95, herPlace.z);
  shot();
  again();
  const int underSweater = CompanionViewport->CoveredLeftOut();
  kit3d::Actor& sweater = *GirlSweaterActor;
  const int sheer = materials.Create(QStringLiteral("sheer sweater")), cloth = sweater.MaterialId();
  const bool test = sweater.AlphaTest(), blend = sweater.Blending(), depth = sweater.DepthWrite();
  const int ref = sweater.AlphaRef();
  materials.SetDiffuse(sheer, 1, 1, 1, 1);
  materials.SetOpacity(sheer, 0.5f);
  sweater.SetMaterial(sheer);
  sweater.SetAlphaMode(true, 0, true, true);
  const QImage sheerSkipped = again();
  const int underSheer = CompanionViewport->CoveredLeftOut();
  kit3d::SetCoveredSkinSkip(false);
  const QImage sheerDrawn = again();
  kit3d::SetCoveredSkinSkip(true);
  sweater.SetMaterial(cloth);
  sweater.SetAlphaMode(test, ref, blend, depth);
  EXPECT_GT(underSweater, 2000);  // both figures' skin under their clothes
  EXPECT_LT(underSheer, underSweater - 500);
  EXPECT_LE(ChangedIn(sheerSkipped, sheerDrawn, sheerDrawn.rect()), 3);
  again();
  EXPECT_EQ(CompanionViewport->CoveredLeftOut(), underSweater);
  // Her breasts made larger than the sweater's shape (its own morph at
  // rest) push through it: their skin is drawn again.
  GirlBodyActor->SetMorphWeight(QStringLiteral("CharABigTits"), 1);
  const QImage grownSkipped = again();
  const int underGrown = CompanionViewport->CoveredLeftOut();
  kit3d::SetCoveredSkinSkip(false);
  const QImage grownDrawn = again();
  kit3d::SetCoveredSkinSkip(true);
  GirlBodyActor->SetMorphWeight(QStringLiteral("CharABigTits"), 0);
  EXPECT_LT(underGrown, underSweater - 100);
  EXPECT_LE(ChangedIn(grownSkipped, grownDrawn, grownDrawn.rect()), 3);
  for (kit3d::Actor* a : {CharacterActor, UserCharMainActor}) a->SetClip(QStringLiteral("TalkAnim1-1"));
  Aim(90, 1500);
}

TEST_F(CompanionRender, ALongReplyIsWrappedInsideTheWindow) {
  Aim(90, 1500);
  const QString kept = CompanionReplyText;
  const short keptTop = CompanionReplyTextTop;
  CompanionReplyTextTop = 25;  // wholly faded in
  CompanionReplyText.clear();
  const QImage without = Frame();
  CompanionReplyText = QStringLiteral(
      "Paris is lovely in the evening, when the lights come on along the river and the tower sparkles for "
      "everyone who walks by.");
  Frame();  // the first frame measures the reply; the next one draws it wholly opaque
  const QImage with = Frame();
  float lineWidth = 0, lineHeight = 0;
  Text2D().Measure(QStringLiteral("Paris"), Text2D().FontId(QStringLiteral("outmessage")), lineWidth, lineHeight);
  const int w = with.width();
  // Several lines, none of them running past the window's right edge.
  EXPECT_GE(CompanionReplyTextHeight, 2 * lineHeight);
  const QPoint at = CompanionTextOrigin(&vexa::qt::Form<Vexa3D>());
  EXPECT_EQ(ChangedIn(with, without, QRect(w - 5, at.y() + 25, 5, int(CompanionReplyTextHeight))), 0);
  EXPECT_GT(ChangedIn(with, without, QRect(at.x(), at.y() + 25 + int(lineHeight), (w - at.x()) / 3, int(lineHeight))),
            20);
  CompanionReplyText = kept;
  CompanionReplyTextTop = keptTop;
}

// Left alone, the window's camera stands still while the figures idle, talk
// and blink: after the first frames the sky and the ground come from the
// viewport's kept background, and each frame draws only the figures over
// them. A camera that crept by a hair in every frame would draw the whole
// scene every time, at twice the cost.
TEST_F(CompanionRender, LeftAloneTheFiguresAreDrawnOverTheKeptBackground) {
  Vexa3D& w = vexa::qt::Form<Vexa3D>();
  vexa::qt::Timer* const timers[] = {&w.MainTimer, &w.CharAActivityTimer, &w.CharABlinkTimer};
  for (kit3d::Actor* a : {CharacterActor, UserCharMainActor}) a->Play(0.004f);
  for (vexa::qt::Timer* t : timers) t->SetEnabled(true);
  Frame();
  Frame();
  const kit3d::Camera& cam = CompanionCamera().TVCameraObject();
  const EngineVector before = cam.Position();
  const int presented = CompanionViewport->FramesPresented(), copied = CompanionViewport->FramesFromLayer();
  // The window's own frame timer, until it has shown enough frames.
  QElapsedTimer clock;
  clock.start();
  w.FrameTimer.SetEnabled(true);
  while (CompanionViewport->FramesPresented() - presented < 30 && clock.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  w.FrameTimer.SetEnabled(false);
  for (vexa::qt::Timer* t : timers) t->SetEnabled(false);
  for (kit3d::Actor* a : {CharacterActor, UserCharMainActor}) a->Play(0);
  const int frames = CompanionViewport->FramesPresented() - presented;
  ASSERT_GE(frames, 30);
  EXPECT_LT(kit3d::Length(cam.Position() - before), 1e-3f);
  EXPECT_GE(CompanionViewport->FramesFromLayer() - copied, frames - 2);
}

}  // namespace

// The level editor's panel and the menu lie over the view: frames that
// change only the scene, drawn over the kept background or whole, leave
// them alone (painted again with every frame, the panel took a good part
// of the frame's time).
TEST_F(CompanionRender, FramesLeaveThePanelAndTheMenuOverTheViewAlone) {
  Vexa3D& w = vexa::qt::Form<Vexa3D>();
  ASSERT_NE(w.SSTab1, nullptr);
  ASSERT_NE(w.MenuBar, nullptr);
  w.SSTab1->setVisible(true);
  struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      count += e->type() == QEvent::Paint;
      return false;
    }
  } paints;
  for (QWidget* over : {static_cast<QWidget*>(w.SSTab1), static_cast<QWidget*>(w.MenuBar)}) {
    over->installEventFilter(&paints);
    for (QWidget* child : over->findChildren<QWidget*>()) child->installEventFilter(&paints);
  }
  Aim(100, 600);
  QCoreApplication::processEvents();
  const int before = paints.count;
  for (int i = 1; i <= 4; ++i) {
    CompanionMouthHook(false, float(i % 2), 0);
    Frame();
    QCoreApplication::processEvents();
  }
  Aim(100, 650);  // the camera moves: the frame is drawn whole
  QCoreApplication::processEvents();
  CompanionMouthHook(false, 0, 0);
  EXPECT_EQ(paints.count, before);
}

// What she wears under her jeans stays under them as she idles, seen from
// where the view opens (as far as the camera goes) and from nearer: from her waist
// down, each frame is the one drawn without her underwear. (Her head, whose
// look follows the camera frame by frame, is left out of the comparison;
// the idles end before their last keyframes, where they blend into each
// other.)
TEST_F(CompanionRender, UnderwearStaysUnderTheJeansSeenFromAfar) {
  ASSERT_NE(GirlPantiesActor, nullptr);
  ASSERT_TRUE(GirlJeansOn);
  kit3d::Actor* const panties = GirlPantiesActor;
  // (The wheel zooms out no farther than where the view opens; farther off
  // the camera stood inside the far hills, and it now stands on them.)
  for (float distance : {1500.f, kZoomFarthest})
    for (const char* clip : {"TalkAnim1-Idle1", "TalkAnim1-Idle2"})
      for (float keyframe = 0; keyframe < 48; keyframe += 3) {
        SCOPED_TRACE(testing::Message() << clip << " at " << keyframe << ", from " << distance);
        CharacterActor->SetClip(QLatin1String(clip));
        CharacterActor->Play(1);
        CharacterActor->Advance(keyframe);
        CharacterActor->Play(0);
        Aim(60, distance);
        const QImage dressed = Frame();
        GirlPantiesActor = nullptr;
        const QImage without = Frame();
        GirlPantiesActor = panties;
        const kit3d::Camera& cam = CompanionCamera().TVCameraObject();
        const int waist = Project(cam, CharacterActor->BonePosition(CharacterActor->BoneIndex(QStringLiteral("Spine"))),
                                  dressed.size())
                              .y();
        ASSERT_GT(waist, 0);
        EXPECT_EQ(ChangedIn(dressed, without, QRect(0, waist, dressed.width(), dressed.height() - waist)), 0);
      }
}

// Her jaw and her head are lit as one face: down her cheeks beside the
// mouth, past where the jaw grows out of the head, to her chin, the skin's
// brightness changes smoothly. (Each shaded on its own, the light stepped
// by a fifth where they meet: a grey outline round her mouth and chin.)
TEST_F(CompanionRender, HerFaceIsLitAsOneSurfaceRoundHerMouthAndChin) {
  const EngineVector head = CharacterActor->BonePosition(kCompanionHeadBone);
  Aim(head.y - CharacterActor->Position().y + 6, 90);
  const QImage face = Frame();
  face.save(QString(VEXA_BINARY_DIR) + "/scene3d-shots/companion-face.png");
  const kit3d::Camera& cam = CompanionCamera().TVCameraObject();
  for (float side : {-5.f, 5.f}) {
    SCOPED_TRACE(side);
    const QPoint cheek = Project(cam, head + EngineVector{side, 9, -10}, face.size());
    const QPoint chin = Project(cam, head + EngineVector{side, 0.5f, -10}, face.size());
    ASSERT_GT(chin.y() - cheek.y(), 60);
    int skin = 0, steepest = 0, last = -1;
    for (int y = cheek.y(); y <= chin.y(); ++y) {
      const QColor c(face.pixel(cheek.x(), y));
      if (c.green() < 0.7 * c.red()) {  // a lip, not skin
        last = -1;
        continue;
      }
      ++skin;
      if (last >= 0) steepest = std::max(steepest, std::abs(qGray(c.rgb()) - last));
      last = qGray(c.rgb());
    }
    EXPECT_GT(skin, 50);
    EXPECT_LE(steepest, 12);
  }
}

namespace {

// A view of one figure from around it, at its waist.
kit3d::Camera AroundFigure(const kit3d::Camera& from, kit3d::Actor* figure, float up, float distance, float degrees) {
  kit3d::Camera view = from;
  const EngineVector at = figure->Position();
  // The figure faces -z turned by its yaw.
  const float turn = (figure->Rotation().y + degrees) * 3.14159265f / 180;
  view.SetPosition(at.x - std::sin(turn) * distance, at.y + up, at.z - std::cos(turn) * distance);
  view.SetLookAt(at.x, at.y + up, at.z);
  return view;
}

// Pixels that differ between two pictures in a band `half` pixels either
// side of the line from `top` down to `bottom`.
int ChangedAlong(const QImage& a, const QImage& b, QPoint top, QPoint bottom, int half) {
  int n = 0;
  for (int y = top.y(); y <= bottom.y(); ++y) {
    const int x = top.x() + (bottom.x() - top.x()) * (y - top.y()) / std::max(1, bottom.y() - top.y());
    n += ChangedIn(a, b, QRect(x - half, y, 2 * half + 1, 1));
  }
  return n;
}

void PoseIn(kit3d::Actor* main, const char* clip, float keyframe) {
  main->SetClip(QLatin1String(clip));
  main->Play(1);
  main->Advance(keyframe);
  main->Play(0);
}

}  // namespace

// No skin shows between the top each figure wears and the jeans or the
// shorts under it, from the front, the back and aslant, as they idle:
// leaving the body out changes nothing about the waist. (Bare arms hang
// beside it; the band looked at is the middle of the body.)
TEST_F(CompanionRender, NoSkinShowsBetweenTheirTopsAndTheirJeans) {
  kit3d::Materials& materials = kit3d::Materials::Shared();
  const struct {
    const char* name;
    kit3d::Actor* main;
    kit3d::Actor** body;
    bool jeans, jacket;
  } worn[] = {{"her sweater and jeans", CharacterActor, &GirlBodyActor, true, false},
              {"his T-shirt and jeans", UserCharMainActor, &UserCharActor, true, false},
              {"his jacket", UserCharMainActor, &UserCharActor, true, true},
              {"his T-shirt and shorts", UserCharMainActor, &UserCharActor, false, false}};
  kit3d::Camera view = CompanionViewport->GetCamera();
  auto shot = [&] {
    CompanionViewport->SetCamera(view);
    return Frame();
  };
  for (const auto& w : worn) {
    BoyJeansOn = w.jeans;
    BoyJacketOn = w.jacket;
    materials.SetOpacity(BoyJeansHiddenMaterial, w.jeans ? 0 : 1);
    kit3d::Actor* const body = *w.body;
    for (const char* clip : {"TalkAnim1-Idle1", "TalkAnim1-Idle2"})
      for (float degrees : {0.f, 45.f, 180.f, 225.f}) {
        SCOPED_TRACE(testing::Message() << w.name << ", " << clip << ", from " << degrees << " degrees");
        PoseIn(w.main, clip, 24);
        view = AroundFigure(view, w.main, 95, 300, degrees);
        shot();
        const QImage dressed = shot();
        *w.body = nullptr;
        const QImage bare = shot();
        *w.body = body;
        auto at = [&](const char* bone) {
          return Project(view, w.main->BonePosition(w.main->BoneIndex(QLatin1String(bone))), dressed.size());
        };
        EXPECT_EQ(ChangedAlong(dressed, bare, at("Spine1"), at("Pelvis"), 12), 0);
      }
  }
  BoyJeansOn = true;
  BoyJacketOn = false;
  materials.SetOpacity(BoyJeansHiddenMaterial, 0);
  for (kit3d::Actor* a : {CharacterActor, UserCharMainActor}) a->SetClip(QStringLiteral("TalkAnim1-1"));
  Aim(90, 1500);
}

// Her skirt over her jeans hides them above its hem, with or without her
// sweater, from all round, as she idles: neither the waistband nor the hips
// show above it or through it.
TEST_F(CompanionRender, HerSkirtHidesHerJeansAboveItsHem) {
  kit3d::Camera view = CompanionViewport->GetCamera();
  auto shot = [&] {
    CompanionViewport->SetCamera(view);
    return Frame();
  };
  GirlSkirtOn = true;
  for (bool sweater : {true, false})
    for (const char* clip : {"TalkAnim1-Idle1", "TalkAnim1-Idle2"})
      for (float degrees = 0; degrees < 360; degrees += 45) {
        SCOPED_TRACE(testing::Message() << (sweater ? "sweater, " : "") << clip << ", from " << degrees << " degrees");
        GirlSweaterOn = sweater;
        PoseIn(CharacterActor, clip, 24);
        view = AroundFigure(view, CharacterActor, 85, 300, degrees);
        shot();
        GirlJeansOn = true;
        const QImage jeans = shot();
        GirlJeansOn = false;
        const QImage bare = shot();
        // The hem's middle: its near side, lower in the view, hides what
        // lies under it.
        const EngineVector pelvis = CharacterActor->BonePosition(CharacterActor->BoneIndex(QStringLiteral("Pelvis")));
        const int hem = Project(view, pelvis - EngineVector{0, 0.23f * 165, 0}, jeans.size()).y();
        ASSERT_GT(hem, 0);
        EXPECT_EQ(ChangedIn(jeans, bare, QRect(0, 0, jeans.width(), hem)), 0);
      }
  GirlSkirtOn = false;
  GirlSweaterOn = GirlJeansOn = true;
  CharacterActor->SetClip(QStringLiteral("TalkAnim1-1"));
  Aim(90, 1500);
}

// The first frame of the window as it opens, at its own size, before the
// user turns or zooms the view: both figures whole, below her reply, with
// sky above their heads, seen as every frame after it sees them.
class CompanionOpening : public CompanionRender {
 protected:
  static void SetUpTestSuite() {
    if (!kit3d::OpenGLAvailable()) return;
    companion_test::ForgetCompanionWindow();  // a scene other tests made, and their camera
    ResetAllDesktopState();
    const QSize own = vexa::qt::Form<Vexa3D>().size();
    companion_test::OpenCompanionWindow(QString(VEXA_BINARY_DIR) + "/scene3d-shots/opening/", own);
  }
};

TEST_F(CompanionOpening, BothFiguresShowWholeBeforeTheSky) {
  const QImage first = CompanionViewport->Grab();
  ASSERT_FALSE(first.isNull());
  QDir().mkpath(QString(VEXA_BINARY_DIR) + "/scene3d-shots");
  first.save(QString(VEXA_BINARY_DIR) + "/scene3d-shots/companion-opening.png");
  const kit3d::Camera cam = CompanionCamera().TVCameraObject();
  const QSize size = first.size();
  for (kit3d::Actor* main : {CharacterActor, UserCharMainActor}) {
    SCOPED_TRACE(main == CharacterActor ? "companion" : "user");
    const EngineVector head = main->BonePosition(kCompanionHeadBone);
    const QPoint crown = Project(cam, head + EngineVector{0, 14, 0}, size);
    const QPoint above = Project(cam, head + EngineVector{0, 40, 0}, size);
    const QPoint foot = Project(cam, main->BonePosition(main->BoneIndex(QStringLiteral("L_Foot"))), size);
    // Her reply runs along the top, to about 50 pixels down.
    EXPECT_GT(crown.y(), 50);
    EXPECT_LT(foot.y(), size.height() - 20);
    EXPECT_GT(crown.x(), 0);
    EXPECT_LT(crown.x(), size.width());
    ASSERT_TRUE(first.valid(above));
    const QColor sky(first.pixel(above));
    EXPECT_GT(sky.blue(), sky.red() + 30) << "no sky above the head";
    // And the head is drawn there: skin or hair, neither sky nor grass.
    const QColor face(first.pixel(Project(cam, head + EngineVector{0, 6, 0}, size)));
    EXPECT_GT(face.red(), face.green()) << "no head";
    EXPECT_GT(face.red(), face.blue()) << "no head";
  }
}
