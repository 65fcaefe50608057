// The companion's first words after start-up: the main window's focus timer
// (MainInterface.Timer11, 100 ms) keeps the input box focused and, on its
// fifth tick while the window is visible, publishes and speaks the first
// greeting, sets AppReady and stops.
#pragma once

#include <QString>

#include "state/ConversationState.h"

class MainInterface;

// Connects the handler to MainInterface.Timer11 (once per window).
void ConnectFirstGreeting(MainInterface& main);
// One tick of MainInterface.Timer11.
void FirstGreetingTick();
