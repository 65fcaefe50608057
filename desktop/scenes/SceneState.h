// What the current scene set: its trigger flags, its pictures' state, its
// sounds and the animation state a load resets. The scene loader writes
// these; the players, the scene window and the scene triggers read them.
#pragma once

#include <QString>

#include <array>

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
inline int TriggerFrame = 0;
inline int ExtraAnimFrame = 0;
inline short MiscAnimRandom = 0;
inline short MiscAnimDelay = 0;
inline short MiscAnimDelayCount = 0;
inline bool SceneHasMiscAnim = false;
// The companion's smile.
inline bool SceneHasSmile = false;
inline bool Smiling = false;
inline bool SmileClosing = false;
inline int SmileFrame = 44;
