// Bringing the skin of the main window to the window's present size: the
// skin file of CurrentSkinName (Venus when it is gone) is read again, the
// title buttons placed for the size and the window's picture stretched to it
// and its outline cut again, untinted. A failing step ends it and goes to
// the caller.
#pragma once

#include <QSize>

void ResetSkinForResize();

// The main window's inner size for a width in pixels (the size slider's, or
// the saved scene size): that width by width / 1.325, made smaller, at the
// same proportions, where the window would not fit the work area of its
// screen, so that its menu and title buttons never lie beyond the screen's
// edge, out of reach.
QSize MainWindowSizeFor(double width);
