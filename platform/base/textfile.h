// Whole-file reading and writing that keeps every byte (CR LF stays CR LF),
// the engine's text-mode emulation, and the one atomic save every saver uses.
#pragma once

#include <string>
#include <string_view>

namespace vexa {

// Reads the whole file into `out`. False (and `out` empty) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);
// The file's bytes, or an empty text when it cannot be read.
std::string ReadWholeFileOr(const std::string& path, std::string_view fallback = {});
bool FileExists(const std::string& path);

// What a text-mode write puts on disk: every LF becomes CR LF (so CR LF
// becomes CR CR LF).
std::string ToTextMode(std::string_view text);

// Writes `bytes` as the new content of `path`: a temporary file in the same
// folder is written, flushed and renamed over the old one, so a failure at any
// point leaves the old file whole. Returns false on failure and, when `error`
// is given, says why. A save that succeeds removes the work files in its
// folder that saves killed part-way left there over an hour ago.
bool AtomicSave(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Removes, in `folder` and the folders under it, the work files that saves
// killed part-way left there: those of a process that has ended at once,
// any over an hour old; a save still under way keeps its own. The program
// calls it on its data folder as it starts.
void RemoveWorkFilesOfEndedSaves(const std::string& folder);

// AtomicSave of ToTextMode(text).
bool AtomicSaveTextMode(const std::string& path, std::string_view text, std::string* error = nullptr);

}  // namespace vexa
