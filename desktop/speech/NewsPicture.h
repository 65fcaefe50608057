// The news picture over the scene can be dragged with the left button; when
// it is let go, its place is stored in the current scene's file ("NewsX=",
// "NewsY="), where the scene loader finds it the next time.
#pragma once

#include <Qt>

class MainInterface;

// Where the picture was grabbed, pixels from its top left corner.
inline short NewsDragX = 0;
inline short NewsDragY = 0;

void NewsImage_MouseDown(MainInterface& main, Qt::MouseButton button, int x, int y);
void NewsImage_MouseMove(MainInterface& main, Qt::MouseButtons held, int x, int y);
void NewsImage_MouseUp(MainInterface& main, Qt::MouseButton button);

// Connects the picture's mouse events to the three handlers.
void ConnectNewsPicture(MainInterface& main);
