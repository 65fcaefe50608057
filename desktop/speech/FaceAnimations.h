// The companion's face between and during lines, one tick each: her blink
// (also the 3D head's eyelids), the user avatar's blink, her brows raised
// and lowered at random, and her smile opened and closed at random. Each
// animation steps its frames into its overlay and switches its own timer
// off at its stop frame; the blink and brow frames are published for the
// desktop renderer.
#pragma once

class MainInterface;

void CompanionBlinkTick(MainInterface& main);  // MainInterface.Timer2, 80 ms
void UserBlinkTick(MainInterface& main);       // MainInterface.Timer4, 80 ms
void BrowTriggerTick(MainInterface& main);     // MainInterface.BrowTimer2, 1 s
void BrowTick(MainInterface& main);            // MainInterface.BrowTimer1, 80 ms
void SmileTriggerTick(MainInterface& main);    // MainInterface.SmileTimer2, 250 ms
void SmileTick(MainInterface& main);           // MainInterface.SmileTimer1, 50 ms

// Connects the six timers to their ticks; once per window.
void ConnectFaceAnimations(MainInterface& main);
