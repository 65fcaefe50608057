// The idle scheduler: what each of its rolls starts, and what it leaves
// alone.
#include <gmock/gmock.h>

#include "common/soundchannels.h"
#include "qt/sound.h"
#include "speech/IdleScheduler.h"
#include "speech/tests/speech_fixture.h"
#include "state/SettingsState.h"

using Animation = MainInterface::Animation;

namespace {

// Starts each test from a still scene: the listed animations are stopped and the eye and misc
// overlays hidden, so that a test turns on just what it wants the idle tick to find.
class Idle : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    // The tests use sound names with no files behind them.
    sound.requireFiles = false;
    MainInterface& m = Main();
    for (Animation a : {Animation::CompanionBlink, Animation::UserBlink, Animation::Misc, Animation::MiscRest,
                        Animation::Main, Animation::MainRest, Animation::SceneSoundRepeat, Animation::Brow})
      m.SetAnimating(a, false);
    m.SetLayerShown(Layer::CompanionEyes, false);
    m.SetLayerShown(Layer::UserEyes, false);
    m.SetLayerShown(Layer::Misc, false);
    SceneSoundOn = true;
  }
  void TearDown() override {
    // Sounds are ended while the recording backend still exists, and before the base class clears
    // up, so that no playing channel is carried into the next test.
    StopSoundChannel(-1);
    vexa::qt::SndPlaySound(QString(), vexa::qt::kSndAsync);
    SpeechTest::TearDown();
  }
  // How many of `ticks` idle ticks find animation `a` stopped and start it.
  int Starts(Animation a, int ticks) {
    MainInterface& m = Main();
    int n = 0;
    for (int i = 0; i < ticks; ++i) {
      IdleTick(m);
      if (m.Animating(a)) ++n;
      // Stopping the animation after each tick makes the next one a fresh chance. It also means
      // that the animation is stopped when this returns.
      m.SetAnimating(a, false);
    }
    return n;
  }
  vexa::qt::RecordingSoundBackend sound;
};

TEST_F(Idle, SoundOneWithoutAFactorRepeatsWheneverItEndsAndSoundTwoNeverPlays) {
  SceneSound1File = QStringLiteral("surf.wav");
  SceneSound2File = QStringLiteral("gull.wav");
  for (int i = 0; i < 5; ++i) IdleTick(Main());
  EXPECT_EQ(sound.Ops("play").size(), 1) << "a playing channel is left alone";
  // Ending the sound frees the channel: of the next 30 ticks the first to find it free plays
  // again, and the others leave it alone, which makes two plays in all.
  sound.Finish();
  for (int i = 0; i < 30; ++i) IdleTick(Main());
  EXPECT_EQ(sound.Ops("play").size(), 2);
  for (const QString& op : sound.Ops("play")) EXPECT_TRUE(op.endsWith("surf.wav")) << op.toStdString();

  // With the scene's sounds off nothing plays.
  sound.Finish();
  SceneSoundOn = false;
  for (int i = 0; i < 30; ++i) IdleTick(Main());
  EXPECT_EQ(sound.Ops("play").size(), 2);
}

TEST_F(Idle, ALoopingSoundOneStartsOnceAndADelayedOneWaitsForItsTimer) {
  SceneSound1File = QStringLiteral("surf.wav");
  SceneSound1Loop = true;
  for (int i = 0; i < 5; ++i) IdleTick(Main());
  EXPECT_EQ(sound.Ops("loop").size(), 1);
  EXPECT_TRUE(SceneSound1Looping);
  EXPECT_FALSE(Main().Animating(Animation::SceneSoundRepeat));

  vexa::qt::SndPlaySound(QString(), vexa::qt::kSndAsync);
  // Without this the idle tick would take sound 1 for still looping and start nothing, with or
  // without a delay.
  SceneSound1Looping = false;
  SceneSound1LoopDelay = 5;
  IdleTick(Main());
  EXPECT_EQ(sound.Ops("loop").size(), 1) << "a delay means no loop";
  EXPECT_TRUE(Main().Animating(Animation::SceneSoundRepeat));
}

