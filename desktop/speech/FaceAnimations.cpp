#include "speech/FaceAnimations.h"

#include "common/Tolerant.h"
#include "head3d/Objects3D.h"
#include "head3d/View3DState.h"
#include "qt/basicrnd.h"
#include "scenes/FrameSets.h"
#include "scenes/SceneState.h"
#include "shell/MainInterface.h"
#include "speech/AnimationState.h"
#include "speech/Head3D.h"
#include "speech/SpeechState.h"

namespace {

bool Is(const QString& s, const char* text) { return s == QLatin1String(text); }

// Step S of the blink: the eyelids over the brows as they stand.
void ShowCompanionBlink(MainInterface& m) {
  if (m.VexaBlink->isHidden()) return;
  const int entry = BrowRaised ? BotBlinkFrame + kRaisedBlinkOffset : BotBlinkFrame;
  ShowFrame(m.VexaBlink, m.ImageList10, kBlinkKey, entry);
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
  if (Is(BotBlinkDirection, "Open")) {
    ShowCompanionBlink(m);
    SetHeadEyelids();
    ++BotBlinkFrame;
  } else if (Is(BotBlinkDirection, "Close")) {
    --BotBlinkFrame;
    ShowCompanionBlink(m);
    SetHeadEyelids();
  }
  if (BotBlinkFrame == 1) m.Timer2.SetEnabled(false);
}

void UserBlinkTick(MainInterface& m) {
  if (UserBlinkFrame == 5) UserBlinkDirection = QStringLiteral("Close");
  if (UserBlinkFrame == 1) UserBlinkDirection = QStringLiteral("Open");
  const bool open = Is(UserBlinkDirection, "Open"), close = Is(UserBlinkDirection, "Close");
  if (open || close) {
    UserBlinkFrame += open ? 1 : -1;
    if (!m.UserBlink->isHidden()) {
      ShowFrame(m.UserBlink, m.ImageList11, kUserBlinkKey, UserBlinkFrame);
      DesktopUserBlinkFrame = UserBlinkFrame - 1;
    }
  }
  if (UserBlinkFrame == 1) m.Timer4.SetEnabled(false);
}

void BrowTriggerTick(MainInterface& m) {
  // Drawn on every tick, also while the blink keeps the brows from moving.
  const int r = int(vexa::qt::Rnd() * 10) + 1;
  if (!m.Timer2.Enabled() && r == 1) m.BrowTimer1.SetEnabled(true);
}

void BrowTick(MainInterface& m) {
  if (!SceneHasBrow) return;
  BrowFrame = BrowLowering ? BrowFrame - 1 : BrowFrame + 1;
  ShowFrame(m.VexaBlink, m.ImageList10, kBlinkKey, BrowFrame);
  if (DesktopSceneOn) DesktopBlinkFrame = BrowFrame - 1;
  if (BrowFrame == kBrowRaisedEntry && !BrowLowering) {
    BrowLowering = BrowRaised = true;  // the brows stay up
    m.BrowTimer1.SetEnabled(false);
  }
  if (BrowFrame == kBrowLowEntry && BrowLowering) {
    BrowLowering = BrowRaised = false;
    m.BrowTimer1.SetEnabled(false);
  }
}

void SmileTriggerTick(MainInterface& m) {
  if ((m.DirectSS1 && m.DirectSS1->Speaking() != 0) || BotSpeaking) return;
  if (int(vexa::qt::Rnd() * 40) + 1 == 1) m.SmileTimer1.SetEnabled(true);
}

void SmileTick(MainInterface& m) {
  if (!SceneHasSmile) return;
  if (SmileFrame == kSmileFirstEntry && !SmileClosing) Smiling = true;
  SmileFrame = SmileClosing ? SmileFrame - 1 : SmileFrame + 1;
  ShowFrame(m.VexaMouth, m.ImageList8, kMouthKey, SmileFrame);
  const int hold = int(vexa::qt::Rnd() * 2 + 1);
  if (SmileFrame == kSmileLastEntry && !SmileClosing) {
    SmileClosing = Smiling = true;
    // One time in two the smile is held open until the next start.
    if (hold == 1) m.SmileTimer1.SetEnabled(false);
  }
  if (SmileFrame == kSmileFirstEntry && SmileClosing) {
    SmileClosing = Smiling = false;
    m.SmileTimer1.SetEnabled(false);
  }
}

void ConnectFaceAnimations(MainInterface& main) {
  using vexa::qt::Timer;
  MainInterface* m = &main;
  QObject::connect(&main.Timer2, &Timer::Tick, m, [m] { CompanionBlinkTick(*m); });
  QObject::connect(&main.Timer4, &Timer::Tick, m, [m] { UserBlinkTick(*m); });
  QObject::connect(&main.BrowTimer2, &Timer::Tick, m, [m] { BrowTriggerTick(*m); });
  QObject::connect(&main.BrowTimer1, &Timer::Tick, m, [m] { BrowTick(*m); });
  QObject::connect(&main.SmileTimer2, &Timer::Tick, m, [m] { SmileTriggerTick(*m); });
  QObject::connect(&main.SmileTimer1, &Timer::Tick, m, [m] { SmileTick(*m); });
}
