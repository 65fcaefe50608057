// Loading a personality's memory and side files into the program and the
// engine. A personality is the family of files "Personalities\<name>.<ext>"
// under AppPath: the memory (".mem"), related words (".dt2"), word weights
// (".dt3"), the sentence tables (".lg1" to ".lg3") and the side files of the
// sentence generator and the interest remarks.
#pragma once

#include <QString>

// The personality's related words (".dt2"): read at load, changed by
// learning and the related-words editor, replaced by the engine's own text
// when the personality is saved.
inline QString RelatedWordsText;
// The word weights (".dt3") as last read; a personality without the file
// keeps the previous one's.
inline QString WordWeightsText;
// The three sentence tables (".lg1" to ".lg3"), "" when the file is missing.
inline QString NLGTable1Text;
inline QString NLGTable2Text;
inline QString NLGTable3Text;

// The folder of the personality files: AppPath + "Personalities\".
QString PersonalitiesFolder();
// PersonalitiesFolder() + PersonalityName + extension (".mem", ".dt2" ...).
QString PersonalityFile(const QString& extension);

// Loads the personality named by PersonalityName from its raw memory text
// (which the caller has read), in this order: line-end repairs of `memory`
// (a use counter " #[1]#" right after a line end goes, a run of three line
// ends becomes two), its size in the options window, the related words
// (".dt2", else "C:\<name>.dt2", else the message "Personaltie's DT2 File is
// missing!" and the previous ones stay), the word weights (a missing ".dt3"
// keeps the previous ones), the sentence tables, the related words to the
// engine, the trailer line cut out, the memory to the engine and finally
// MemoryText tidied to end in one blank line. The side files are all read
// first: when one exists but cannot be read, a message names it and nothing
// at all changes (false); the caller then puts PersonalityName back.
bool LoadPersonalityFiles(QString& memory);
