/*
 * Moves five balls as a swarm through the shared records SwarmBalls. StartSwarm fills the records
 * and switches the animation on last; from then on each MoveSwarm step decides ball by ball
 * whether the target is reached, may draw a new one, and lets MoveSwarmBall add up the pull and
 * the pushes. A step changes only the records, so PlaceSwarmBalls has to follow it before anything
 * moves on screen.
 */
#include "pictures/Swarm.h"

#include <cmath>

#include "qt/basicrnd.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"

using Animation = MainInterface::Animation;

using vexa::qt::Form;
using vexa::qt::Rnd;

namespace {

struct Area {
  double left, top, width, height;
};

Area SceneArea() {
  const QRect pic = Form<MainInterface>().SceneRect();
  return {double(pic.x()), double(pic.y()), double(pic.width()), double(pic.height())};
}

void NewRandomTarget(SwarmBall& b) {
  const Area a = SceneArea();
  // Rnd stays below 1: with left 50 and width 400 the rounded result runs from 50 to 451.
  b.TargetX = short(std::nearbyint((a.width + 1) * Rnd() + a.left));
  b.TargetY = short(std::nearbyint((a.height + 1) * Rnd() + a.top));
}

void FollowerRule(SwarmBall& b) {
  int d = 0;
  // With the dice off d stays 0 and never blocks the leader. A roll of 1 keeps the random target:
  // one time in two, or one in three with SwarmDiceOfThree.
  if (SwarmFollowDice) d = SwarmDiceOfThree ? int(Rnd() * 3 + 1) : int(Rnd() * 2 + 1);
  if (d != 1 && SwarmAimLeader) {
    b.TargetX = SwarmBalls[0].X.ToShort();
    b.TargetY = SwarmBalls[0].Y.ToShort();
  }
}

Fixed4 Clamp2(Fixed4 v) {
  // Fixed4 counts ten-thousandths, so 20000 units are 2 pixels.
  constexpr std::int64_t limit = 20000;
  if (v.units < -limit) v.units = -limit;
  if (v.units > limit) v.units = limit;
  return v;
}

}  // namespace

void StartSwarm() {
  vexa::qt::Randomize();
  vexa::qt::DoEvents();
  MainInterface& main = Form<MainInterface>();
  SwarmBall& leader = SwarmBalls[0];
  leader.TargetX = short(std::nearbyint(main.width() / 2.0));
  leader.TargetY = short(std::nearbyint(main.height() / 2.0));
  leader.Mass = Fixed4::FromDouble(7);
  const Area a = SceneArea();
  for (int k = 1; k < 5; ++k) {
    SwarmBall& b = SwarmBalls[k];
    b.X = Fixed4::FromDouble(std::floor(Rnd() * a.width + a.left));
    b.Y = Fixed4::FromDouble(std::floor(Rnd() * a.height + a.top));
    // With its target on its own position a follower starts out as arrived and gets no pull at
    // first.
    b.TargetX = b.X.ToShort();
    b.TargetY = b.Y.ToShort();
    b.Mass = Fixed4::FromDouble(7);
  }
  main.SetAnimating(Animation::Swarm, true);
}

void MoveSwarm() {
  for (short k = 1; k <= 5; ++k) {
    SwarmBall& b = SwarmBalls[k - 1];
    b.Reached = false;
    const double x = b.X.ToDouble(), y = b.Y.ToDouble();
    // Lining up with the target on either axis counts as being there.
    const bool there = (x - 4 < b.TargetX && b.TargetX < x + 4) || (y - 4 < b.TargetY && b.TargetY < y + 4);
    if (there) {
      if (k == 1) {
        // With SwarmWander at 0.099 the leader draws when Rnd exceeds 0.897, about one step in
        // ten.
        if (Rnd() > 0.996 - SwarmWander) NewRandomTarget(b);
      } else if (Rnd() > 0.99 - SwarmWander) {
        NewRandomTarget(b);
        FollowerRule(b);
      }
      // Set even when a new target was just drawn, so the pull towards it begins with the next
      // step at the earliest.
      b.Reached = true;
    }
    MoveSwarmBall(k);
  }
}

void MoveSwarmBall(const short& index) {
  SwarmBall& b = SwarmBalls[index - 1];
  Fixed4 vx, vy;
  if (!b.Reached) {
    const double a = GetAngle(b.X.ToDouble(), b.Y.ToDouble(), b.TargetX, b.TargetY, 1).ToDouble();
    vx = Fixed4::FromDouble(-2 * std::cos(a));
    vy = Fixed4::FromDouble(2 * std::sin(a));
  }
  for (int j = 0; j < 5; ++j) {
    if (j == index - 1) continue;
    const SwarmBall& o = SwarmBalls[j];
    const double dx = b.X.ToDouble() - o.X.ToDouble(), dy = b.Y.ToDouble() - o.Y.ToDouble();
    const float d = float(std::sqrt(dx * dx + dy * dy));
    if (!(d < 50)) continue;
    const double a2 = GetAngle(b.X.ToDouble(), b.Y.ToDouble(), o.X.ToDouble(), o.Y.ToDouble(), 1).ToDouble();
    // The push falls with the cube of the distance: two masses of 7 give 3.63 at 3 pixels but
    // 0.098 at 10. Balls on the same point get none, which also avoids dividing by zero.
    const float e = d > 0 ? float(2 * b.Mass.ToDouble() * o.Mass.ToDouble() / (double(d) * d * d)) : 0.0f;
    // The signs are opposite to the pull's above, which turns the direction to the other ball into
    // one away from it.
    vx = vx + Fixed4::FromDouble(std::cos(a2) * e);
    vy = vy + Fixed4{-Fixed4::FromDouble(std::sin(a2) * e).units};
  }
  b.X = b.X + Clamp2(vx);
  b.Y = b.Y + Clamp2(vy);
}

Fixed4 GetAngle(double x1, double y1, double x2, double y2, double radians) {
  Fixed4 a;
  if (y1 == y2) {
    a = x1 >= x2 ? Fixed4{} : Fixed4::FromDouble(3.14159265358979);
  } else {
    // atan covers half a turn, enough for targets below; those above need pi more. Straight below
    // gives 1.5708, straight above 4.7124.
    a = Fixed4::FromDouble(std::atan((x1 - x2) / (y1 - y2))) + Fixed4::FromDouble(3.14159265358979 / 2);
    if (y1 > y2) a = a + Fixed4::FromDouble(3.14159265358979);
  }
  if (radians == 0) a = Fixed4::FromDouble(a.ToDouble() / 3.14159265358979 * 180);
  return a;
}

void PlaceSwarmBalls() {
  MainInterface& main = Form<MainInterface>();
  for (int k = 0; k < 5; ++k)
    main.SetBallPlace(k, float(SwarmBalls[k].X.ToDouble()), float(SwarmBalls[k].Y.ToDouble()));
}
