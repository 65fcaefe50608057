// Flags of the 3D views and the desktop mode that the menus and the main
// window's menu picture read and write, and the 3D kit's objects that the
// views, the speech and the companion scene share.
#pragma once

#include <QString>

namespace vexa::qt::kit3d {
class Engine;
class Scene;
class Screen2D;
class Viewport;
}  // namespace vexa::qt::kit3d

inline bool Render3DRunning = false;
inline QString View3DMode;
inline bool View3DStarted = false;
inline bool DesktopModeOn = false;
inline bool DesktopSceneLoading = false;
inline bool Engine3DReady = false;
inline bool SkipFullScreenInfo = false;
// The dream view: drawing now, memory paragraphs fed since the last reset,
// and its reading position in MemoryText (1-based).
inline bool DreamDrawing = false;
inline int DreamLineCount = 0;
inline double MemoryCursor = 0;
// The 3D head panel of the news window is open.
inline bool News3DOpen = false;
// The desktop view's and the companion's typed line shows its cursor.
inline bool TextCursorShown = false;
// The text of the head or figure profile being written.
inline QString ProfileText;

// --- The 3D kit's objects -------------------------------------------------------
// Made once by the 3D set-up and kept until the process ends: every 3D
// window draws through the engine and the 2D screen, the head and the
// companion scene put their actors into the scene and the companion scene
// moves its light, and the companion window draws into its viewport.
inline vexa::qt::kit3d::Engine* Engine3D = nullptr;
inline vexa::qt::kit3d::Scene* Scene3D = nullptr;
inline vexa::qt::kit3d::Screen2D* Screen2D = nullptr;
inline vexa::qt::kit3d::Viewport* CompanionViewport = nullptr;
// The scene's light, a light of the kit's (0: none yet).
inline int Light3D = 0;
// The head, its hair and last-run profile are loaded into the scene (once
// per run).
inline bool HeadModelLoaded = false;

// Every value above back at its start.
// The 3D engine, once set up, stays so for the run: Engine3DReady, the kit's
// objects, the light and the loaded head stay with it. The windows and the
// companion scene hold on to those objects, and once the flag is set the
// set-up does not run again: set back, the next 3D view would draw through
// objects that are no longer there, or load the head a second time into the
// scene that still holds it.
inline void ResetView3DState() {
  Render3DRunning = false;
  View3DMode = {};
  View3DStarted = false;
  DesktopModeOn = false;
  DesktopSceneLoading = false;
  SkipFullScreenInfo = false;
  DreamDrawing = false;
  DreamLineCount = 0;
  MemoryCursor = 0;
  News3DOpen = false;
  TextCursorShown = false;
  ProfileText = {};
}
