// The magic balls' movers on the main window: the bounce step, the spiral
// moves with their start by the idle scheduler, and the swarm tick. The
// balls' places are single-precision pixels of the main window; the area is
// the scene picture, read afresh on every tick.
#include <cmath>

#include "common/soundchannels.h"
#include "pictures/Swarm.h"
#include "qt/basicrnd.h"
#include "qt/clock.h"
#include "qt/events.h"
#include "shell/MainInterface.h"
#include "state/MagicBallState.h"

using Animation = MainInterface::Animation;

namespace {

struct Area {
  double left, top, width, height;
};

Area SceneArea(const MainInterface& main) {
  const QRect pic = main.SceneRect();
  return {double(pic.x()), double(pic.y()), double(pic.width()), double(pic.height())};
}

bool& Lef(MainInterface& main, int k) {
  bool* flags[] = {&main.lef, &main.lef2, &main.lef3, &main.lef4, &main.lef5};
  return *flags[k];
}

bool& Up(MainInterface& main, int k) {
  bool* flags[] = {&main.up, &main.up2, &main.up3, &main.up4, &main.up5};
  return *flags[k];
}

Animation Spiral(int k) {
  const Animation spirals[] = {Animation::Spiral1, Animation::Spiral2, Animation::Spiral3, Animation::Spiral4,
                               Animation::Spiral5};
  return spirals[k];
}

// Ball k's wall sound: its channel is reopened on the file, so every
// rebound starts the sound from its beginning.
void PlayWallSound(int k) {
  if (!MagicBallSoundOn || BallSoundName[k].isEmpty()) return;
  void (*loaders[])(const QString&) = {LoadBallSound4, LoadBallSound5, LoadBallSound6, LoadBallSound7, LoadBallSound8};
  loaders[k](BallSoundName[k]);
  PlaySoundChannel(k + 3);
}

void BounceBall(MainInterface& main, int k, const Area& a) {
  bool& lef = Lef(main, k);
  bool& up = Up(main, k);
  const double sx = MagicBallSpeedX, sy = MagicBallSpeedY;
  const double bul = MagicBallBoostUpLeft, bdr = MagicBallBoostDownRight;
  const QSize size = main.BallSize(k);
  const double w = size.width(), h = size.height();
  const QPointF place = main.BallPlace(k);
  auto top = float(place.y());
  auto left = float(place.x());
  top = float(up ? top - sy - bul : top + sy + bdr);
  left = float(lef ? left - sx - bul : left + sx + bdr);
  if (top + h >= a.top + a.height - 1) {
    top = float(a.top + a.height - 2 - h);
    PlayWallSound(k);
    up = true;
  }
  if (left + w >= a.left + a.width - 1) {
    left = float(a.left + a.width - 2 - w);
    PlayWallSound(k);
    lef = true;
  }
  if (top <= a.top + 1) {
    top = float(a.top + 2);
    PlayWallSound(k);
    up = false;
  }
  if (left <= a.left + 1) {
    left = float(a.left + 2);
    PlayWallSound(k);
    lef = false;
  }
  main.SetBallPlace(k, left, top);
}

void EndSpiral(MainInterface& main, int k) {
  main.SetAnimating(Spiral(k), false);
  BallSpiral[k].Active = false;
  BallSpiral[k].Ticks = 0;
}

// Places ball k on its circle and turns its directions the way the circle
// runs there; at the picture's edge the spiral ends and the ball stays.
void RotateBall(MainInterface& main, int k) {
  BallSpiralState& s = BallSpiral[k];
  double angle = s.Angle;
  const double x = s.Radius * std::cos(main.RAD(angle)) + s.CentreX;
  const double y = s.Radius * std::sin(main.RAD(angle)) + s.CentreY;
  bool& lef = Lef(main, k);
  bool& up = Up(main, k);
  if (x < s.CentreX && y < s.CentreY) {
    lef = false;
    up = true;
  } else if (x > s.CentreX && y < s.CentreY) {
    lef = k == 4;
    up = true;
  } else if (x > s.CentreX && y > s.CentreY) {
    lef = true;
    up = false;
  } else if (x < s.CentreX && y > s.CentreY) {
    lef = true;
    up = true;
  }
  const Area a = SceneArea(main);
  const float fx = float(x), fy = float(y);
  if (fx < float(a.left + 3) || fx > float(a.left + a.width - 3) || fy < float(a.top + 3) ||
      fy > float(a.top + a.height - 3)) {
    if (k == 0) {
      main.SetAnimating(Animation::Spiral1, false);
      main.SetAnimating(Animation::Bounce, true);
      s.Ticks = 0;
      s.Active = false;
    } else {
      EndSpiral(main, k);
    }
    return;
  }
  main.SetBallPlace(k, fx, fy);
}

void StartSpiral(MainInterface& main, int k) {
  BallSpiralState& s = BallSpiral[k];
  const QPointF place = main.BallPlace(k);
  // Nearest whole pixel, halves to even (the default rounding mode).
  s.CentreX = short(std::nearbyint(place.x()));
  s.CentreY = short(std::nearbyint(place.y()));
  s.Radius = 1;
  RotateBall(main, k);
}

void SpiralTick(MainInterface& main, int k) {
  BallSpiralState& s = BallSpiral[k];
  ++s.Ticks;
  if (s.Ticks > 100.0 / MagicBallSpeedX) EndSpiral(main, k);
  s.Angle += 10.0 * MagicBallSpeedX;
  ++s.Radius;
  RotateBall(main, k);
}

// The ball's own start procedure (Loadspiral .. Loadspiral5).
void StartSpiralOf(MainInterface& main, int k) {
  switch (k) {
    case 0: main.Loadspiral(); break;
    case 1: main.Loadspiral2(); break;
    case 2: main.Loadspiral3(); break;
    case 3: main.Loadspiral4(); break;
    default: main.Loadspiral5(); break;
  }
}

// The idle scheduler's share: now and then a ball well inside the scene
// picture sets off on a spiral, while the balls bounce with spirals wanted.
void StartSpiralsWhenIdle(MainInterface& main) {
  if (main.Animating(Animation::Swarm) || !MagicBallSpirals || !MagicBallOn) return;
  for (int k = 0; k < 5; ++k) {
    if (k > 0 && !(MagicBallCount > k)) continue;
    const Area a = SceneArea(main);
    const QPointF place = main.BallPlace(k);
    const double left = place.x(), top = place.y();
    if (!(left > a.left + 150 && left < a.left + a.width - 150 && top > a.top + 150 && top < a.top + a.height - 150))
      continue;
    const int d = int(vexa::qt::Rnd() * 10 + 1);
    if (!main.Animating(Spiral(k)) && d == 1) {
      StartSpiralOf(main, k);
      BallSpiral[k].Active = true;
      main.SetAnimating(Spiral(k), true);
    }
  }
}

// The bounce step.
void BounceTick(MainInterface& main) {
  const Area a = SceneArea(main);
  for (int k = 0; k < 5; ++k) {
    if (k > 0 && !(MagicBallCount > k)) continue;
    if (BallSpiral[k].Active) continue;
    BounceBall(main, k, a);
  }
}

// The swarm step.
void SwarmTick() {
  // At most one step per 10 ms; the other timers and input run meanwhile.
  // The program's clock is 64-bit milliseconds, so the wait never sees a wrap.
  const std::int64_t due = SwarmNextTick;
  vexa::qt::WaitUntil([due] { return vexa::qt::NowMs() >= due; }, -1, 1);
  SwarmNextTick = vexa::qt::NowMs() + 10;
  MoveSwarm();
  PlaceSwarmBalls();
}

}  // namespace

void ConnectMagicBalls(MainInterface& main) {
  MainInterface* m = &main;
  main.ConnectMagicBallTimers({SwarmTick, [m] { SpiralTick(*m, 0); }, [m] { BounceTick(*m); },
                               [m] { SpiralTick(*m, 1); }, [m] { SpiralTick(*m, 2); }, [m] { SpiralTick(*m, 3); },
                               [m] { SpiralTick(*m, 4); }, [m](int k) { StartSpiral(*m, k); },
                               [m](int k) { RotateBall(*m, k); }});
  main.OnAnimationTick(Animation::Idle, [m] { StartSpiralsWhenIdle(*m); });
}
