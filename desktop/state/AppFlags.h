// Program-wide flags of the application shell.
#pragma once

// The exit sequence is running: windows that hide instead of unloading
// unload only while it is set.
inline bool AppExiting = false;
// Set by a mouse press on the main window and by the exit sequence; the
// speech wait of the user's voice ends early on it.
inline bool UserBusy = false;
// Ticks of the exit timer (MainInterface.Timer9), from 0 at program start.
inline int ExitTicks = 0;
