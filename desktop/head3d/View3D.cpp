#include "head3d/View3D.h"

#include "head3d/View3DState.h"
#include "qt/events.h"

void Start3DView() { View3DStarted = true; }

void Run3DRenderLoop() {
  while (Render3DRunning) vexa::qt::WaitWhileHandlingEvents(16);
}
