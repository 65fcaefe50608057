// Loading a personality's memory and side files into the engine.
#pragma once

#include <QString>

// The personality's related words (".dt2") and word weights (".dt3") as last
// read.
inline QString RelatedWordsText;
inline QString WordWeightsText;

// Prepares the memory text (a use counter " #[1]#" right after a line end is
// removed, three line ends in a row become two) and leaves it in MemoryText,
// shows its size in the options window, reads the related words
// ("Personalities\<name>.dt2", else "C:\<name>.dt2", else the message
// "Personaltie's DT2 File is missing!") and the word weights (".dt3"), and
// hands word weights, related words and memory to the engine, in that order.
// The sentence tables (".lg1" to ".lg3") are the sentence generator's and are
// not read here.
void LoadPersonalityFiles(QString& memory);
