// Preloaded into a test program (LD_PRELOAD), it makes the disk look full
// under one folder: with VEXA_FULL_DISK_UNDER set to a folder, a write or
// fsync of a file in it, or a rename onto a name in it, fails with ENOSPC as
// VEXA_FULL_DISK names ("write", "fsync" or "rename"; anything else fails
// nothing). Every other file, pipe and socket works as usual. The test sets
// and clears the two variables around each save.
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

bool Failing(const char* call) {
  const char* mode = getenv("VEXA_FULL_DISK");
  return mode && getenv("VEXA_FULL_DISK_UNDER") && strcmp(mode, call) == 0;
}

bool Under(const char* path) {
  const char* folder = getenv("VEXA_FULL_DISK_UNDER");
  const size_t n = strlen(folder);
  return strncmp(path, folder, n) == 0;
}

bool FdUnder(int fd) {
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = 0;
  return Under(path);
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (Failing("write") && FdUnder(fd)) {
    errno = ENOSPC;
    return -1;
  }
  return real(fd, buf, count);
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  if (Failing("fsync") && FdUnder(fd)) {
    errno = ENOSPC;
    return -1;
  }
  return real(fd);
}

int rename(const char* from, const char* to) noexcept {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  if (Failing("rename") && Under(to)) {
    errno = ENOSPC;
    return -1;
  }
  return real(from, to);
}

}  // extern "C"
