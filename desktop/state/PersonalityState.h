// The personality in use.
#pragma once

#include <QString>

// The memory text as the program keeps and saves it (statements separated by
// a blank line).
inline QString MemoryText;
inline QString PersonalityName;
// The memory file of the personality in use when it is there but could not
// be read at start-up (empty otherwise): MemoryText then does not hold its
// memory, so no save of the personality writes over the file. A successful
// load of a personality clears it.
inline QString UnreadMemoryFile;
// 1 while the engine learns from the user's sentences, else 0.
inline int LearningOn = 0;
// The personality's word-frequency list (".wfq"): lines "#" word, a blank and
// its count, most frequent first.
inline QString WordFreqText;

// Every value above back at its start.
inline void ResetPersonalityState() {
  MemoryText = {};
  PersonalityName = {};
  UnreadMemoryFile = {};
  LearningOn = 0;
  WordFreqText = {};
}
