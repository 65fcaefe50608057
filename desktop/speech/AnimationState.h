// Where the scene's blink, brow and misc animations stand; start-up sets the
// starting values the animation timers begin from.
#pragma once

#include <QString>

inline int BotBlinkFrame = 0;
inline QString BotBlinkDirection;
inline QString UserBlinkDirection;
inline QString MiscAnimDirection;
inline QString MainAnimDirection;
inline int MiscAnimFrame = 0;
inline int MainAnimFrame = 0;
