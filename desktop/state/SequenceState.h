// The awareness sequence: a table of 20 steps, each naming an awareness
// profile, how many user messages it lasts and optionally a scene, and where
// the running sequence stands. One set per process, never saved: every run
// starts with the sequence off and the table empty.
#pragma once

#include <QString>
#include <QVariant>

#include <array>

struct SequenceEntry {
  QString Profile;  // empty: the entry holds no step
  // As the Sequencer set it: invalid (unset), an int, or a text (a loaded
  // number, or empty).
  QVariant Length;
  QString Scene;  // empty: the step keeps the scene
};

inline bool SequenceOn = false;
// True: reaching an entry without a profile starts over at step 1.
inline bool SequenceLoop = false;
// 1 to 20: an entry of the table; 0: a restart is pending; above 20: past
// the end.
inline int SequenceStep = 0;
inline int SequenceMessageCount = 0;
// The current step's length, copied from its entry when the step began.
inline QVariant SequenceStepLength;
// The current step names a scene that has not been loaded yet.
inline bool SequenceScenePending = false;
// Entries 1 to 20 at indices 0 to 19.
inline std::array<SequenceEntry, 20> SequenceSteps;

// Counts one user message of the running sequence and, when the current
// step is used up, begins the next one: its profile is loaded at once and
// its scene marked for loading after the reply.
void AdvanceSequence();

// A length as the stepping compares it: unset counts as 0, a number or the
// text of one rounds to the nearest whole number (halves to even); an empty
// text or one that is no number counts as 3, as the Sequencer's length boxes
// take such a text.
int SequenceLengthNumber(const QVariant& length);
// A length as a saved sequence writes it: a number in decimal, a text as it
// stands, unset as the empty text.
QString SequenceLengthText(const QVariant& length);

// Every value above back at its start.
inline void ResetSequenceState() {
  SequenceOn = false;
  SequenceLoop = false;
  SequenceStep = 0;
  SequenceMessageCount = 0;
  SequenceStepLength = {};
  SequenceScenePending = false;
  SequenceSteps = {};
}
