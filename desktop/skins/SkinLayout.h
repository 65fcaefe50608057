// Bringing the skin of the main window to the window's present size: the
// skin file of CurrentSkinName (Venus when it is gone) is read again, the
// title buttons placed for the size and the window's picture stretched to it
// and its outline cut again, untinted. A failing step ends it and goes to
// the caller.
#pragma once

#include <QSize>

void ResetSkinForResize();
