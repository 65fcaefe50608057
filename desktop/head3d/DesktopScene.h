// The desktop view's scene: what LoadDesktopScene prepares from a desktop
// scene file (".dsc" under "Scenes\") or from the current 2D scene's own
// file, and what the view's frame draws from. One instance per process,
// zero at start, kept until the program ends.
//
// Scene files are entries of a key, "=", a value and ";". A key is found at
// its first occurrence anywhere in the text (exact case, also inside a
// longer key) and its value runs to the next ";".
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "head3d/Head3D.h"

// The desktop scene chosen in the desktop options (file name less ".dsc").
inline QString DesktopSceneName;
inline bool DesktopSceneStarted = false;
// DesktopSceneOn (speech/Head3D.h): the loaded text holds "BG=" and
// "DesktopScene=True": the view is a panel at the right edge of the screen
// over a screenshot of the desktop.

// Screen and panel geometry, pixels.
inline int32_t DesktopScreenWidth = 0;
inline int32_t DesktopScreenHeight = 0;
inline float DesktopPanelScale = 0;
inline int32_t DesktopPanelWidth = 0;
inline int32_t DesktopBackgroundWidth = 0;
inline int32_t DesktopBackgroundHeight = 0;

// The typed line (In, font "fullinmessage1") and the reply (Out, font
// "fulloutmessage1"), pixels of the view.
inline float DesktopInTextX = 0;
inline float DesktopInTextY = 0;
inline float DesktopOutTextX = 0;
inline float DesktopOutTextY = 0;

// Shared textures.
inline int32_t DesktopSpriteAlphaTexture = 0;
inline int32_t DesktopMenuAlphaTexture = 0;
inline int32_t DesktopMenuTexture = 0;
inline int32_t DesktopPanelAlphaTexture = 0;
inline int32_t DesktopCaptureTexture = 0;
inline int32_t DesktopBackgroundTexture = 0;

struct DesktopSpriteRect {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};
inline DesktopSpriteRect DesktopMouthRect;
inline DesktopSpriteRect DesktopBlinkRect;
inline DesktopSpriteRect DesktopUserMouthRect;
inline DesktopSpriteRect DesktopUserBlinkRect;
inline DesktopSpriteRect DesktopMiscRect;
inline DesktopSpriteRect DesktopTriggerRect;

// Sprite sets: the frames as loaded and the same frames with alpha (the
// sprites the frame draws). Mouths 0..6 are frames 01..07; blink 0..3 are
// frames 01..04 and the brows' 01..09 sit at 4..12; misc and trigger index
// n >= 1 is frame n and index 0 holds frame 01 again.
inline bool DesktopHasMouth = false;
inline std::array<int32_t, 7> DesktopMouthFrames{};
inline std::array<int32_t, 7> DesktopMouthSprites{};
inline bool DesktopHasSmile = false;
inline std::array<int32_t, 14> DesktopSmileFrames{};
inline bool DesktopHasBlink = false;
inline std::array<int32_t, 7> DesktopBlinkFrames{};
inline std::array<int32_t, 14> DesktopBlinkSprites{};
inline bool DesktopHasBrow = false;
inline bool DesktopHasUserMouth = false;
inline std::array<int32_t, 7> DesktopUserMouthFrames{};
inline std::array<int32_t, 7> DesktopUserMouthSprites{};
inline bool DesktopHasUserBlink = false;
inline std::array<int32_t, 7> DesktopUserBlinkFrames{};
inline std::array<int32_t, 4> DesktopUserBlinkSprites{};
inline bool DesktopHasMiscAnim = false;
inline std::array<int32_t, 501> DesktopMiscFrames{};
inline std::array<int32_t, 501> DesktopMiscAlphaFrames{};
inline std::array<int32_t, 501> DesktopMiscSprites{};
inline std::array<int32_t, 501> DesktopTriggerFrames{};
inline std::array<int32_t, 501> DesktopTriggerSprites{};
// SceneHasTriggerPic is the 2D scene's flag (scenes/SceneState.h).

// Misc animation parameters.
inline int32_t DesktopMiscAnimFrames = 0;
inline int DesktopMiscAnimSpeed = 0;
inline QString DesktopMiscAnimLoopMode;
inline QString DesktopMiscAnimDelayAt;
inline int32_t DesktopMiscAnimDelay = 0;
inline int32_t DesktopMiscAnimDelayFrame = 0;
inline int32_t DesktopMiscAnimRandom = 0;
inline QString DesktopMiscAnimDirection;
inline int32_t DesktopMiscAnimFrame = 0;
// The frame number the view draws (0 none) and the seconds of a pause.
inline int32_t DesktopMiscShownFrame = 0;
inline int32_t DesktopMiscAnimDelayCount = 0;

// The idle smile: 44 at rest, 45..52 while it moves.
inline bool DesktopSmiling = false;
inline int16_t DesktopSmileFrame = 0;
inline bool DesktopSmileClosing = false;

// The value of `key` in `text`, or nullopt when the key is absent. A value
// without its closing ";" is a damaged scene (throws).
std::optional<QString> DesktopSceneValue(const QString& text, const QString& key);
// The file of frame `n` of a frame set whose value is `value` (a picture
// under "Images\" whose last "01" marks the frame number): AppPath + "\" +
// "Images\" + the part before that "01" + two-digit n + the extension.
// `extension` is the one carried from the set read before; it is replaced
// when the value holds ".bmp" or ".jpg" (".bmp" wins). `infix` goes before
// the number ("Alpha" for a misc frame's own alpha picture).
QString DesktopFrameFile(const QString& value, int n, QString& extension, const QString& infix = {});

// Reads the scene (the 2D scene's ".scn" while DesktopModeOn, else the
// ".dsc" of DesktopSceneName; the text held in SceneText when the file is
// missing), makes its textures, places and shows Full3D and starts its
// timers. A damaged scene (a value without ";", a set without "01", a
// number that does not convert, a count out of range) stops the load at
// that step with the set's flag off, and the user is told.
void LoadDesktopScene();
// Writes the two text places as the block "//StartFullCoords" ..
// "//EndFullCoords" at the end of the scene file shown.
void SaveDesktopTextCoords();
// The same on a text: the old block cut out, the new one appended and
// every triple line break made one.
void PutDesktopTextCoords(QString& text);
