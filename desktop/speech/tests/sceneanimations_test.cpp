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

// Entry k of a test list is red k x 20; entry 1 carries the key.
void FillList(vexa::qt::ImageList& list, const QString& key, int entries) {
  list.Clear();
  for (int k = 1; k <= entries; ++k) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(qRgb(k * 20, 0, 0));
    list.Add(k, img, k == 1 ? key : QString());
  }
}

// The entry a box shows, 0 when it shows nothing.
int Shown(const PictureBox* box) {
  const QImage img = box->pixmap().toImage();
  if (img.isNull()) return 0;
  return qRed(img.pixel(4, 4)) / 20;
}

class SceneAnimation : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MainInterface& m = main();
    for (vexa::qt::Timer* t : {&m.Timer5, &m.Timer6, &m.Timer7, &m.Timer10, &m.Timer13, &m.Timer15})
      t->SetEnabled(false);
    for (PictureBox* b : {m.MiscPic, m.MainPic, m.TriggerPic}) b->clear();
    MiscAnimFrame = 1;
    MiscAnimDirection = MainAnimDirection = QStringLiteral("Open");
    AltPictureState = QStringLiteral("Open");
  }
  static MainInterface& main() { return Form<MainInterface>(); }

  // Runs `ticks` ticks of a player and lists the entry shown after each.
  template <class Tick>
  std::vector<int> Run(Tick tick, PictureBox* box, int ticks) {
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
      tick(main());
      shown.push_back(Shown(box));
    }
    return shown;
  }
};

}  // namespace

TEST_F(SceneAnimation, MiscLoopCyclesItsPicturesAndPausesOnItsDelayFrame) {
  FillList(main().ImageList12, kAnimationKey, 5);  // four frames
  MiscAnimFrames = 4;
  MiscAnimLoopMode = QStringLiteral("Loop");
  main().Timer5.SetEnabled(true);
  EXPECT_EQ(Run(MiscAnimationTick, main().MiscPic, 6), (std::vector<int>{2, 3, 4, 5, 2, 3}));
  EXPECT_TRUE(main().Timer5.Enabled());

  // Resting on picture 3 for D seconds (here 2) at every pass.
  MiscAnimFrame = 1;
  MiscAnimDelayFrame = 3;
  MiscAnimDelay = 2;
  EXPECT_EQ(Run(MiscAnimationTick, main().MiscPic, 3), (std::vector<int>{2, 3, 4}));
  EXPECT_FALSE(main().Timer5.Enabled());
  EXPECT_TRUE(main().Timer6.Enabled());
  MiscPauseTick(main());
  EXPECT_FALSE(main().Timer5.Enabled());
  MiscPauseTick(main());
  EXPECT_TRUE(main().Timer5.Enabled());
  EXPECT_FALSE(main().Timer6.Enabled());
}

TEST_F(SceneAnimation, MiscWithoutAModeGoesBackAndForthAndARandomLoopStopsAfterOneRun) {
  FillList(main().ImageList12, kAnimationKey, 4);
  MiscAnimFrames = 3;
  main().Timer5.SetEnabled(true);
  EXPECT_EQ(Run(MiscAnimationTick, main().MiscPic, 8), (std::vector<int>{2, 3, 4, 3, 2, 1, 2, 3}));

  MiscAnimLoopMode = QStringLiteral("Loop");
  MiscAnimRandom = 1;
  MiscAnimFrame = 1;
  EXPECT_EQ(Run(MiscAnimationTick, main().MiscPic, 1), (std::vector<int>{2}));
  EXPECT_FALSE(main().Timer5.Enabled());
  // Any other mode does not move.
  MiscAnimLoopMode = QStringLiteral("Still");
  EXPECT_EQ(Run(MiscAnimationTick, main().MiscPic, 2), (std::vector<int>{2, 2}));
}

TEST_F(SceneAnimation, AnExtraAnimationArmedAtTheEndPlaysAfterTheLastPictureAndStopsTheLoop) {
  FillList(main().ImageList12, kAnimationKey, 3);  // two frames
  // Three extra frames, told apart from the misc pictures: extra entry k is red (k + 6) x 20.
  main().ImageList13.Clear();
  for (int k = 1; k <= 4; ++k) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(qRgb((k + 6) * 20, 0, 0));
    main().ImageList13.Add(k, img, k == 1 ? kAnimationKey : QString());
  }
  MiscAnimFrames = 2;
  ExtraAnimFrames = 3;
  MiscAnimLoopMode = QStringLiteral("Loop");
  ExtraAnimAt = QStringLiteral("End");
  ExtraAnimActive = true;
  main().Timer5.SetEnabled(true);
  EXPECT_EQ(Run(MiscAnimationTick, main().MiscPic, 6), (std::vector<int>{2, 3, 7, 8, 9, 10}));
  EXPECT_FALSE(main().Timer5.Enabled());
  EXPECT_FALSE(ExtraAnimActive);
  EXPECT_EQ(ExtraAnimFrame, 0);
}

