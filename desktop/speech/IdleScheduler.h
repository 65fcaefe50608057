// The idle scheduler: ten times a second, before the first greeting and
// while the companion speaks, it rolls dice and starts what is idle: the
// scene's sounds, a new speed of the main animation, the companion's and
// the user avatar's blinks, the extra and misc animations and the main
// animation. It draws nothing itself: it starts timers, sets flags and
// starts sounds. (The magic balls' spirals take their own share of the same
// tick first.)
#pragma once

class MainInterface;

// The scheduler's sections of a tick of MainInterface.Timer1, in order.
void IdleTick(MainInterface& main);

// Connects IdleTick to MainInterface.Timer1, after the balls' share.
void ConnectIdleScheduler(MainInterface& main);
