// The input boxes start no turn while the options window is shown.
#pragma once

class MainInterface;
class QPlainTextEdit;

// Called for an Enter released in `box`: while POptions is shown, tells the
// user once to close it, takes back the line break that Enter typed so the
// line stays as typed, and answers true. The other keys type on freely: a
// message box at every key took the next keys away from the line.
bool RefuseTurnWhileOptionsShown(QPlainTextEdit* box);
// The same for the main window's typed line.
bool RefuseTurnWhileOptionsShown(MainInterface& main);

// The reply (BotMessage) in the reply box of the chat panel on show, the
// detached chat window's or the main window's, said by the speaker whose
// turn it is (MainInterface.PublishOutMessage hands on to it).
void PublishOutMessage(MainInterface& main);
