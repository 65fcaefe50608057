// The scene's frame animations and the timers of its sounds, one tick each:
// the misc animation (with its extra animation slipped in at its start or
// end) and its pause, the main animation and its pause, the trigger
// animation towards the alternate picture and back, the poll after a sound
// channel plays, and the delayed repeat of scene sound 1.
//
// Each player shows an entry of its list drawn over the list's keyed entry
// 1; an entry the list lacks (frame files that could not be loaded) leaves
// the box as it was and the counting goes on.
#pragma once

class MainInterface;

void MiscAnimationTick(MainInterface& main);     // MainInterface.Timer5
void MiscPauseTick(MainInterface& main);         // MainInterface.Timer6
void MainAnimationTick(MainInterface& main);     // MainInterface.Timer7
void MainPauseTick(MainInterface& main);         // MainInterface.Timer10
void TriggerAnimationTick(MainInterface& main);  // MainInterface.Timer13
void SoundChannelPollTick(MainInterface& main);  // MainInterface.Timer14
void SceneSoundRepeatTick(MainInterface& main);  // MainInterface.Timer15

// Connects the seven timers of the window to their ticks, and the news
// picture's mouse events to its dragging; once per window.
void ConnectSceneAnimations(MainInterface& main);
