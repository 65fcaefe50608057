// What the current scene set: its trigger flags, its pictures' state, its
// sounds and the animation state a load resets. The scene loader writes
// these; the players, the scene window and the scene triggers read them.
#pragma once

#include <QString>

#include <array>

#include "state/AnimationState.h"

// --- Trigger flags: the word groups the scene reacts to --------------------
// A load only ever switches them on.
inline bool LoveTrigOn = false;
inline bool EgoTrigOn = false;
inline bool LibidoTrigOn = false;
inline std::array<bool, 10> IdeaTrigOn{};  // ideas 1 to 10

// --- Pictures ----------------------------------------------------------------
// Full path of the background picture last named by a scene.
inline QString SceneBackgroundPath;
// The scene has an alternate picture (or a trigger picture).
inline bool SceneHasAltPicture = false;
// "Open" or "Closed": the way the trigger animation runs next.
inline QString AltPictureState;
// True while the trigger animation runs as a reply's effect (a word of love
// sets off the heart firework): it ends by itself once shown. The Alt
// switch's own run holds its last frame until the switch is cleared.
inline bool TriggerRunIsEffect = false;
// Pixel width of the background (or alternate) picture of the last load,
// 0 when that load had neither: the frame sets scale by the scene picture's
// width divided by it.
inline int SceneBackgroundWidth = 0;
// Twips per pixel of the screen divided by 15 (1 at 96 dots per inch),
// computed by every load.
inline double SceneScreenFactorX = 1;
inline double SceneScreenFactorY = 1;
// Window pixels of the news picture.
inline short NewsImageX = 0;
inline short NewsImageY = 0;

// --- Sounds (the file names are in shell/soundchannels.h) ---------------------
inline bool SceneSound1Loop = false;
inline bool SceneSound1PauseForTalk = false;
inline bool SceneSound1Looping = false;
inline short SceneSound1LoopDelay = 0;
inline short SceneSound1DelayCount = 0;
inline short SceneSound1Chance = 0;
inline short SceneSound2Chance = 0;
inline short SceneSound3Chance = 0;

// --- Animation state a load resets --------------------------------------------
// The players (speech/) step through the entries of the frame lists that
// scenes/FrameSets.h describes; these are the numbers they go by.
inline int TriggerFrame = 0;
inline int ExtraAnimFrame = 0;
inline int MiscAnimRandom = 0;
inline int MiscAnimDelay = 0;
inline int MiscAnimDelayCount = 0;
inline bool SceneHasMiscAnim = false;
// The companion's smile.
inline bool SceneHasSmile = false;
inline bool Smiling = false;
inline bool SmileClosing = false;
inline int SmileFrame = 44;

// --- The companion's brows --------------------------------------------------------
// The brow player does nothing while SceneHasBrow is false; with no
// movement under way the other three are 5, false and false.
inline bool SceneHasBrow = false;
inline int BrowFrame = 5;
inline bool BrowRaised = false;
inline bool BrowLowering = false;

// --- Trigger picture ------------------------------------------------------------
inline bool SceneHasTriggerPic = false;
// Frames of the trigger animation (its list holds one more picture); -1
// when the scene has none. A list may hold fewer pictures when frame files
// are missing: players draw only entries that exist.
inline int TriggerFrameCount = -1;

// --- Misc and extra animations --------------------------------------------------
// Frames of the misc animation (its list holds one more picture, as every
// animation list does: frame 01 twice).
inline int MiscAnimFrames = 0;
// The frame after which "Loop" play makes one more pause; -1 for none.
inline int MiscAnimDelayFrame = -1;
inline QString MiscAnimLoopMode;  // "Loop", "Pong" (empty: as "Pong")
inline QString MiscAnimDelayAt;   // "Start", "End" or empty (no pause)
// "Start", "End" or "Null" (no extra animation).
inline QString ExtraAnimAt = QStringLiteral("Null");
inline int ExtraAnimFrames = 0;
inline int ExtraAnimRandom = 0;
inline bool ExtraAnimActive = false;

// --- Main animation ---------------------------------------------------------------
// MainAnimFrames, MainAnimTalk and MainAnimPauseForTalk, which the speech
// holds the animation by, and SceneHasUserMouth live with the speech's state.
inline bool SceneHasMainAnim = false;
inline int MainAnimDelay = 0;    // seconds
inline QString MainAnimDelayAt;  // "Start" or "End"
inline int MainAnimRandom = 0;
inline int MainAnimRandomSpeed = 0;
inline int MainAnimRandomSpeedMin = 0;
inline int MainAnimRandomSpeedMax = 0;
inline QString MainAnimLoopMode;  // "Loop", "Pong"; anything else does not move
inline int MainAnimDelayCount = 0;

// Every value above back at its start.
inline void ResetSceneState() {
  LoveTrigOn = false;
  EgoTrigOn = false;
  LibidoTrigOn = false;
  IdeaTrigOn = {};
  SceneBackgroundPath = {};
  SceneHasAltPicture = false;
  AltPictureState = {};
  TriggerRunIsEffect = false;
  SceneBackgroundWidth = 0;
  SceneScreenFactorX = 1;
  SceneScreenFactorY = 1;
  NewsImageX = 0;
  NewsImageY = 0;
  SceneSound1Loop = false;
  SceneSound1PauseForTalk = false;
  SceneSound1Looping = false;
  SceneSound1LoopDelay = 0;
  SceneSound1DelayCount = 0;
  SceneSound1Chance = 0;
  SceneSound2Chance = 0;
  SceneSound3Chance = 0;
  TriggerFrame = 0;
  ExtraAnimFrame = 0;
  MiscAnimRandom = 0;
  MiscAnimDelay = 0;
  MiscAnimDelayCount = 0;
  SceneHasMiscAnim = false;
  SceneHasSmile = false;
  Smiling = false;
  SmileClosing = false;
  SmileFrame = 44;
  SceneHasBrow = false;
  BrowFrame = 5;
  BrowRaised = false;
  BrowLowering = false;
  SceneHasTriggerPic = false;
  TriggerFrameCount = -1;
  MiscAnimFrames = 0;
  MiscAnimDelayFrame = -1;
  MiscAnimLoopMode = {};
  MiscAnimDelayAt = {};
  ExtraAnimAt = QStringLiteral("Null");
  ExtraAnimFrames = 0;
  ExtraAnimRandom = 0;
  ExtraAnimActive = false;
  SceneHasMainAnim = false;
  MainAnimDelay = 0;
  MainAnimDelayAt = {};
  MainAnimRandom = 0;
  MainAnimRandomSpeed = 0;
  MainAnimRandomSpeedMin = 0;
  MainAnimRandomSpeedMax = 0;
  MainAnimLoopMode = {};
  MainAnimDelayCount = 0;
}
