// Placing the main window's frame pictures for its current size, until skin
// files lay the window out: the menu, minimise and close pictures keep their
// distance from the top right corner, the chat panel sits centred at the
// bottom.
#pragma once

// Re-places the pictures and the chat panel of the main window for its size.
void ResetSkinForResize();
