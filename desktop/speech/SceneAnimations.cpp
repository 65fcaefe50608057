#include "speech/SceneAnimations.h"

#include "common/soundchannels.h"
#include "scenes/FrameSets.h"
#include "scenes/SceneState.h"
#include "shell/MainInterface.h"
#include "speech/AnimationState.h"
#include "speech/NewsPicture.h"

namespace {

// The misc animation rests: its pause timer counts the seconds.
void MiscPause(MainInterface& main) {
  MiscAnimDelayCount = 0;
  main.Timer6.SetEnabled(true);
  main.Timer5.SetEnabled(false);
}

void ShowMisc(MainInterface& main, int entry) { ShowFrame(main.MiscPic, main.ImageList12, kAnimationKey, entry); }

// One frame of the extra animation; after its last one the misc animation
// takes over again, from its first picture when `showFirst`, and goes on
// at once unless `stopTimer`.
void ExtraStep(MainInterface& main, bool showFirst, bool stopTimer) {
  ++ExtraAnimFrame;
  ShowFrame(main.MiscPic, main.ImageList13, kAnimationKey, ExtraAnimFrame);
  if (ExtraAnimFrame != ExtraAnimFrames + 1) return;
  if (showFirst) ShowMisc(main, 1);
  ExtraAnimFrame = 0;
  ExtraAnimActive = false;
  if (stopTimer) main.Timer5.SetEnabled(false);
}

void MiscLoopTick(MainInterface& main) {
  const int last = MiscAnimFrames + 1;
  if (MiscAnimFrame == 1 && ExtraAnimAt == QLatin1String("Start") && ExtraAnimActive) {
    ExtraStep(main, true, true);
    return;
  }
  if (MiscAnimFrame == last && ExtraAnimAt == QLatin1String("End") && ExtraAnimActive) {
    ExtraStep(main, false, true);  // the last extra frame stays on show
    return;
  }
  if (MiscAnimFrame == last) MiscAnimFrame = 1;
  ++MiscAnimFrame;
  ShowMisc(main, MiscAnimFrame);
  if (MiscAnimDelayFrame != -1 && MiscAnimFrame == short(MiscAnimDelayFrame) + 1) {
    MiscPause(main);
    return;
  }
  if (MiscAnimDelay != 0 && MiscAnimFrame == last && MiscAnimDelayAt == QLatin1String("End")) {
    MiscPause(main);
    return;
  }
  // A random animation ends after one run, resting on its first picture.
  if (MiscAnimRandom != 0 && MiscAnimFrame == 2) {
    main.Timer5.SetEnabled(false);
    main.Timer6.SetEnabled(false);
  }
}

void MiscPongTick(MainInterface& main) {
  const int last = MiscAnimFrames + 1;
  if (MiscAnimFrame == 2 && ExtraAnimAt == QLatin1String("Start") && ExtraAnimActive) {
    ExtraStep(main, true, true);
    return;
  }
  if (MiscAnimFrame == last && ExtraAnimAt == QLatin1String("End") && ExtraAnimActive) {
    ExtraStep(main, false, false);
    return;
  }
  if (MiscAnimDelay != 0 && MiscAnimFrame == last) {
    // Rests on the top picture, then goes on downward.
    MiscAnimFrame = MiscAnimFrames;
    MiscAnimDirection = QStringLiteral("Close");
    MiscPause(main);
    return;
  }
  if (MiscAnimDelayAt == QLatin1String("Start") && MiscAnimFrame == 1) MiscPause(main);
  if (MiscAnimFrame == last) MiscAnimDirection = QStringLiteral("Close");
  if (MiscAnimDelay != 0 && MiscAnimRandom != 0 && MiscAnimFrame == 1) main.Timer5.SetEnabled(false);
  if (MiscAnimFrame <= 1) MiscAnimDirection = QStringLiteral("Open");
  if (MiscAnimDirection == QLatin1String("Open"))
    ++MiscAnimFrame;
  else
    --MiscAnimFrame;
  ShowMisc(main, MiscAnimFrame);
}

void MainPause(MainInterface& main) {
  MainAnimDelayCount = 0;
  main.Timer10.SetEnabled(true);
  main.Timer7.SetEnabled(false);
}

void ShowMain(MainInterface& main, int entry) { ShowFrame(main.MainPic, main.ImageList14, kAnimationKey, entry); }

void MainLoopTick(MainInterface& main) {
  const int last = MainAnimFrames + 1;
  if (MainAnimFrame == last) MainAnimFrame = 0;
  ++MainAnimFrame;
  ShowMain(main, MainAnimFrame);
  const bool delays = MainAnimDelay != 0;
  if ((MainAnimDelayAt == QLatin1String("Start") && delays && MainAnimFrame == 1) ||
      (MainAnimDelayAt == QLatin1String("End") && delays && MainAnimFrame == last))
    MainPause(main);
}

void MainPongTick(MainInterface& main) {
  const int last = MainAnimFrames + 1;
  if (MainAnimFrame == last && MainAnimDelay == 0) {
    MainAnimDirection = QStringLiteral("Close");
  } else {
    if (MainAnimDelay != 0 && MainAnimFrame == last) {
      MainAnimDirection = QStringLiteral("Close");
      MainAnimDelayCount = 0;
    }
    if (MainAnimDelayAt == QLatin1String("End") && MainAnimFrame == last) {
      --MainAnimFrame;
      MainPause(main);
      return;
    }
    if (MainAnimDelayAt == QLatin1String("Start") && MainAnimFrame == 1) {
      MainAnimDirection = QStringLiteral("Open");
      MainAnimFrame = 2;
      MainPause(main);
      return;
    }
  }
  if (MainAnimFrame == 1) MainAnimDirection = QStringLiteral("Open");
  // Climbing, the counter runs one ahead of the picture on show.
  if (MainAnimDirection == QLatin1String("Open")) {
    if (MainAnimFrame == 0) MainAnimFrame = 1;
    ShowMain(main, MainAnimFrame);
    ++MainAnimFrame;
  } else {
    --MainAnimFrame;
    ShowMain(main, MainAnimFrame);
  }
  if (MainAnimRandom != 0 && MainAnimFrame == 1) main.Timer7.SetEnabled(false);
}

}  // namespace