TEST_F(SceneAnimation, MainPongAndLoopRunOnceWhenRandomAndOnAndOnOtherwise) {
  FillList(main().ImageList14, kAnimationKey, 4);  // three frames
  MainAnimFrames = 3;
  MainAnimLoopMode = QStringLiteral("Pong");
  MainAnimRandom = 1;
  main().Timer7.SetEnabled(true);
  // The counter runs ahead while climbing: 1, 2, 3, then 3 again on the way down.
  EXPECT_EQ(Run(MainAnimationTick, main().MainPic, 6), (std::vector<int>{1, 2, 3, 3, 2, 1}));
  EXPECT_FALSE(main().Timer7.Enabled());

  // A random loop started where the last run left it runs once round.
  MainAnimLoopMode = QStringLiteral("Loop");
  main().Timer7.SetEnabled(true);
  EXPECT_EQ(Run(MainAnimationTick, main().MainPic, 4), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_FALSE(main().Timer7.Enabled());

  MainAnimRandom = 0;
  MainAnimFrame = 0;
  main().Timer7.SetEnabled(true);
  EXPECT_EQ(Run(MainAnimationTick, main().MainPic, 6), (std::vector<int>{1, 2, 3, 4, 1, 2}));
  EXPECT_TRUE(main().Timer7.Enabled());

  // A pause at the end of the cycle lasts its seconds.
  MainAnimDelay = 2;
  MainAnimDelayAt = QStringLiteral("End");
  Run(MainAnimationTick, main().MainPic, 2);
  EXPECT_EQ(MainAnimFrame, 4);
  EXPECT_FALSE(main().Timer7.Enabled());
  MainPauseTick(main());
  EXPECT_FALSE(main().Timer7.Enabled());
  MainPauseTick(main());
  EXPECT_TRUE(main().Timer7.Enabled());
  EXPECT_FALSE(main().Timer10.Enabled());
}

TEST_F(SceneAnimation, TheTriggerOpensToItsLastFrameAndClosesBackToTheFirst) {
  FillList(main().ImageList1, kTriggerKey, 4);  // three frames
  TriggerFrameCount = 3;
  main().Timer13.SetEnabled(true);  // the Alt switch's run, not a reply's effect
  EXPECT_EQ(Run(TriggerAnimationTick, main().TriggerPic, 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(AltPictureState, "Closed");
  EXPECT_FALSE(main().Timer13.Enabled());

  // Opening what is open shows nothing new, and the timer does not go on
  // ticking there for nothing.
  AltPictureState = QStringLiteral("Open");
  main().Timer13.SetEnabled(true);
  EXPECT_EQ(Run(TriggerAnimationTick, main().TriggerPic, 2), (std::vector<int>{4, 4}));
  EXPECT_FALSE(main().Timer13.Enabled());

  AltPictureState = QStringLiteral("Closed");
  main().Timer13.SetEnabled(true);
  EXPECT_EQ(Run(TriggerAnimationTick, main().TriggerPic, 3), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(AltPictureState, "Open");
  EXPECT_FALSE(main().Timer13.Enabled());
  AltPictureState = QStringLiteral("Closed");
  main().Timer13.SetEnabled(true);
  EXPECT_EQ(Run(TriggerAnimationTick, main().TriggerPic, 1), (std::vector<int>{1}));
  EXPECT_FALSE(main().Timer13.Enabled());
}

TEST_F(SceneAnimation, AReplysEffectPlaysOnceAndEndsOnItsFirstFrame) {
  FillList(main().ImageList1, kTriggerKey, 4);
  TriggerFrameCount = 3;
  // Up to its last frame, then back to the first (which shows nothing) and
  // the timer stops: the heart does not hang in the sky until the next reply.
  TriggerRunIsEffect = true;
  main().Timer13.SetEnabled(true);
  EXPECT_EQ(Run(TriggerAnimationTick, main().TriggerPic, 5), (std::vector<int>{1, 2, 3, 4, 1}));
  EXPECT_FALSE(main().Timer13.Enabled());
  // The reply after it, without a trigger word, finds nothing to close.
  AltPictureState = QStringLiteral("Closed");
  main().Timer13.SetEnabled(true);
  EXPECT_EQ(Run(TriggerAnimationTick, main().TriggerPic, 1), (std::vector<int>{1}));
  EXPECT_FALSE(main().Timer13.Enabled());
  EXPECT_EQ(AltPictureState, "Open");

  // Such a reply while it still opens closes it from where it stands.
  TriggerRunIsEffect = true;
  main().Timer13.SetEnabled(true);
  EXPECT_EQ(Run(TriggerAnimationTick, main().TriggerPic, 2), (std::vector<int>{2, 3}));
  AltPictureState = QStringLiteral("Closed");
  EXPECT_EQ(Run(TriggerAnimationTick, main().TriggerPic, 2), (std::vector<int>{2, 1}));
  EXPECT_EQ(AltPictureState, "Open");
  EXPECT_FALSE(main().Timer13.Enabled());
  EXPECT_FALSE(TriggerRunIsEffect);
}

TEST_F(SceneAnimation, SoundOneRepeatsAfterItsDelayInSeconds) {
  SceneSound1LoopDelay = 2;
  main().Timer15.SetEnabled(true);
  SceneSoundRepeatTick(main());
  SceneSoundRepeatTick(main());
  EXPECT_TRUE(main().Timer15.Enabled());
  SceneSoundRepeatTick(main());  // the third tick plays it
  EXPECT_FALSE(main().Timer15.Enabled());
  EXPECT_EQ(SceneSound1DelayCount, 0);
}
