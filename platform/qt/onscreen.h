// Keeping a window wholly on its screen once it is shown.
#pragma once

class QWidget;

namespace vexa::qt {

// KeepWhollyOnScreen (forms.h) at every show of the window, and again once
// the window manager has put its frame round it: a window not yet shown is
// taken with the frame the program's shown windows have, and past the left
// or upper edge it comes in too.
void KeepWhollyOnScreenWhenShown(QWidget* window);

}  // namespace vexa::qt
