// The companion's first words after start-up: the main window's focus timer
// (MainInterface.Timer11, 100 ms) keeps the input box focused and, on its
// fifth tick while the window is visible, publishes and speaks the first
// greeting, sets AppReady and stops.
#pragma once

#include <QString>

class MainInterface;

// The reply a responder has prepared, the last reply shown, and whether the
// companion has greeted the user in this turn.
inline QString PendingReply;
inline QString PreviousBotMessage;
inline bool GreetedFlag = false;
// Visible ticks of the focus timer so far.
inline int SetFocusTimer1 = 0;

// Connects the handler to MainInterface.Timer11 (once per window).
void ConnectFirstGreeting(MainInterface& main);
// One tick of MainInterface.Timer11.
void FirstGreetingTick();
