/*
 * Steps the face overlays one frame per timer tick, keeping the frame counters and direction flags
 * in shared state between ticks. The chance ticks only switch a timer on; the stepping ticks move
 * a counter, show its frame and switch their own timer off at an end stop. Blink and brows draw on
 * the same eye overlay, so BrowRaised tells the blink which eyelids to show, and the brow start
 * waits for a running blink.
 */
#include "speech/FaceAnimations.h"

#include "common/Tolerant.h"
#include "head3d/Head3D.h"
#include "head3d/Objects3D.h"
#include "qt/basicrnd.h"
#include "scenes/FrameSets.h"
#include "shell/MainInterface.h"
#include "state/AnimationState.h"
#include "state/SceneState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

namespace {

bool Is(const QString& s, const char* text) { return s == QLatin1String(text); }

// Step S of the blink: the eyelids over the brows as they stand.
void ShowCompanionBlink(MainInterface& m) {
  if (!m.LayerShown(Layer::CompanionEyes)) return;
  // With the brows up, the blink reads a second run of entries, kRaisedBlinkOffset further on, so
  // that it does not drop them.
  const int entry = BrowRaised ? BotBlinkFrame + kRaisedBlinkOffset : BotBlinkFrame;
  m.ShowLayerFrame(Layer::CompanionEyes, kBlinkKey, entry);
  DesktopBlinkFrame = entry - 1;
}

// Step E: the 3D head's eyelids; the deepest frame keeps the weight.
void SetHeadEyelids() {
  if (!Render3DRunning || !HeadModelLoaded) return;
  static const float weights[] = {0.0f, 0.33f, 0.66f, 1.0f};
  if (BotBlinkFrame < 1 || BotBlinkFrame > 4) return;
  Tolerant([] { Head3D().SetMorph(QStringLiteral("Face1Blink"), weights[BotBlinkFrame - 1]); });
}

}  // namespace

void CompanionBlinkTick(MainInterface& m) {
  if (BotBlinkFrame == 6) BotBlinkDirection = QStringLiteral("Close");
  if (BotBlinkFrame == 1) BotBlinkDirection = QStringLiteral("Open");
  // Opening shows the frame before stepping and closing after it, so a blink shows 1 2 3 4 5 5 4 3
  // 2 1 and the counter's 6 is never drawn.
  if (Is(BotBlinkDirection, "Open")) {
    ShowCompanionBlink(m);
    SetHeadEyelids();
    ++BotBlinkFrame;
  } else if (Is(BotBlinkDirection, "Close")) {
    --BotBlinkFrame;
    ShowCompanionBlink(m);
    SetHeadEyelids();
  }
  if (BotBlinkFrame == 1) m.SetAnimating(Animation::CompanionBlink, false);
}

void UserBlinkTick(MainInterface& m) {
  if (UserBlinkFrame == 5) UserBlinkDirection = QStringLiteral("Close");
  if (UserBlinkFrame == 1) UserBlinkDirection = QStringLiteral("Open");
  const bool open = Is(UserBlinkDirection, "Open"), close = Is(UserBlinkDirection, "Close");
  if (open || close) {
    // Stepping comes first here, giving 2 3 4 5 4 3 2 1. The counter moves even with the layer
    // hidden, so the timer still reaches its stop.
    UserBlinkFrame += open ? 1 : -1;
    if (m.LayerShown(Layer::UserEyes)) {
      m.ShowLayerFrame(Layer::UserEyes, kUserBlinkKey, UserBlinkFrame);
      DesktopUserBlinkFrame = UserBlinkFrame - 1;
    }
  }
  if (UserBlinkFrame == 1) m.SetAnimating(Animation::UserBlink, false);
}

void BrowTriggerTick(MainInterface& m) {
  // Drawn on every tick, also while the blink keeps the brows from moving.
  const int r = int(vexa::qt::Rnd() * 10) + 1;
  if (!m.Animating(Animation::CompanionBlink) && r == 1) m.SetAnimating(Animation::Brow, true);
}

void BrowTick(MainInterface& m) {
  if (!SceneHasBrow) return;
  // BrowLowering outlives the stop, so one start raises the brows and the next lowers them.
  BrowFrame = BrowLowering ? BrowFrame - 1 : BrowFrame + 1;
  m.ShowLayerFrame(Layer::CompanionEyes, kBlinkKey, BrowFrame);
  if (DesktopSceneOn) DesktopBlinkFrame = BrowFrame - 1;
  if (BrowFrame == kBrowRaisedEntry && !BrowLowering) {
    BrowLowering = BrowRaised = true;  // the brows stay up
    m.SetAnimating(Animation::Brow, false);
  }
  if (BrowFrame == kBrowLowEntry && BrowLowering) {
    BrowLowering = BrowRaised = false;
    m.SetAnimating(Animation::Brow, false);
  }
}

void SmileTriggerTick(MainInterface& m) {
  if (m.OlderVoiceSpeaking() || BotSpeaking) return;
  // A draw below 0.025 starts it, which opens the smile or closes one that was held open.
  if (int(vexa::qt::Rnd() * 40) + 1 == 1) m.SetAnimating(Animation::Smile, true);
}

void SmileTick(MainInterface& m) {
  if (!SceneHasSmile) return;
  // Set before the first step, so lip-sync already picks the smiling mouth frames while the smile
  // opens.
  if (SmileFrame == kSmileFirstEntry && !SmileClosing) Smiling = true;
  SmileFrame = SmileClosing ? SmileFrame - 1 : SmileFrame + 1;
  m.ShowLayerFrame(Layer::CompanionMouth, kMouthKey, SmileFrame);
  // A draw of 0.3 gives int(1.6) = 1 and holds the open smile; 0.7 gives 2, and the next tick
  // begins to close it.
  const int hold = int(vexa::qt::Rnd() * 2 + 1);
  if (SmileFrame == kSmileLastEntry && !SmileClosing) {
    SmileClosing = Smiling = true;
    // One time in two the smile is held open until the next start.
    if (hold == 1) m.SetAnimating(Animation::Smile, false);
  }
  if (SmileFrame == kSmileFirstEntry && SmileClosing) {
    SmileClosing = Smiling = false;
    m.SetAnimating(Animation::Smile, false);
  }
}

void ConnectFaceAnimations(MainInterface& main) {
  MainInterface* m = &main;
  main.OnAnimationTick(Animation::CompanionBlink, [m] { CompanionBlinkTick(*m); });
  main.OnAnimationTick(Animation::UserBlink, [m] { UserBlinkTick(*m); });
  main.OnAnimationTick(Animation::BrowChance, [m] { BrowTriggerTick(*m); });
  main.OnAnimationTick(Animation::Brow, [m] { BrowTick(*m); });
  main.OnAnimationTick(Animation::SmileChance, [m] { SmileTriggerTick(*m); });
  main.OnAnimationTick(Animation::Smile, [m] { SmileTick(*m); });
}
