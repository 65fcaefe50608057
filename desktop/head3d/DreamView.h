// The dream view's walk through the memory: paragraph after paragraph is
// taught to the engine's word-association chatter, and every 25th tick of
// MainInterface.DreamlandTimer a chatter line, cleaned into a sentence,
// becomes the dream text drawn in the dream window.
#pragma once

#include <QString>

class MainInterface;

// Ticks since the last chatter line was taken out.
inline int DreamTickCount = 0;

// The paragraph after the one holding MemoryCursor (the empty text when
// there is none or the cursor is 1 or less); the cursor moves to its first
// character.
QString NextDreamParagraph();
// The paragraph holding `position` (1-based); `position` and MemoryCursor
// move to its first character. The empty text, with nothing moved, when no
// paragraph separator (CR LF CR LF) follows the position.
QString ReadDreamParagraph(double& position);
// Points the dream view at the latest reply while it is shown and idle.
void UpdateDreamCursor();
// One tick of the walk (MainInterface.DreamlandTimer_Timer hands on to it):
// a paragraph taught to the chatter, every 25th a line taken out, kept in
// the main window's scratch box and drawn.
void DreamWalkTick(MainInterface& main);
