// The face between lines: the two blinks, the brows and the smile, frame by
// frame on their timers, and what starts them at random.
#include <gmock/gmock.h>

#include "head3d/Objects3D.h"
#include "qt/basicrnd.h"
#include "speech/FaceAnimations.h"
#include "speech/tests/speech_fixture.h"

using Animation = MainInterface::Animation;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Gives each test a scene with both eyelid overlays shown and filled, and with brow and smile
// sets. In the companion's list, entries 1 to 5 are the plain blink, 6 to 10 the brows on their
// way, and 11 to 15 the blink under raised brows.
class Face : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    MainInterface& m = Main();
    FillList(Layer::CompanionEyes, "VBL", 15);
    FillList(Layer::UserEyes, "UBL", 5);
    m.SetLayerShown(Layer::CompanionEyes, true);
    m.SetLayerShown(Layer::UserEyes, true);
    BotBlinkFrame = 1;
    BotBlinkDirection = UserBlinkDirection = QStringLiteral("Open");
    SceneHasBrow = SceneHasSmile = true;
    // Keeps the 3D head out of the tests; the one that checks its eyelids turns this on itself.
    HeadModelLoaded = false;
  }

  // The frames layer `l` shows after each tick of animation `a` until it
  // stops.
  QList<int> Run(Animation a, Layer l, QList<int>* published = nullptr, int* source = nullptr) {
    MainInterface& m = Main();
    QList<int> frames;
    // This handler runs after the window's own, so it reads the picture that the tick has just
    // set. It holds references to locals, which is why it is disconnected before they go. A caller
    // that passes `published` must pass `source` too.
    auto c = m.OnAnimationTick(a, [&] {
      frames << FrameShown(l);
      if (published) *published << *source;
    });
    m.SetAnimating(a, true);
    // Advancing by the timer's own interval gives one tick per round. The cap of 40 makes an
    // animation that does not stop fail its test instead of hanging it.
    for (int i = 0; i < 40 && m.Animating(a); ++i) clock.Advance(m.AnimationInterval(a));
    QObject::disconnect(c);
    return frames;
  }
};

// Stands in for the 3D head while it lives and puts the former one back when it goes. Of the
// morphs it keeps the blink weights alone, in the order they were set.
class RecordingEyelids : public SpeechHead3D {
 public:
  RecordingEyelids() : before_(SetHead3D(this)) {}
  ~RecordingEyelids() override { SetHead3D(before_); }
  QList<float> blink;
  void SelectViewport(Surface3D) override {}
  void SetMorph(const QString& target, float weight) override {
    if (target == "Face1Blink") blink << weight;
  }
  void Redraw(Surface3D) override {}

 private:
  SpeechHead3D* before_;
};

TEST_F(Face, TheCompanionBlinksTenFramesAndMovesTheHeadsEyelids) {
  RecordingEyelids head;
  Render3DRunning = HeadModelLoaded = true;
  MainInterface& m = Main();
  QList<int> desktop;
  const qint64 start = clock.Now();
  EXPECT_THAT(Run(Animation::CompanionBlink, Layer::CompanionEyes, &desktop, &DesktopBlinkFrame),
              ElementsAre(1, 2, 3, 4, 5, 5, 4, 3, 2, 1));
  // Ten ticks of 80 ms each.
  EXPECT_EQ(clock.Now() - start, 800);
  // The published frame counts from 0 and the list's entries from 1, so each number is one below
  // the entry shown.
  EXPECT_THAT(desktop, ElementsAre(0, 1, 2, 3, 4, 4, 3, 2, 1, 0));
  EXPECT_THAT(head.blink, ElementsAre(0.0f, 0.33f, 0.66f, 1.0f, 1.0f, 0.66f, 0.33f, 0.0f));
  EXPECT_EQ(BotBlinkFrame, 1);

  // Under raised brows the blink shows their frames.
  BrowRaised = true;
  desktop.clear();
  EXPECT_THAT(Run(Animation::CompanionBlink, Layer::CompanionEyes, &desktop, &DesktopBlinkFrame),
              ElementsAre(11, 12, 13, 14, 15, 15, 14, 13, 12, 11));
  EXPECT_THAT(desktop, ElementsAre(10, 11, 12, 13, 14, 14, 13, 12, 11, 10));

  // A hidden overlay keeps its picture and the published frame, while the
  // count and the eyelids go on.
  m.SetLayerShown(Layer::CompanionEyes, false);
  // With the picture emptied, FrameShown gives 0 until something is drawn, so ten zeros show that
  // the blink left the overlay alone.
  m.SetLayerPicture(Layer::CompanionEyes, QImage());
  // A value outside the blink's published range of 0 to 14, so that a write would be noticed.
  DesktopBlinkFrame = 99;
  head.blink.clear();
  EXPECT_THAT(Run(Animation::CompanionBlink, Layer::CompanionEyes), ElementsAreArray(QList<int>(10, 0)));
  EXPECT_EQ(DesktopBlinkFrame, 99);
  EXPECT_EQ(head.blink.size(), 8);
}

TEST_F(Face, TheUsersFirstBlinkShowsOneFrameAndLaterOnesEight) {
  Main();
  // The first run stops on frame 1, and the next one starts from there, with 2 as its first new
  // frame.
  EXPECT_THAT(Run(Animation::UserBlink, Layer::UserEyes), ElementsAre(1));
  QList<int> desktop;
  EXPECT_THAT(Run(Animation::UserBlink, Layer::UserEyes, &desktop, &DesktopUserBlinkFrame),
              ElementsAre(2, 3, 4, 5, 4, 3, 2, 1));
  EXPECT_THAT(desktop, ElementsAre(1, 2, 3, 4, 3, 2, 1, 0));
}

