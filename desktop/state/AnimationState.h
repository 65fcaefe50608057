// Where the scene's blink, brow and misc animations stand; start-up sets the
// starting values the animation timers begin from. The main animation's
// frame and talk sync are read by the speech, which can hold the animation
// on a frame while a line is spoken.
#pragma once

#include <QString>

inline int BotBlinkFrame = 0;
// The user avatar's blink frame; start-up leaves it at 0.
inline int UserBlinkFrame = 0;
inline QString BotBlinkDirection;
inline QString UserBlinkDirection;
inline QString MiscAnimDirection;
inline QString MainAnimDirection;
inline int MiscAnimFrame = 0;
inline int MainAnimFrame = 0;
// Frames of the scene's main animation (0 without one); at the end of a
// cycle the animation stands on MainAnimFrames + 1.
inline int MainAnimFrames = 0;
// "Start" or "End": a line holds the main animation on its first frame or at
// the end of its cycle; anything else ("Null") holds nothing.
inline QString MainAnimTalk = QStringLiteral("Null");
// "No" switches the hold off.
inline QString MainAnimPauseForTalk = QStringLiteral("Yes");
// "True" when the scene has a mouth set for the user avatar, else "False".
inline QString SceneHasUserMouth = QStringLiteral("False");
// The desktop scene draws the companion over the desktop: the brows then
// publish their frame as the eye frame.
inline bool DesktopSceneOn = false;

// Every value above back at its start.
inline void ResetAnimationState() {
  BotBlinkFrame = 0;
  UserBlinkFrame = 0;
  BotBlinkDirection = {};
  UserBlinkDirection = {};
  MiscAnimDirection = {};
  MainAnimDirection = {};
  MiscAnimFrame = 0;
  MainAnimFrame = 0;
  MainAnimFrames = 0;
  MainAnimTalk = QStringLiteral("Null");
  MainAnimPauseForTalk = QStringLiteral("Yes");
  SceneHasUserMouth = QStringLiteral("False");
  DesktopSceneOn = false;
}
