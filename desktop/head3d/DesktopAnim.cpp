// The desktop view's own animations: the companion's idle smile and the
// scene's misc animation. The timers only move counters; the frame draws
// what they select.
#include "head3d/DesktopScene.h"
#include "head3d/Full3D.h"
#include "qt/basicrnd.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/SpeechState.h"

namespace {

// A whole number from 1 to n, as the Basic run time draws it.
int Draw1To(int n) { return int(vexa::qt::Rnd() * static_cast<float>(n)) + 1; }

// Swaps the two timers: Timer6 counts the pause from 0 and turns Timer5, which steps the frames,
// back on.
void StartPause(Full3D& view) {
  DesktopMiscAnimDelayCount = 0;
  view.Timer6.SetEnabled(true);
  view.Timer5.SetEnabled(false);
}

}  // namespace

void Full3D::SmileTimer2_Timer() {
  MainInterface* main = vexa::qt::FormRegistry::IfLoaded<MainInterface>();
  if ((main && main->OlderVoiceSpeaking()) || BotSpeaking) return;
  // One tick in 40 on average starts the smile, or resumes one held open.
  if (Draw1To(40) == 1) SmileTimer1.SetEnabled(true);
}

void Full3D::SmileTimer1_Timer() {
  if (!DesktopHasSmile) return;
  const int16_t a = DesktopSmileFrame;
  const bool c = DesktopSmileClosing;
  if (a == 45 && !c) DesktopSmiling = true;
  DesktopSmileFrame = c ? int16_t(a - 1) : int16_t(a + 1);
  const int k = Draw1To(2);
  // Fully open, the smile turns to closing; half the time the timer stops too, holding it until
  // SmileTimer2 draws again.
  if (DesktopSmileFrame == 52 && !DesktopSmileClosing) {
    DesktopSmileClosing = true;
    DesktopSmiling = true;
    if (k == 1) SmileTimer1.SetEnabled(false);
  }
  // The counter rests at 45, so the next opening sets DesktopSmiling on its first tick.
  if (DesktopSmileFrame == 45 && DesktopSmileClosing) {
    DesktopSmileClosing = false;
    DesktopSmiling = false;
    SmileTimer1.SetEnabled(false);
  }
}

void Full3D::Timer2_Timer() {
  if (!DesktopHasMiscAnim) return;
  const int r = DesktopMiscAnimRandom;
  // With a random range set, a start also needs a nonzero delay, and comes about once in r ticks.
  if (DesktopMiscAnimDelay != 0 && (r == 0 || Draw1To(r) == 1)) Timer5.SetEnabled(true);
  if (r == 0) Timer5.SetEnabled(true);
}

void Full3D::Timer5_Timer() {
  int32_t& f = DesktopMiscAnimFrame;
  const int32_t n = DesktopMiscAnimFrames;
  const int32_t d = DesktopMiscAnimDelay;
  const int32_t r = DesktopMiscAnimRandom;
  const QString& mode = DesktopMiscAnimLoopMode;
  const QString& at = DesktopMiscAnimDelayAt;
  if (mode == QLatin1String("Loop")) {
    // The counter runs one ahead of the sprite index: with n = 3 it goes 2, 3, 4, 2, and the frame
    // draws sprites 1, 2, 3, 1.
    if (f == n + 1) f = 1;
    ++f;
    DesktopMiscShownFrame = f;
    if ((DesktopMiscAnimDelayFrame != -1 && f == DesktopMiscAnimDelayFrame + 1) ||
        (at == QLatin1String("End") && d != 0 && f == n + 1)) {
      StartPause(*this);
      return;
    }
    if (at == QLatin1String("Start") && d != 0 && f == 1) StartPause(*this);
    // A new pass has begun: both timers stop on its first frame until Timer2's draw restarts
    // Timer5.
    if (r != 0 && f == 2) {
      Timer5.SetEnabled(false);
      Timer6.SetEnabled(false);
    }
    return;
  }
  if (mode != QLatin1String("Pong") && !mode.isEmpty()) return;
  // Returning before the shown frame is updated keeps the last picture up during the pause.
  if (d != 0 && at == QLatin1String("End") && f == n + 1) {
    StartPause(*this);
    f = n;
    DesktopMiscAnimDirection = QStringLiteral("Close");
    return;
  }
  if (at == QLatin1String("Start") && f == 1) StartPause(*this);
  if (f == n + 1) {
    DesktopMiscAnimDirection = QStringLiteral("Close");
    if (d != 0) {
      StartPause(*this);
      f = n;
      return;
    }
  }
  if (r != 0 && d != 0 && f == 1) Timer5.SetEnabled(false);
  // The turn at the bottom must precede the step, or Close would carry the counter below 1.
  if (f <= 1) DesktopMiscAnimDirection = QStringLiteral("Open");
  if (DesktopMiscAnimDirection == QLatin1String("Open"))
    ++f;
  else if (DesktopMiscAnimDirection == QLatin1String("Close"))
    --f;
  DesktopMiscShownFrame = f;
}

void Full3D::Timer6_Timer() {
  if (!Timer5.Enabled()) {
    if (DesktopMiscAnimDelay != 0) {
      ++DesktopMiscAnimDelayCount;
      // A delay of 3 resumes on the third tick.
      if (DesktopMiscAnimDelayCount != DesktopMiscAnimDelay) return;
    }
    Timer5.SetEnabled(true);
  }
  Timer6.SetEnabled(false);
}
