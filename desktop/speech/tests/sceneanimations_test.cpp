// The scene's frame animations, tick by tick: which entry each player shows,
// where it pauses and when it stops; and the delayed repeat of sound 1.
#include <gtest/gtest.h>

#include <vector>

#include "scenes/FrameSets.h"
#include "shell/MainInterface.h"
#include "shell/tests/mainwindow_fixture.h"
#include "speech/SceneAnimations.h"
#include "state/AnimationState.h"
#include "state/SceneState.h"

using vexa::qt::Form;

namespace {

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

// Entry k of a layer's test list is red k x 20; entry 1 carries the key.
void FillList(Layer l, const QString& key, int entries) {
  MainInterface& m = Form<MainInterface>();
  m.ClearLayerFrames(l);
  for (int k = 1; k <= entries; ++k) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(qRgb(k * 20, 0, 0));
    m.AddLayerFrame(l, k, img, k == 1 ? key : QString());
  }
}

// The entry a layer shows, 0 when it shows nothing.
int Shown(Layer l) {
  const QImage img = Form<MainInterface>().LayerPicture(l).toImage();
  if (img.isNull()) return 0;
  return qRed(img.pixel(4, 4)) / 20;
}

class SceneAnimation : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MainInterface& m = main();
    for (Animation a : {Animation::Misc, Animation::MiscRest, Animation::Main, Animation::MainRest, Animation::Trigger,
                        Animation::SceneSoundRepeat})
      m.SetAnimating(a, false);
    for (Layer l : {Layer::Misc, Layer::Main, Layer::Trigger}) m.SetLayerPicture(l, QImage());
    MiscAnimFrame = 1;
    MiscAnimDirection = MainAnimDirection = QStringLiteral("Open");
    AltPictureState = QStringLiteral("Open");
  }
  static MainInterface& main() { return Form<MainInterface>(); }

  // Runs `ticks` ticks of a player and lists the entry shown after each.
  template <class Tick>
  std::vector<int> Run(Tick tick, Layer l, int ticks) {
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
      tick(main());
      shown.push_back(Shown(l));
    }
    return shown;
  }
};

}  // namespace

TEST_F(SceneAnimation, MiscLoopCyclesItsPicturesAndPausesOnItsDelayFrame) {
  FillList(Layer::Misc, kAnimationKey, 5);  // four frames
  MiscAnimFrames = 4;
  MiscAnimLoopMode = QStringLiteral("Loop");
  main().SetAnimating(Animation::Misc, true);
  EXPECT_EQ(Run(MiscAnimationTick, Layer::Misc, 6), (std::vector<int>{2, 3, 4, 5, 2, 3}));
  EXPECT_TRUE(main().Animating(Animation::Misc));

  // Resting on picture 3 for D seconds (here 2) at every pass.
  MiscAnimFrame = 1;
  MiscAnimDelayFrame = 3;
  MiscAnimDelay = 2;
  EXPECT_EQ(Run(MiscAnimationTick, Layer::Misc, 3), (std::vector<int>{2, 3, 4}));
  EXPECT_FALSE(main().Animating(Animation::Misc));
  EXPECT_TRUE(main().Animating(Animation::MiscRest));
  MiscPauseTick(main());
  EXPECT_FALSE(main().Animating(Animation::Misc));
  MiscPauseTick(main());
  EXPECT_TRUE(main().Animating(Animation::Misc));
  EXPECT_FALSE(main().Animating(Animation::MiscRest));
}

TEST_F(SceneAnimation, MiscWithoutAModeGoesBackAndForthAndARandomLoopStopsAfterOneRun) {
  FillList(Layer::Misc, kAnimationKey, 4);
  MiscAnimFrames = 3;
  main().SetAnimating(Animation::Misc, true);
  EXPECT_EQ(Run(MiscAnimationTick, Layer::Misc, 8), (std::vector<int>{2, 3, 4, 3, 2, 1, 2, 3}));

  MiscAnimLoopMode = QStringLiteral("Loop");
  MiscAnimRandom = 1;
  MiscAnimFrame = 1;
  EXPECT_EQ(Run(MiscAnimationTick, Layer::Misc, 1), (std::vector<int>{2}));
  EXPECT_FALSE(main().Animating(Animation::Misc));
  // Any other mode does not move.
  MiscAnimLoopMode = QStringLiteral("Still");
  EXPECT_EQ(Run(MiscAnimationTick, Layer::Misc, 2), (std::vector<int>{2, 2}));
}

TEST_F(SceneAnimation, AnExtraAnimationArmedAtTheEndPlaysAfterTheLastPictureAndStopsTheLoop) {
  FillList(Layer::Misc, kAnimationKey, 3);  // two frames
  // Three extra frames, told apart from the misc pictures: extra entry k is red (k + 6) x 20.
  main().ClearLayerFrames(Layer::Extra);
  for (int k = 1; k <= 4; ++k) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(qRgb((k + 6) * 20, 0, 0));
    main().AddLayerFrame(Layer::Extra, k, img, k == 1 ? kAnimationKey : QString());
  }
  MiscAnimFrames = 2;
  ExtraAnimFrames = 3;
  MiscAnimLoopMode = QStringLiteral("Loop");
  ExtraAnimAt = QStringLiteral("End");
  ExtraAnimActive = true;
  main().SetAnimating(Animation::Misc, true);
  EXPECT_EQ(Run(MiscAnimationTick, Layer::Misc, 6), (std::vector<int>{2, 3, 7, 8, 9, 10}));
  EXPECT_FALSE(main().Animating(Animation::Misc));
  EXPECT_FALSE(ExtraAnimActive);
  EXPECT_EQ(ExtraAnimFrame, 0);
}