void MiscAnimationTick(MainInterface& main) {
  if (MiscAnimLoopMode == QLatin1String("Loop"))
    MiscLoopTick(main);
  else if (MiscAnimLoopMode.isEmpty() || MiscAnimLoopMode == QLatin1String("Pong"))
    MiscPongTick(main);
}

void MiscPauseTick(MainInterface& main) {
  if (main.Timer5.Enabled()) {
    main.Timer6.SetEnabled(false);
    return;
  }
  if (short(MiscAnimDelay) != 0) {
    ++MiscAnimDelayCount;
    if (MiscAnimDelayCount != short(MiscAnimDelay)) return;
  }
  main.Timer5.SetEnabled(true);
  main.Timer6.SetEnabled(false);
}

void MainAnimationTick(MainInterface& main) {
  if (MainAnimLoopMode == QLatin1String("Loop"))
    MainLoopTick(main);
  else if (MainAnimLoopMode == QLatin1String("Pong"))
    MainPongTick(main);
}

void MainPauseTick(MainInterface& main) {
  if (main.Timer7.Enabled()) return;
  if (short(MainAnimDelay) != 0) {
    ++MainAnimDelayCount;
    if (MainAnimDelayCount != short(MainAnimDelay)) return;
  }
  main.Timer7.SetEnabled(true);
  main.Timer10.SetEnabled(false);
}

void TriggerAnimationTick(MainInterface& main) {
  const int last = TriggerFrameCount + 1;
  if (AltPictureState == QLatin1String("Open")) {
    if (TriggerFrame >= last) {
      if (TriggerRunIsEffect) {
        // A reply's effect has shown its last frame: it ends, and the first
        // frame, which shows nothing, is back. Held there, the heart stayed
        // in the sky until the next reply without a word of love.
        TriggerRunIsEffect = false;
        TriggerFrame = 1;
        ShowFrame(main.TriggerPic, main.ImageList1, kTriggerKey, TriggerFrame);
      }
      main.Timer13.SetEnabled(false);
      return;
    }
    ++TriggerFrame;
    ShowFrame(main.TriggerPic, main.ImageList1, kTriggerKey, TriggerFrame);
    if (TriggerFrame == last && !TriggerRunIsEffect) {
      AltPictureState = QStringLiteral("Closed");
      main.Timer13.SetEnabled(false);
    }
  } else if (AltPictureState == QLatin1String("Closed")) {
    TriggerRunIsEffect = false;
    if (TriggerFrame <= 1) {
      // Nothing to close: the timer does not go on ticking for nothing.
      AltPictureState = QStringLiteral("Open");
      main.Timer13.SetEnabled(false);
      return;
    }
    --TriggerFrame;
    ShowFrame(main.TriggerPic, main.ImageList1, kTriggerKey, TriggerFrame);
    if (TriggerFrame == 1) {
      AltPictureState = QStringLiteral("Open");
      main.Timer13.SetEnabled(false);
    }
  }
}

void SoundChannelPollTick(MainInterface& main) {
  // The status is asked and, as before, nothing is done with it.
  for (int i = 0; i < int(SoundChannelPlaying.size()); ++i)
    if (SoundChannelPlaying[i]) IsSoundChannelStopped(i);
  main.Timer14.SetEnabled(false);
}

void SceneSoundRepeatTick(MainInterface& main) {
  if (SceneSound1DelayCount == SceneSound1LoopDelay) {
    SceneSound1DelayCount = 0;
    LoadSound1();
    PlaySoundChannel(0);
    main.Timer15.SetEnabled(false);
    return;
  }
  ++SceneSound1DelayCount;
}

void ConnectSceneAnimations(MainInterface& main) {
  using vexa::qt::Timer;
  MainInterface* m = &main;
  QObject::connect(&main.Timer5, &Timer::Tick, m, [m] { MiscAnimationTick(*m); });
  QObject::connect(&main.Timer6, &Timer::Tick, m, [m] { MiscPauseTick(*m); });
  QObject::connect(&main.Timer7, &Timer::Tick, m, [m] { MainAnimationTick(*m); });
  QObject::connect(&main.Timer10, &Timer::Tick, m, [m] { MainPauseTick(*m); });
  QObject::connect(&main.Timer13, &Timer::Tick, m, [m] { TriggerAnimationTick(*m); });
  QObject::connect(&main.Timer14, &Timer::Tick, m, [m] { SoundChannelPollTick(*m); });
  QObject::connect(&main.Timer15, &Timer::Tick, m, [m] { SceneSoundRepeatTick(*m); });
  ConnectNewsPicture(main);
}
