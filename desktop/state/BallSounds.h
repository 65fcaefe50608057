// The magic balls' wall sounds and how many balls run.
#pragma once

#include <QString>

#include <array>

// Names of the wall sounds of balls 1 to 5 ("Sounds\MagicBall\" + name +
// ".wav").
inline std::array<QString, 5> BallSoundName;
inline bool MagicBallSoundOn = false;
inline int MagicBallCount = 0;
