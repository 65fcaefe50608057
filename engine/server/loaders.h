// The engine's readers and writers of personality and settings texts, shared
// by the interface members and the C exports.
//
// Texts handed in are CP-1252 as the host read them. Files the engine writes
// are written in text mode (every LF reaches the disk as CR LF, so a CR LF of
// the text is stored as CR CR LF) and always through an atomic save: a save
// that fails part-way leaves the old file whole.
#pragma once

#include <string>

#include "core/state.h"

namespace zuq {

// Ends every memory file the engine writes: CR LF CR LF, the keyword line
// "$MEMORY DISPATCH VERSION 3.07", CR LF CR LF CR LF.
extern const char kMemoryTrailer[];

// A file read line by line in text mode: a CR LF on disk is one line end (a
// CR before it stays in the line) and every line is taken followed by CR LF;
// a file that ends with a line end gives one more, empty line. A file that
// cannot be opened reads as empty.
//
// With `crCrLf` a CR CR LF on disk is one line end as well: that is how text
// mode stored the CR LF of a memory text, so the memory reads back as saved.
Text ReadFileLines(const std::string& path, bool crCrLf = false);

// g_memory := text, and the statement list is rebuilt from its lines.
void LoadMemory(const Text& text);
// g_matchWords := text, with runs of blank lines shortened.
void LoadDT2(const Text& text);
// g_memory := the statements before the trailer of a personality file text;
// without the trailer g_memory stays as it was.
void SplitPersonalityText(const Text& text);

// Reads the three personality files (memory with trailer, related words, word
// weights). An empty path is reported in a message box and ends the load.
// The related-words and word-weights texts replace the loaded ones.
void LoadVexaPersonality(const std::string& memoryPath, const std::string& relatedPath, const std::string& weightsPath);
// Writes g_memory with the trailer, g_matchWords and g_wordWeights. Stops at
// the first file that cannot be written; false then.
bool SaveVexaPersonality(const std::string& memoryPath, const std::string& relatedPath, const std::string& weightsPath);

// Tells the user, right after a save above returned false (errno still that
// of the failure), that `what` ("The personality") could not be saved, why,
// and that its files keep what they held.
void ReportSaveFailure(const char* what);
// Applies the engine's keys of a settings text; the first occurrence of a key
// counts.
void LoadVexaSettings(const Text& text);
// Writes the engine settings file; false when it cannot be written.
bool SaveVexaSettings(const std::string& path);
// Writes the diagnostic value dump; false when it cannot be written.
bool SaveEngineValues(const std::string& path);

// Fills trivial-word list `level` (1 to 3; other levels change nothing) from
// the text's CR LF lines, at most 200; later entries keep what they held.
void ParseTrivials(const Text& text, int level);
void LoadTrivials(const Text& text, int level);
// List `level` (1 to 3) as filled so far.
const TextList& TrivialWordList(int level);

}  // namespace zuq
