#include "textfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace vexa {

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

std::string ReadWholeFileOr(const std::string& path, std::string_view fallback) {
  std::string out;
  if (!ReadWholeFile(path, out)) return std::string(fallback);
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ToTextMode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// The work file of a save of `path`, in the same folder. Its name holds
// nothing of the saved file's own name: the program lists its files by
// patterns such as "*.mem*" and "*.skn*", and a work file left by a save that
// was killed part-way must not turn up in such a list as a personality, a
// skin or a playlist. The leading dot keeps it out of the folder listings
// that leave hidden files out.
std::string TempNameFor(const std::string& path) {
  static thread_local std::mt19937 gen{std::random_device{}()};
  char name[64];
  // The process id keeps a forked copy, which shares the generator's state,
  // from drawing the same names, and tells the start of a later run whether
  // the save that left a work file is still under way.
  std::snprintf(name, sizeof name, ".vexa-save-%ld-%08x.tmp", static_cast<long>(::getpid()),
                static_cast<unsigned>(gen()));
  const std::size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

// Work files of saves in `folder` that were killed part-way: a save that
// breaks off leaves its work file, and each further crash would add one more.
// Only those untouched for an hour go; a save under way (of this or another
// copy of the program) keeps writing to its own.
constexpr std::string_view kWorkHead = ".vexa-save-", kWorkTail = ".tmp";

bool IsWorkFileName(std::string_view name) {
  return name.size() > kWorkHead.size() + kWorkTail.size() && name.substr(0, kWorkHead.size()) == kWorkHead &&
         name.substr(name.size() - kWorkTail.size()) == kWorkTail;
}

// True when the work file's name says which process made it and that
// process has ended. (A name of an older form says nothing.)
bool MadeByEndedProcess(std::string_view name) {
  const std::string_view middle = name.substr(kWorkHead.size(), name.size() - kWorkHead.size() - kWorkTail.size());
  const std::size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10) return false;
  long pid = 0;
  for (const char c : middle.substr(0, dash)) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveStaleWorkFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!IsWorkFileName(name)) continue;
    const std::string path = folder + std::string(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 3600) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

void RemoveEndedWorkFilesUnder(const std::string& folder, int depth) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> subFolders;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + std::string(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      subFolders.push_back(path);
    } else if (S_ISREG(st.st_mode) && IsWorkFileName(name) && (MadeByEndedProcess(name) || now - st.st_mtime > 3600)) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
  // Links to folders are not followed: what lies outside stays untouched.
  if (depth < 32)
    for (const std::string& sub : subFolders) RemoveEndedWorkFilesUnder(sub, depth + 1);
}

}  // namespace

bool AtomicSave(const std::string& path, std::string_view bytes, std::string* error) {
  // Keep the permissions of the file being replaced.
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;

  // A temporary file left by a save that was killed part-way holds its name:
  // another name is drawn, so such a leftover never blocks a save.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = TempNameFor(path);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Fail(error, "cannot create " + tmp);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = saved;
      return Fail(error, "cannot write " + tmp);
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  // The descriptor is closed whether or not the flush worked.
  const bool flushed = ::fsync(fd) == 0;
  int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (flushed) saved = errno;
  if (!flushed || !closed) {
    ::unlink(tmp.c_str());
    errno = saved;
    return Fail(error, "cannot flush " + tmp);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return Fail(error, "cannot replace " + path);
  }
  const std::size_t slash = path.rfind('/');
  RemoveStaleWorkFiles(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
  return true;
}

void RemoveWorkFilesOfEndedSaves(const std::string& folder) {
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  RemoveEndedWorkFilesUnder(root, 0);
}

bool AtomicSaveTextMode(const std::string& path, std::string_view text, std::string* error) {
  return AtomicSave(path, ToTextMode(text), error);
}

}  // namespace vexa
