// Starting the desktop view: the 3D engine, the full-screen settings, the
// two text fonts and the scene; and the screenshot a panel scene is drawn
// over.
#pragma once

// The first start of the view: the engine when it is not ready, the
// full-screen settings, the fonts, DesktopSceneStarted, the 2D scene
// reloaded while DesktopModeOn, then LoadDesktopScene.
void StartDesktopScene();
// (Re)makes the fonts "fulloutmessage1" (the reply) and "fullinmessage1"
// (the typed line) from the full-screen settings, sizes rounded half to
// even.
void CreateDesktopFonts();
// Takes a picture of the whole primary screen and keeps the strip from
// Full3D's left edge to the right screen edge as "Data/tempdesktop.bmp";
// the capture texture held from before is released.
void CaptureDesktopImage();
// DesktopViewport draws on the Full3D window (made now if need be).
void BindDesktopViewport();
// Closed, the desktop view lets go of what it loaded: the scene's pictures
// and sprites, the desktop's picture and the menu's, and its drawing surface
// with its OpenGL context and buffers. The next load makes them again.
void ReleaseDesktopView();

inline bool DesktopBotFontCreated = false;
inline bool DesktopUserFontCreated = false;