TEST_F(Idle, TheBlinksStartNowAndThenTheCompanionsNeverDuringABrowMovement) {
  MainInterface& m = Main();
  EXPECT_EQ(Starts(Animation::CompanionBlink, 200), 0) << "no blink without the eyelid overlay";
  m.SetLayerShown(Layer::CompanionEyes, true);
  m.SetLayerShown(Layer::UserEyes, true);
  // At one in forty, 4000 ticks give about 100 starts; the limits of 50 and 170 leave ample room
  // for chance. The 2900 ticks for the user's blink at one in twenty-nine also give about 100.
  const int companion = Starts(Animation::CompanionBlink, 4000);
  EXPECT_GT(companion, 50);  // about one in forty
  EXPECT_LT(companion, 170);
  m.SetAnimating(Animation::Brow, true);
  // At the usual rate 400 ticks would bring about ten blinks, so none at all points to the brows.
  EXPECT_EQ(Starts(Animation::CompanionBlink, 400), 0);
  const int user = Starts(Animation::UserBlink, 2900);  // ignores the brows
  EXPECT_GT(user, 50);                                  // about one in twenty-nine
  EXPECT_LT(user, 170);
  m.SetAnimating(Animation::Brow, false);
}

TEST_F(Idle, TheMiscAnimationRestartsWhenEverythingIsIdleByItsFactors) {
  MainInterface& m = Main();
  m.SetLayerShown(Layer::Misc, true);
  m.SetAnimating(Animation::Main, true);
  IdleTick(m);
  EXPECT_FALSE(m.Animating(Animation::Misc)) << "not while the main animation plays";
  m.SetAnimating(Animation::Main, false);
  IdleTick(m);
  EXPECT_TRUE(m.Animating(Animation::Misc)) << "no divisor: the first idle tick";

  m.SetAnimating(Animation::Misc, false);
  MiscAnimRandom = 4;
  // MiscAnimDelay is still 0 here, and together with a divisor that blocks the start; the same 300
  // ticks succeed once it is 3.
  EXPECT_EQ(Starts(Animation::Misc, 300), 0) << "a divisor without a pause length";
  MiscAnimDelay = 3;
  EXPECT_GT(Starts(Animation::Misc, 300), 30);

  ExtraAnimRandom = 1;  // Int(3 r) = 1 one time in three
  for (int i = 0; i < 30 && !ExtraAnimActive; ++i) IdleTick(m);
  EXPECT_TRUE(ExtraAnimActive);
}

TEST_F(Idle, TheMainAnimationStartsOnlyWithAFactorAndTakesARandomSpeed) {
  MainInterface& m = Main();
  MainAnimFrames = 4;
  EXPECT_EQ(Starts(Animation::Main, 300), 0);
  MainAnimRandom = 1;
  EXPECT_GT(Starts(Animation::Main, 300), 50);

  // Lies outside the range of 120 to 180, so the starting interval can be told from the drawn ones
  // and taken out of the set below.
  m.SetAnimationInterval(Animation::Main, 100);
  MainAnimRandomSpeed = 1;
  MainAnimRandomSpeedMin = 120;
  MainAnimRandomSpeedMax = 180;
  QSet<int> intervals;
  for (int i = 0; i < 300; ++i) {
    IdleTick(m);
    intervals << m.AnimationInterval(Animation::Main);
    // The speed is drawn when the animation starts, so it has to be stopped for the next tick to
    // draw again.
    m.SetAnimating(Animation::Main, false);
  }
  intervals.remove(100);  // the interval the animation had
  // More than ten different values show that the speed is spread over the range and not set to one
  // of its ends.
  EXPECT_GT(intervals.size(), 10);
  for (int ms : intervals) {
    EXPECT_GE(ms, 120);
    EXPECT_LE(ms, 180);
  }
  // Bounds the wrong way round still give a timer that fires.
  MainAnimRandomSpeedMin = 500;
  MainAnimRandomSpeedMax = 100;
  for (int i = 0; i < 100; ++i) {
    IdleTick(m);
    EXPECT_GE(m.AnimationInterval(Animation::Main), 1);
  }
}

}  // namespace
