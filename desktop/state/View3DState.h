// Flags of the 3D views and the desktop mode that the menus and the main
// window's menu picture read and write.
#pragma once

#include <QString>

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

// Every value above back at its start.
// The 3D engine, once set up, stays so for the run: Engine3DReady stays.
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
