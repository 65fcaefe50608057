/*
 * Steps the scene's picture animations and its sound repeat one timer tick at a time, with all
 * progress kept in shared global counters, directions and flags. A tick handler picks the looping
 * or the back-and-forth player by mode; the player moves its counter, shows that entry on its
 * layer and may stop its own timer. A pause hands over from the playing timer to a rest timer,
 * whose ticks count up to the delay and then hand back.
 */
#include "speech/SceneAnimations.h"

#include "common/soundchannels.h"
#include "scenes/FrameSets.h"
#include "shell/MainInterface.h"
#include "speech/NewsPicture.h"
#include "state/AnimationState.h"
#include "state/SceneState.h"

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

namespace {

// The misc animation rests: its pause timer counts the seconds.
void MiscPause(MainInterface& main) {
  // Zeroed on entry because MiscPauseTick wakes the animation on an exact match: a count left from
  // the last pause would already equal the delay and step past it.
  MiscAnimDelayCount = 0;
  main.SetAnimating(Animation::MiscRest, true);
  main.SetAnimating(Animation::Misc, false);
}

void ShowMisc(MainInterface& main, int entry) { main.ShowLayerFrame(Layer::Misc, kAnimationKey, entry); }

// One frame of the extra animation; after its last one the misc animation
// takes over again, from its first picture when `showFirst`, and goes on
// at once unless `stopTimer`.
void ExtraStep(MainInterface& main, bool showFirst, bool stopTimer) {
  // The counter rests at 0 between runs, so with ExtraAnimFrames 3 four ticks show entries 1 to 4,
  // and the fourth also ends the run.
  ++ExtraAnimFrame;
  main.ShowLayerFrame(Layer::Extra, kAnimationKey, ExtraAnimFrame);
  if (ExtraAnimFrame != ExtraAnimFrames + 1) return;
  if (showFirst) ShowMisc(main, 1);
  ExtraAnimFrame = 0;
  ExtraAnimActive = false;
  if (stopTimer) main.SetAnimating(Animation::Misc, false);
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
  // The wrap passes through 1 and straight on to 2: with MiscAnimFrames 4 the entries shown run 2,
  // 3, 4, 5, 2.
  if (MiscAnimFrame == last) MiscAnimFrame = 1;
  ++MiscAnimFrame;
  ShowMisc(main, MiscAnimFrame);
  // A delay frame of 3 pauses on entry 4, and -1 means no such pause. The tick after the rest
  // moves on to the next entry, so it does not pause here twice.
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
    main.SetAnimating(Animation::Misc, false);
    main.SetAnimating(Animation::MiscRest, false);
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
  // The counter leaves the top without drawing, or the tick after the rest would pause again. With
  // MiscAnimFrames 4 it goes from 5 to 4, and that next tick shows 3.
  if (MiscAnimDelay != 0 && MiscAnimFrame == last) {
    // Rests on the top picture, then goes on downward.
    MiscAnimFrame = MiscAnimFrames;
    MiscAnimDirection = QStringLiteral("Close");
    MiscPause(main);
    return;
  }
  // No return follows: the same tick still turns the direction to Open and shows entry 2, so the
  // rest is spent there and the counter has left 1 when play resumes.
  if (MiscAnimDelayAt == QLatin1String("Start") && MiscAnimFrame == 1) MiscPause(main);
  if (MiscAnimFrame == last) MiscAnimDirection = QStringLiteral("Close");
  if (MiscAnimDelay != 0 && MiscAnimRandom != 0 && MiscAnimFrame == 1) main.SetAnimating(Animation::Misc, false);
  if (MiscAnimFrame <= 1) MiscAnimDirection = QStringLiteral("Open");
  if (MiscAnimDirection == QLatin1String("Open"))
    ++MiscAnimFrame;
  else
    --MiscAnimFrame;
  ShowMisc(main, MiscAnimFrame);
}

void MainPause(MainInterface& main) {
  MainAnimDelayCount = 0;
  main.SetAnimating(Animation::MainRest, true);
  main.SetAnimating(Animation::Main, false);
}

void ShowMain(MainInterface& main, int entry) { main.ShowLayerFrame(Layer::Main, kAnimationKey, entry); }

void MainLoopTick(MainInterface& main) {
  const int last = MainAnimFrames + 1;
  // Wrapping to 0 makes the increment land on 1, so unlike the misc loop this one shows its first
  // entry in each round.
  if (MainAnimFrame == last) MainAnimFrame = 0;
  ++MainAnimFrame;
  ShowMain(main, MainAnimFrame);
  const bool delays = MainAnimDelay != 0;
  if ((MainAnimDelayAt == QLatin1String("Start") && delays && MainAnimFrame == 1) ||
      (MainAnimDelayAt == QLatin1String("End") && delays && MainAnimFrame == last)) {
    MainPause(main);
    return;
  }
  // A random animation ends its run back on its first picture, until the
  // idle scheduler starts it again.
  if (MainAnimRandom != 0 && MainAnimFrame == 1) main.SetAnimating(Animation::Main, false);
}

// Climbing draws before it counts, descending counts before it draws. With MainAnimFrames 4 and no
// delay, the climb shows 1, 2, 3, 4 and leaves the counter at 5; the way down then shows 4, 3, 2,
// 1.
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
      // Steps off the top before resting; otherwise the tick after the rest would find the counter
      // there and pause again.
      --MainAnimFrame;
      MainPause(main);
      return;
    }
    if (MainAnimDelayAt == QLatin1String("Start") && MainAnimFrame == 1) {
      MainAnimDirection = QStringLiteral("Open");
      // Entry 2 is the next to draw on the climb, and with the counter off 1 the resumed animation
      // does not pause again at once.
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
  if (MainAnimRandom != 0 && MainAnimFrame == 1) main.SetAnimating(Animation::Main, false);
}

}  // namespace

