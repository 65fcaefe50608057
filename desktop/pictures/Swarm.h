// The magic balls' swarm: ball 1 leads, balls 2 to 5 follow. Each step pulls
// a ball two pixels towards its target and pushes balls apart that come very
// close; the positions live in the fixed-point records SwarmBalls and are
// copied onto the ball controls after every step. UI thread only.
#pragma once

#include "state/MagicBallState.h"

// Starts swarm mode: aims the leader at the main window's centre, puts each
// follower on a random point of the scene picture (its own target) and
// enables the swarm timer.
void StartSwarm();
// One step of all five balls, whatever their number or visibility.
void MoveSwarm();
// One ball's step; `index` is 1 to 5.
void MoveSwarmBall(const short& index);
// The direction from (x1, y1) to (x2, y2) as an angle a whose unit vector is
// (-cos a, sin a) in window pixels (y down): in radians, or in degrees when
// `radians` is 0.
Fixed4 GetAngle(double x1, double y1, double x2, double y2, double radians);
// Puts every ball control at its record's place.
void PlaceSwarmBalls();
