// A registry hive file read by the store's readers, then changed and saved
// (which reads it again under the write lock).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/registry/registry.h"

namespace {

// Makes the folder on the first call and points the registry at it, so it has to be called before
// any registry function. The string is deliberately left allocated: the exit handler calls
// Folder() again and still needs it then.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    setenv("VEXA_REGISTRY_DIR", pattern.c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return new std::string(pattern);
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexa::registry;
  {
    // The enclosing block closes the stream, so the whole input is on disk before the readers open
    // the file.
    std::ofstream out(Folder() + "/HKEY_CURRENT_USER.hive", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (const char* key : {"", "Software", "Software\\Classes", "Software\\VexaDesk\\Settings"}) {
    KeyExists(Root::CurrentUser, key);
    SubKeyNames(Root::CurrentUser, key);
    ValueNames(Root::ClassesRoot, key);
    ReadString(Root::CurrentUser, key, "Name");
    ReadDword(Root::CurrentUser, key, "Count");
  }
  // The changes come after the reads because saving replaces the input in the hive file.
  WriteString(Root::CurrentUser, "Software\\VexaDesk\\Settings", "Name", "value");
  DeleteKey(Root::CurrentUser, "Software\\Classes");
  return 0;
}