void MiscAnimationTick(MainInterface& main) {
  // An empty mode plays as Pong here, while MainAnimationTick needs the word itself. With an
  // unknown mode the tick changes nothing and the timer runs on.
  if (MiscAnimLoopMode == QLatin1String("Loop"))
    MiscLoopTick(main);
  else if (MiscAnimLoopMode.isEmpty() || MiscAnimLoopMode == QLatin1String("Pong"))
    MiscPongTick(main);
}

void MiscPauseTick(MainInterface& main) {
  if (main.Animating(Animation::Misc)) {
    main.SetAnimating(Animation::MiscRest, false);
    return;
  }
  // A delay of 3 wakes the animation on the third tick, a delay of 0 on the first.
  if (short(MiscAnimDelay) != 0) {
    ++MiscAnimDelayCount;
    if (MiscAnimDelayCount != short(MiscAnimDelay)) return;
  }
  main.SetAnimating(Animation::Misc, true);
  main.SetAnimating(Animation::MiscRest, false);
}

void MainAnimationTick(MainInterface& main) {
  if (MainAnimLoopMode == QLatin1String("Loop"))
    MainLoopTick(main);
  else if (MainAnimLoopMode == QLatin1String("Pong"))
    MainPongTick(main);
}

void MainPauseTick(MainInterface& main) {
  if (main.Animating(Animation::Main)) return;
  if (short(MainAnimDelay) != 0) {
    ++MainAnimDelayCount;
    if (MainAnimDelayCount != short(MainAnimDelay)) return;
  }
  main.SetAnimating(Animation::Main, true);
  main.SetAnimating(Animation::MainRest, false);
}

// AltPictureState tells which way the next step goes. With TriggerFrameCount 3, a plain run from
// frame 1 shows 2, 3, 4, sets Closed and stops; the next run shows 3, 2, 1 and sets Open again.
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
        main.ShowLayerFrame(Layer::Trigger, kTriggerKey, TriggerFrame);
      }
      main.SetAnimating(Animation::Trigger, false);
      return;
    }
    ++TriggerFrame;
    main.ShowLayerFrame(Layer::Trigger, kTriggerKey, TriggerFrame);
    // An effect run is not stopped here, so its last frame stays up for one more interval before
    // the branch above brings frame 1 back.
    if (TriggerFrame == last && !TriggerRunIsEffect) {
      AltPictureState = QStringLiteral("Closed");
      main.SetAnimating(Animation::Trigger, false);
    }
  } else if (AltPictureState == QLatin1String("Closed")) {
    TriggerRunIsEffect = false;
    if (TriggerFrame <= 1) {
      // Nothing to close: the timer does not go on ticking for nothing.
      AltPictureState = QStringLiteral("Open");
      main.SetAnimating(Animation::Trigger, false);
      return;
    }
    --TriggerFrame;
    main.ShowLayerFrame(Layer::Trigger, kTriggerKey, TriggerFrame);
    if (TriggerFrame == 1) {
      AltPictureState = QStringLiteral("Open");
      main.SetAnimating(Animation::Trigger, false);
    }
  }
}

void SoundChannelPollTick(MainInterface& main) {
  // The status is asked and, as before, nothing is done with it.
  for (int i = 0; i < int(SoundChannelPlaying.size()); ++i)
    if (SoundChannelPlaying[i]) IsSoundChannelStopped(i);
  main.SetAnimating(Animation::SoundWatch, false);
}

void SceneSoundRepeatTick(MainInterface& main) {
  // The test comes before the count: from 0, a delay of 5 takes five counting ticks and plays on
  // the sixth.
  if (SceneSound1DelayCount == SceneSound1LoopDelay) {
    SceneSound1DelayCount = 0;
    LoadSound1();
    PlaySoundChannel(0);
    main.SetAnimating(Animation::SceneSoundRepeat, false);
    return;
  }
  ++SceneSound1DelayCount;
}

void ConnectSceneAnimations(MainInterface& main) {
  // The handlers keep this bare pointer, so the window must outlive every tick they receive.
  MainInterface* m = &main;
  main.OnAnimationTick(Animation::Misc, [m] { MiscAnimationTick(*m); });
  main.OnAnimationTick(Animation::MiscRest, [m] { MiscPauseTick(*m); });
  main.OnAnimationTick(Animation::Main, [m] { MainAnimationTick(*m); });
  main.OnAnimationTick(Animation::MainRest, [m] { MainPauseTick(*m); });
  main.OnAnimationTick(Animation::Trigger, [m] { TriggerAnimationTick(*m); });
  main.OnAnimationTick(Animation::SoundWatch, [m] { SoundChannelPollTick(*m); });
  main.OnAnimationTick(Animation::SceneSoundRepeat, [m] { SceneSoundRepeatTick(*m); });
  ConnectNewsPicture(main);
}
