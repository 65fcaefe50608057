// The 3D views: the engine set up once per run on the 3D windows, the 3D
// view started for a mode, and the render loop that draws every shown 3D
// surface pass after pass while Render3DRunning is set.
#pragma once

class QWidget;
namespace vexa::qt::kit3d {
class Viewport;
}

// Sets the 3D kit up on the program's 3D windows (a failing step is
// skipped); Engine3DReady becomes True.
void Init3DEngine();
// Starts the view of View3DMode and sets View3DStarted: sets the engine up
// and, for any mode but "vexaland", loads the head once and runs the render
// loop, returning when it has stopped.
void Start3DView();
// The head's pictures let go once no window shows the head: the next
// Start3DView loads them again (with the look saved at the close).
void ReleaseHead();
// Gives the memory that closed views freed back to the system.
void ReturnFreedMemory();
// Renders the 3D windows, handling events on every pass, while
// Render3DRunning is set; returns when it is cleared. Passes are paced to
// the display's refresh, at most kMaxFramesPerSecond.
void Run3DRenderLoop();
constexpr double kMaxFramesPerSecond = 60;
// The desktop view's frame timer, in whole milliseconds: the nearest to
// the frame rate above that does not exceed it.
constexpr int kDesktopFrameMs = 17;
// Milliseconds between two passes of the render loop.
double FramePeriodMs();
// One head frame on the viewport, with the picture box it is drawn on:
// the head turns with the mouse while the picture has the keyboard focus.
void HeadFrame(vexa::qt::kit3d::Viewport* viewport, QWidget* picture);
// One dream frame: the dream line wrapped and centred over the background.
void DreamFrame();
// The head's turn by a mouse movement: pitch held within 45 degrees, yaw
// jumping to the other end past 180; the look weights follow a yaw within
// 30 degrees.
void TurnHead(int dx, int dy);

// The 3D surfaces of the windows that build on the head: the news window
// (desktop/activities) with its head panel, and the companion scene's window
// (desktop/scene3d). The program that composes the windows sets them
// (app/Compose.cpp); unset, the engine has no such windows to draw on.
struct Views3DComposer {
  QWidget* (*NewsWindow)() = nullptr;  // made on first use
  // The head panel while the news window is loaded and, with `shown`, on
  // show; else null.
  QWidget* (*NewsPanel)(bool shown) = nullptr;
  QWidget* (*CompanionWindow)() = nullptr;  // made on first use
  bool (*CompanionShown)() = nullptr;
};
inline Views3DComposer ComposeViews3D;
