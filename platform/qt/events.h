// Handling events from inside a handler, as the old toolkit's DoEvents did,
// and the host hooks that let the engine pump Qt events and show its boxes.
#pragma once

#include <functional>

namespace vexa::qt {

// Processes the pending Qt events (posted events, input, paint, timers).
void DoEvents();

// Waits `ms` milliseconds on the program's clock while handling events.
// Under a VirtualClock the wait advances virtual time instead (timers that
// fall due fire on the way), so tests never sleep.
void WaitWhileHandlingEvents(int ms);

// Handles events until `done` returns true or `timeoutMs` (negative: no
// limit) has passed on the program's clock; returns done()'s last answer.
// Under a VirtualClock each round advances the clock by `stepMs`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs, int stepMs = 10);

// Installs the engine's host hooks for this process: the message pump
// processes Qt events, and engine message boxes go through the dialog
// service (Dialogs()). Call once, on the UI thread, after QApplication exists.
// These two come with the dialogs (hosthooks.cpp, in vexaqt): code built
// without the widgets handles events but installs no hooks.
void InstallQtHostHooks();
// Removes both hooks again (the engine then prints its boxes to stderr).
void RemoveQtHostHooks();

}  // namespace vexa::qt
