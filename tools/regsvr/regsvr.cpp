// regsvr: registers or unregisters an in-process server library.
//
//   regsvr [-u] [-user] LIBRARY
//
// Without -user it calls the library's DllRegisterServer (or, with -u,
// DllUnregisterServer), which register machine-wide. With -user it calls
// DllInstall with the command line "user", which registers (or, with -u,
// unregisters) for the current user only.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/com/com.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: regsvr [-u] [-user] LIBRARY\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  bool user = false;
  const char* library = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-u" || arg == "/u")
      unregister = true;
    else if (arg == "-user" || arg == "/user")
      user = true;
    else if (!arg.empty() && arg[0] == '-')
      return Usage();
    else if (!library)
      library = argv[i];
    else
      return Usage();
  }
  if (!library) return Usage();

  // The library is named by the caller, so a path without a slash is taken
  // from the current folder rather than searched for on the loader's path.
  std::string path = library;
  if (path.find('/') == std::string::npos) path = "./" + path;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "regsvr: cannot load %s: %s\n", library, ::dlerror());
    return 1;
  }

  HRESULT hr = E_FAIL;
  const char* entry = nullptr;
  if (user) {
    entry = "DllInstall";
    auto fn = reinterpret_cast<DllInstallFn>(::dlsym(handle, entry));
    if (fn) hr = fn(unregister ? 0 : 1, u"user");
  } else {
    entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, entry));
    if (fn) hr = fn();
  }
  if (!::dlsym(handle, entry)) {
    std::fprintf(stderr, "regsvr: %s has no %s\n", library, entry);
    return 1;
  }
  if (FAILED(hr)) {
    std::fprintf(stderr, "regsvr: %s in %s failed: 0x%08X\n", entry, library, static_cast<unsigned>(hr));
    return 1;
  }
  std::printf("%s in %s succeeded.\n", entry, library);
  return 0;
}
