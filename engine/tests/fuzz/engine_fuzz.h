// Shared set-up of the engine's fuzz harnesses: the engine's state at its
// start values, message boxes answered (and forgotten) at once, and a work
// folder of the harness's own for the readers that take a path.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/hooks.h"
#include "base/textfile.h"
#include "core/state.h"

namespace zuq::fuzzing {

inline const std::string& WorkFolder() {
  // Never destroyed: the clean-up at exit still needs it.
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    vexa::SetMessageBoxPresenter([](const std::string&, const std::string&, int) { return vexa::kIdOk; });
    std::atexit([] { std::filesystem::remove_all(WorkFolder()); });
    return new std::string(pattern);
  }();
  return *folder;
}

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Writes the bytes as the file `name` of the work folder; its path.
// (A plain write: a flush to the disk each time would slow the fuzzing.)
inline std::string WriteWorkFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = WorkFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) abort();
  return path;
}

// A message that meets most of the engine's lookups: words of several kinds,
// a stem or two, an apostrophe and a question.
inline constexpr char kMessage[] = "Do you like the running dogs' ice cream, or cats that jumped?";

}  // namespace zuq::fuzzing