TEST_F(SceneAnimation, MainPongAndLoopRunOnceWhenRandomAndOnAndOnOtherwise) {
  FillList(Layer::Main, kAnimationKey, 4);  // three frames
  MainAnimFrames = 3;
  MainAnimLoopMode = QStringLiteral("Pong");
  MainAnimRandom = 1;
  main().SetAnimating(Animation::Main, true);
  // The counter runs ahead while climbing: 1, 2, 3, then 3 again on the way down.
  EXPECT_EQ(Run(MainAnimationTick, Layer::Main, 6), (std::vector<int>{1, 2, 3, 3, 2, 1}));
  EXPECT_FALSE(main().Animating(Animation::Main));

  // A random loop started where the last run left it runs once round.
  MainAnimLoopMode = QStringLiteral("Loop");
  main().SetAnimating(Animation::Main, true);
  EXPECT_EQ(Run(MainAnimationTick, Layer::Main, 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_FALSE(main().Animating(Animation::Main));

  MainAnimRandom = 0;
  MainAnimFrame = 0;
  main().SetAnimating(Animation::Main, true);
  EXPECT_EQ(Run(MainAnimationTick, Layer::Main, 6), (std::vector<int>{1, 2, 3, 4, 1, 2}));
  EXPECT_TRUE(main().Animating(Animation::Main));

  // A pause at the end of the cycle lasts its seconds.
  MainAnimDelay = 2;
  MainAnimDelayAt = QStringLiteral("End");
  Run(MainAnimationTick, Layer::Main, 2);
  EXPECT_EQ(MainAnimFrame, 4);
  EXPECT_FALSE(main().Animating(Animation::Main));
  MainPauseTick(main());
  EXPECT_FALSE(main().Animating(Animation::Main));
  MainPauseTick(main());
  EXPECT_TRUE(main().Animating(Animation::Main));
  EXPECT_FALSE(main().Animating(Animation::MainRest));
}

TEST_F(SceneAnimation, TheTriggerOpensToItsLastFrameAndClosesBackToTheFirst) {
  FillList(Layer::Trigger, kTriggerKey, 4);  // three frames
  TriggerFrameCount = 3;
  main().SetAnimating(Animation::Trigger, true);  // the Alt switch's run, not a reply's effect
  EXPECT_EQ(Run(TriggerAnimationTick, Layer::Trigger, 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(AltPictureState, "Closed");
  EXPECT_FALSE(main().Animating(Animation::Trigger));

  // Opening what is open shows nothing new, and the timer does not go on
  // ticking there for nothing.
  AltPictureState = QStringLiteral("Open");
  main().SetAnimating(Animation::Trigger, true);
  EXPECT_EQ(Run(TriggerAnimationTick, Layer::Trigger, 2), (std::vector<int>{4, 4}));
  EXPECT_FALSE(main().Animating(Animation::Trigger));

  AltPictureState = QStringLiteral("Closed");
  main().SetAnimating(Animation::Trigger, true);
  EXPECT_EQ(Run(TriggerAnimationTick, Layer::Trigger, 3), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(AltPictureState, "Open");
  EXPECT_FALSE(main().Animating(Animation::Trigger));
  AltPictureState = QStringLiteral("Closed");
  main().SetAnimating(Animation::Trigger, true);
  EXPECT_EQ(Run(TriggerAnimationTick, Layer::Trigger, 1), (std::vector<int>{1}));
  EXPECT_FALSE(main().Animating(Animation::Trigger));
}

TEST_F(SceneAnimation, AReplysEffectPlaysOnceAndEndsOnItsFirstFrame) {
  FillList(Layer::Trigger, kTriggerKey, 4);
  TriggerFrameCount = 3;
  // Up to its last frame, then back to the first (which shows nothing) and
  // the timer stops: the heart does not hang in the sky until the next reply.
  TriggerRunIsEffect = true;
  main().SetAnimating(Animation::Trigger, true);
  EXPECT_EQ(Run(TriggerAnimationTick, Layer::Trigger, 5), (std::vector<int>{1, 2, 3, 4, 1}));
  EXPECT_FALSE(main().Animating(Animation::Trigger));
  // The reply after it, without a trigger word, finds nothing to close.
  AltPictureState = QStringLiteral("Closed");
  main().SetAnimating(Animation::Trigger, true);
  EXPECT_EQ(Run(TriggerAnimationTick, Layer::Trigger, 1), (std::vector<int>{1}));
  EXPECT_FALSE(main().Animating(Animation::Trigger));
  EXPECT_EQ(AltPictureState, "Open");

  // Such a reply while it still opens closes it from where it stands.
  TriggerRunIsEffect = true;
  main().SetAnimating(Animation::Trigger, true);
  EXPECT_EQ(Run(TriggerAnimationTick, Layer::Trigger, 2), (std::vector<int>{2, 3}));
  AltPictureState = QStringLiteral("Closed");
  EXPECT_EQ(Run(TriggerAnimationTick, Layer::Trigger, 2), (std::vector<int>{2, 1}));
  EXPECT_EQ(AltPictureState, "Open");
  EXPECT_FALSE(main().Animating(Animation::Trigger));
  EXPECT_FALSE(TriggerRunIsEffect);
}

TEST_F(SceneAnimation, SoundOneRepeatsAfterItsDelayInSeconds) {
  SceneSound1LoopDelay = 2;
  main().SetAnimating(Animation::SceneSoundRepeat, true);
  SceneSoundRepeatTick(main());
  SceneSoundRepeatTick(main());
  EXPECT_TRUE(main().Animating(Animation::SceneSoundRepeat));
  SceneSoundRepeatTick(main());  // the third tick plays it
  EXPECT_FALSE(main().Animating(Animation::SceneSoundRepeat));
  EXPECT_EQ(SceneSound1DelayCount, 0);
}