TEST_F(Face, TheBrowsGoUpAndStayThenComeDown) {
  MainInterface& m = Main();
  QList<int> desktop;
  EXPECT_THAT(Run(Animation::Brow, Layer::CompanionEyes, &desktop, &DesktopBlinkFrame),
              ElementsAre(6, 7, 8, 9, 10, 11));
  EXPECT_TRUE(BrowRaised);
  EXPECT_THAT(desktop, ElementsAre(0, 0, 0, 0, 0, 0)) << "published only for a desktop scene";
  DesktopSceneOn = true;
  desktop.clear();
  EXPECT_THAT(Run(Animation::Brow, Layer::CompanionEyes, &desktop, &DesktopBlinkFrame), ElementsAre(10, 9, 8, 7, 6));
  EXPECT_THAT(desktop, ElementsAre(9, 8, 7, 6, 5));
  EXPECT_FALSE(BrowRaised);
  // Entry 6 is still up from the way down, so this climb begins at 7, where the first one began at
  // 6.
  EXPECT_THAT(Run(Animation::Brow, Layer::CompanionEyes), ElementsAre(7, 8, 9, 10, 11));

  // Without a brow set nothing moves.
  SceneHasBrow = false;
  BrowFrame = 5;
  m.SetAnimating(Animation::Brow, true);
  clock.Advance(400);
  EXPECT_EQ(BrowFrame, 5);
  m.SetAnimating(Animation::Brow, false);
}

TEST_F(Face, TheBrowsStartAtRandomButNeverDuringABlink) {
  MainInterface& m = Main();
  int starts = 0;
  for (int i = 0; i < 400; ++i) {
    // Stopped before each trigger tick, so that all 400 ticks are separate chances and the sum
    // counts starts, not time spent running. The bounds are wide because the starts are random.
    m.SetAnimating(Animation::Brow, false);
    BrowTriggerTick(m);
    starts += m.Animating(Animation::Brow) ? 1 : 0;
  }
  EXPECT_GT(starts, 15);
  EXPECT_LT(starts, 80);
  m.SetAnimating(Animation::Brow, false);
  m.SetAnimating(Animation::CompanionBlink, true);
  BotBlinkDirection = QStringLiteral("none");  // the blink stands still
  // A changed seed shows that random numbers were drawn even though the blink kept the brows from
  // starting. Skipping the draw would shift the later numbers of the sequence.
  const std::uint32_t seed = vexa::qt::RndSeed();
  for (int i = 0; i < 100; ++i) BrowTriggerTick(m);
  EXPECT_FALSE(m.Animating(Animation::Brow));
  EXPECT_NE(vexa::qt::RndSeed(), seed) << "the draw is made on every tick";
  m.SetAnimating(Animation::CompanionBlink, false);
}

TEST_F(Face, TheSmileOpensHoldsOrClosesAndMovesTheSpeakingMouths) {
  MainInterface& m = Main();
  QList<int> frames;
  QList<bool> smiling;
  auto c = m.OnAnimationTick(Animation::Smile, [&] {
    frames << FrameShown(Layer::CompanionMouth);
    smiling << Smiling;
  });
  bool sawHeld = false, sawClosed = false;
  // Whether a smile holds on 52 or closes back to 45 varies between runs, so several are played
  // until both endings have had their chance.
  for (int run = 0; run < 12; ++run) {
    frames.clear();
    smiling.clear();
    m.SetAnimating(Animation::Smile, true);
    for (int i = 0; i < 40 && m.Animating(Animation::Smile); ++i) clock.Advance(50);
    if (frames.last() == 52) {
      sawHeld = true;
      EXPECT_TRUE(Smiling) << "a held smile is still a smile";
    } else {
      sawClosed = true;
      ASSERT_EQ(frames.last(), 45);
      EXPECT_FALSE(Smiling);
      // The last recorded tick is the one that ended the smile, so the entry before it must still
      // be true.
      EXPECT_TRUE(smiling.at(frames.size() - 2)) << "smiling until the tick back on 45";
    }
  }
  QObject::disconnect(c);
  EXPECT_TRUE(sawHeld);
  EXPECT_TRUE(sawClosed);

  // No smile starts while the companion speaks.
  BotSpeaking = true;
  m.SetAnimating(Animation::Smile, false);
  for (int i = 0; i < 400; ++i) SmileTriggerTick(m);
  EXPECT_FALSE(m.Animating(Animation::Smile));
  BotSpeaking = false;
  // The same number of ticks must now start a smile, which shows that speaking held it back before
  // and not luck.
  for (int i = 0; i < 400 && !m.Animating(Animation::Smile); ++i) SmileTriggerTick(m);
  EXPECT_TRUE(m.Animating(Animation::Smile));
  m.SetAnimating(Animation::Smile, false);
}

TEST_F(Face, TheFirstSmileAfterALoadOpensFromTheClosedMouth) {
  MainInterface& m = Main();
  QList<int> frames;
  auto c = m.OnAnimationTick(Animation::Smile, [&] { frames << FrameShown(Layer::CompanionMouth); });
  m.SetAnimating(Animation::Smile, true);
  // Eight ticks cover just the opening, entries 45 to 52, so the result does not depend on whether
  // the smile then holds or closes.
  for (int i = 0; i < 8; ++i) clock.Advance(50);
  QObject::disconnect(c);
  m.SetAnimating(Animation::Smile, false);
  EXPECT_THAT(frames, ElementsAre(45, 46, 47, 48, 49, 50, 51, 52));
}

}  // namespace
