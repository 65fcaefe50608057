// The main window's speech objects: the newer interface's voice object
// (MainInterface.Voice), the older interface's speech control
// (MainInterface.DirectSS1) and its text-to-speech object (MainInterface.TTS,
// never asked to speak), all over the speech layer of platform/qt.
#pragma once

#include "qt/speech.h"

class MainInterface;

// Connects the voice's and the control's events to the main window's
// lip-sync handlers, the face's timers (blinks, brows, smile) to their
// ticks and the idle scheduler to MainInterface.Timer1; the window's load calls it once the objects exist.
void ConnectSpeech(MainInterface& main);

// The reply spoken, and the user's line spoken by her avatar
// (MainInterface.SpeakOutMessage and SpeakInMessageUser hand on to them).
void SpeakOutMessage(MainInterface& main);
void SpeakInMessageUser(MainInterface& main);
// The voices chosen at the first run, and the older control set to the
// companion's mode when it speaks for her (MainInterface.SpeakLoad hands on
// to it).
void SpeakLoad(MainInterface& main);
