/*
 * Starts idle sounds and animations on random draws; the timers it switches on do the stepping.
 * Several rolls have the form Int(3 * n * draw) == 1, which hits for draws from 1/(3n) up to
 * 2/(3n): with n = 10 that is one tick in 30, and with n = 0 it never hits. Checks for a busy
 * channel or a running timer keep the dice from restarting what is already under way.
 */
#include "speech/IdleScheduler.h"

#include <cmath>

#include "common/shellhelpers.h"
#include "common/soundchannels.h"
#include "qt/basicrnd.h"
#include "qt/sound.h"
#include "shell/MainInterface.h"
#include "state/AnimationState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

namespace {

// Int(): the whole part, toward minus infinity.
int Int(double x) { return int(std::floor(x)); }
float Draw() { return vexa::qt::Rnd(); }

void SceneSounds(MainInterface& m) {
  if (!SceneSoundOn) return;
  if (!SceneSound1File.isEmpty()) {
    if (SceneSound1LoopDelay == 0 && SceneSound1Loop) {
      // The loop is started once and left running.
      if (!SceneSound1Looping) {
        QString folder = AppPathOrDefault();
        if (!folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('\\');
        vexa::qt::SndPlaySound(AppFile(folder + QStringLiteral("Sounds/") + SceneSound1File),
                               vexa::qt::kSndAsync | vexa::qt::kSndLoop);
        SceneSound1Looping = true;
      }
    } else if (SceneSound1LoopDelay != 0) {
      // Timer15 keeps counting when started again: the repeat comes after
      // its delay.
      if (IsSoundChannelStopped(0)) m.SetAnimating(Animation::SceneSoundRepeat, true);
    } else {
      // A 0 counts here as well as a 1, so at a chance of 10 this sound hits on 2 draws in 30, and
      // at a chance of 0 it plays again whenever its channel is free.
      const int roll = Int(3.0 * SceneSound1Chance * Draw());
      if ((roll == 1 || roll == 0) && IsSoundChannelStopped(0)) {
        LoadSound1();
        PlaySoundChannel(0);
      }
    }
  }
  if (!SceneSound2File.isEmpty() && Int(3.0 * SceneSound2Chance * Draw()) == 1 && IsSoundChannelStopped(1)) {
    LoadSound2();
    PlaySoundChannel(1);
  }
  if (!SceneSound3File.isEmpty() && Int(3.0 * SceneSound3Chance * Draw()) == 1 && IsSoundChannelStopped(2)) {
    LoadSound3();
    PlaySoundChannel(2);
  }
}

void MainAnimationSpeed(MainInterface& m) {
  if (MainAnimRandomSpeed <= 0) return;
  if (Int(3.0 * MainAnimRandomSpeed * Draw()) != 1) return;
  const short low = short(std::nearbyint(double(MainAnimRandomSpeedMin)));
  // The + 1 makes the upper limit reachable: limits of 50 and 100 with a draw of 0.5 give
  // Int(25.5) + 50 = 75 ms.
  const int ms = Int(Draw() * static_cast<float>(MainAnimRandomSpeedMax - low + 1)) + low;
  // A timer's interval lies in 1 to 65535 ms (0 would stop it from firing).
  m.SetAnimationInterval(Animation::Main, qBound(1, ms, 65535));
}

void CompanionBlink(MainInterface& m) {
  if (!m.LayerShown(Layer::CompanionEyes)) return;
  const float b = Draw() * 1000.0f;
  // About one tick in 40 passes 975. Moving brows block the blink because both step the same eye
  // overlay.
  if (!m.Animating(Animation::CompanionBlink) && !m.Animating(Animation::Brow) && b > 975)
    m.SetAnimating(Animation::CompanionBlink, true);
}

void MiscAndExtra(MainInterface& m) {
  if (!m.LayerShown(Layer::Misc)) return;
  // Rolled ahead of the running checks, so the extra flag can be set while other animations run.
  if (Int(3.0 * ExtraAnimRandom * Draw()) == 1) ExtraAnimActive = true;
  if (m.Animating(Animation::Misc) || m.Animating(Animation::MiscRest) || m.Animating(Animation::Main) ||
      m.Animating(Animation::MainRest))
    return;
  // With MiscAnimRandom at 20, a draw below 0.05 starts it. A zero delay rules this roll out, but
  // a zero MiscAnimRandom starts the animation at once whatever the delay.
  if (MiscAnimDelay != 0 && Int(double(Draw()) * MiscAnimRandom + 1) == 1) m.SetAnimating(Animation::Misc, true);
  if (MiscAnimRandom == 0) m.SetAnimating(Animation::Misc, true);
}

void MainAnimation(MainInterface& m) {
  // Misc is not tested here, so main may start over it, though misc does not start over main.
  if (MainAnimFrames <= 0 || m.Animating(Animation::Main) || m.Animating(Animation::MainRest)) return;
  if (Int(3.0 * MainAnimRandom * Draw()) == 1) m.SetAnimating(Animation::Main, true);
}

void UserBlink(MainInterface& m) {
  if (!m.LayerShown(Layer::UserEyes)) return;
  const float b = Draw() * 1000.0f;
  if (!m.Animating(Animation::UserBlink) && b > 965) m.SetAnimating(Animation::UserBlink, true);
}

}  // namespace

void IdleTick(MainInterface& m) {
  SceneSounds(m);
  MainAnimationSpeed(m);
  CompanionBlink(m);
  MiscAndExtra(m);
  MainAnimation(m);
  UserBlink(m);
}

void ConnectIdleScheduler(MainInterface& main) {
  MainInterface* m = &main;
  main.OnAnimationTick(Animation::Idle, [m] { IdleTick(*m); });
}
