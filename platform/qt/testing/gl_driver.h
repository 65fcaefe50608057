// Include in a test program that draws with OpenGL under Xvfb: keeps Mesa's
// software driver loaded to the end of the process, so that the caches it
// keeps are reported under its own name (and suppressed as a system
// library's) instead of as leaks of an unloaded module.
#pragma once

#include <dlfcn.h>

namespace vexa::qt::testing_support {

inline const bool kGLDriverKept = [] {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"})
    if (dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) return true;
  return false;
}();

}  // namespace vexa::qt::testing_support
