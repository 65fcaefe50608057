// Magic-ball state that the main window sets when it loads.
#pragma once

#include <array>

struct SwarmBall {
  short TargetX = 0;
  short TargetY = 0;
};

// Ball 1 circles around this centre (pixels of the main window).
inline short MagicBallCenterX = 0;
inline short MagicBallCenterY = 0;
inline short MagicBallRadius = 0;
inline double MagicBallAngle = 0;  // degrees
inline double MagicBallX = 0;
inline double MagicBallY = 0;
inline std::array<int, 5> MagicBallSpiralSteps{};
inline short MagicBallSpeedX = 0;
inline short MagicBallSpeedY = 0;
inline std::array<SwarmBall, 5> SwarmBalls{};
