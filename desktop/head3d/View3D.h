// The 3D view as the menus and the main window's menu picture drive it. The
// 3D subsystem renders into the windows; until it does, starting a view only
// marks it started and the loop only keeps events running.
#pragma once

// Starts the view of View3DMode and sets View3DStarted.
void Start3DView();
// Renders the 3D windows, handling events on every pass, while
// Render3DRunning is set; returns when it is cleared.
void Run3DRenderLoop();
