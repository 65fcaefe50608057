// The magic balls' program-wide state: the settings that the settings window,
// start-up and the main window's load write and that the movers read afresh
// on every tick, each ball's spiral record and the swarm's records. Nothing
// here is saved: every run starts from the same values. UI thread only.
#pragma once

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>

// --- Settings ----------------------------------------------------------------
inline bool MagicBallOn = false;
inline short MagicBallSpeedX = 0;  // 1 to 50 once the main window has loaded
inline short MagicBallSpeedY = 0;
inline int MagicBallBoostUpLeft = 0;     // 1 to 50 once the settings window has loaded
inline int MagicBallBoostDownRight = 0;  // 1 to 50 likewise
inline double SwarmWander = 0;           // 0.001 to 0.099
inline bool SwarmAimLeader = false;
inline bool SwarmFollowDice = false;
inline bool SwarmDiceOfThree = false;
inline bool MagicBallSpirals = false;
// The settings window's two mode boxes, kept for its next load.
inline bool MagicBallBounceMode = false;
inline bool MagicBallSwarmMode = false;

// --- Spiral moves -------------------------------------------------------------
// One ball's spiral: the ball circles its start point on a widening circle.
struct BallSpiralState {
  short CentreX = 0;  // pixels of the main window
  short CentreY = 0;
  short Radius = 0;
  double Angle = 0;  // degrees; never wrapped, never reset by a start
  bool Active = false;
  short Ticks = 0;  // spiral ticks since the last end
};
// Balls 1 to 5 at indices 0 to 4.
inline std::array<BallSpiralState, 5> BallSpiral{};
// Ball 1's first point on its circle, computed by the main window's load.
inline double MagicBallX = 0;
inline double MagicBallY = 0;

// --- Swarm -----------------------------------------------------------------------
// A fixed-point number: a signed count of ten-thousandths.
struct Fixed4 {
  std::int64_t units = 0;
  // Nearest 1/10000, halves to even.
  static Fixed4 FromDouble(double v) { return {std::int64_t(std::nearbyint(v * 10000.0))}; }
  double ToDouble() const { return double(units) / 10000.0; }
  short ToShort() const { return short(std::nearbyint(ToDouble())); }  // nearest whole number, halves to even
  Fixed4 operator+(Fixed4 o) const { return {units + o.units}; }
  bool operator==(const Fixed4& o) const = default;
};

struct SwarmBall {
  Fixed4 X;  // left edge, pixels of the main window
  Fixed4 Y;  // top edge
  short TargetX = 0;
  short TargetY = 0;
  Fixed4 Mass;
  bool Reached = false;
};
// Balls 1 to 5 at indices 0 to 4.
inline std::array<SwarmBall, 5> SwarmBalls{};
// The millisecond tick count before which the next swarm step does not begin.
inline std::int64_t SwarmNextTick = 0;

// The wall sounds and how many balls run.
// Names of the wall sounds of balls 1 to 5 ("Sounds\MagicBall\" + name +
// ".wav").
inline std::array<QString, 5> BallSoundName;
inline bool MagicBallSoundOn = false;
inline int MagicBallCount = 0;

// Every value above back at its start.
inline void ResetMagicBallState() {
  MagicBallOn = false;
  MagicBallSpeedX = 0;
  MagicBallSpeedY = 0;
  MagicBallBoostUpLeft = 0;
  MagicBallBoostDownRight = 0;
  SwarmWander = 0;
  SwarmAimLeader = false;
  SwarmFollowDice = false;
  SwarmDiceOfThree = false;
  MagicBallSpirals = false;
  MagicBallBounceMode = false;
  MagicBallSwarmMode = false;
  BallSpiral = {};
  MagicBallX = 0;
  MagicBallY = 0;
  SwarmBalls = {};
  SwarmNextTick = 0;
  BallSoundName = {};
  MagicBallSoundOn = false;
  MagicBallCount = 0;
}
