#include "base/registry/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "base/textfile.h"

namespace vexa::registry {
namespace {

// --- Hive file format ---------------------------------------------------
// A text in the spirit of a .reg export, one LF-ended line each:
//   VexaDesk Registry Hive 1
//   [Software\Classes\CLSID\{...}]
//   @="default value"
//   "Name"="text with \\ \" \n \r escaped"
//   "Count"=dword:0000002a
// Every key has its own section, also when it holds no values, so that empty
// keys (and the parents of deeper keys) survive a round trip.
constexpr std::string_view kHeader = "VexaDesk Registry Hive 1";

struct Value {
  std::string name;
  bool isDword = false;
  std::string text;
  std::uint32_t dword = 0;
};

struct Key {
  std::string path;  // as created, parts joined by "\"
  std::vector<Value> values;
};

std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Windows' own limits: a key's name is at most 255 characters and a tree at
// most 512 levels deep. Every level of a key is a key of its own, each
// holding its whole path, so without the bound one long line of a hive
// would take memory by the square of its length.
constexpr std::size_t kMaxKeyPart = 255;
constexpr std::size_t kMaxKeyDepth = 512;

// "a\\b\c\" -> "a\b\c". nullopt for names the file format cannot hold and
// for names beyond Windows' limits.
std::optional<std::string> NormalizeKey(std::string_view key) {
  std::string out;
  std::size_t depth = 0;
  std::size_t i = 0;
  while (i <= key.size()) {
    std::size_t j = key.find('\\', i);
    if (j == std::string_view::npos) j = key.size();
    std::string_view part = key.substr(i, j - i);
    if (!part.empty()) {
      if (part.size() > kMaxKeyPart || ++depth > kMaxKeyDepth) return std::nullopt;
      for (char c : part)
        if (c == '\n' || c == '\r' || c == '\0') return std::nullopt;
      if (!out.empty()) out += '\\';
      out += part;
    }
    i = j + 1;
  }
  return out;
}

class Hive {
 public:
  const Key* Find(std::string_view path) const {
    auto it = index_.find(Fold(path));
    return it == index_.end() ? nullptr : &keys_[it->second];
  }
  Key* Find(std::string_view path) {
    auto it = index_.find(Fold(path));
    return it == index_.end() ? nullptr : &keys_[it->second];
  }
  // Creates the key and every missing parent, parents first. Returns the key.
  Key& Create(const std::string& path) {
    if (Key* k = Find(path)) return *k;
    std::size_t from = 0;
    while (true) {
      const std::size_t slash = path.find('\\', from);
      const std::string part = path.substr(0, slash);
      std::string folded = Fold(part);
      if (index_.find(folded) == index_.end()) {
        index_.emplace(std::move(folded), keys_.size());
        keys_.push_back(Key{part, {}});
      }
      if (slash == std::string::npos) return keys_[index_.at(Fold(path))];
      from = slash + 1;
    }
  }
  // Removes the key and everything under it. True when something went.
  bool Remove(const std::string& path) {
    const std::string folded = Fold(path);
    const std::string prefix = folded + "\\";
    const std::size_t before = keys_.size();
    std::vector<Key> kept;
    kept.reserve(keys_.size());
    for (Key& k : keys_) {
      const std::string f = Fold(k.path);
      if (f == folded || f.compare(0, prefix.size(), prefix) == 0) continue;
      kept.push_back(std::move(k));
    }
    keys_ = std::move(kept);
    Reindex();
    return keys_.size() != before;
  }
  std::vector<std::string> Children(std::string_view path) const {
    std::vector<std::string> out;
    const std::string prefix = path.empty() ? std::string() : Fold(path) + "\\";
    for (const Key& k : keys_) {
      const std::string f = Fold(k.path);
      if (f.size() <= prefix.size() || f.compare(0, prefix.size(), prefix) != 0) continue;
      if (f.find('\\', prefix.size()) != std::string::npos) continue;
      out.push_back(k.path.substr(prefix.size()));
    }
    return out;
  }

  std::string Serialize() const;
  static Hive Parse(std::string_view text);

 private:
  void Reindex() {
    index_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) index_[Fold(keys_[i].path)] = i;
  }
  std::vector<Key> keys_;
  std::unordered_map<std::string, std::size_t> index_;
};

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  out += '"';
}

// Reads a quoted string starting at s[pos] == '"'; pos ends after the closing
// quote. False when the string is not closed.
bool ReadQuoted(std::string_view s, std::size_t& pos, std::string& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  ++pos;
  out.clear();
  while (pos < s.size()) {
    const char c = s[pos++];
    if (c == '"') return true;
    if (c == '\\' && pos < s.size()) {
      const char e = s[pos++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        default: out += e;
      }
    } else {
      out += c;
    }
  }
  return false;
}

std::string Hive::Serialize() const {
  std::string out(kHeader);
  out += '\n';
  for (const Key& k : keys_) {
    out += "\n[" + k.path + "]\n";
    for (const Value& v : k.values) {
      if (v.name.empty())
        out += '@';
      else
        AppendQuoted(out, v.name);
      out += '=';
      if (v.isDword) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", v.dword);
        out += buf;
      } else {
        AppendQuoted(out, v.text);
      }
      out += '\n';
    }
  }
  return out;
}

Hive Hive::Parse(std::string_view text) {
  Hive h;
  Key* current = nullptr;
  std::size_t currentIndex = 0;
  // "<key index>\<folded value name>" -> the value's place in its key.
  std::unordered_map<std::string, std::size_t> seen;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      auto path = NormalizeKey(line.substr(1, line.size() - 2));
      current = path ? &h.Create(*path) : nullptr;
      if (current) currentIndex = static_cast<std::size_t>(current - h.keys_.data());
      continue;
    }
    if (!current) continue;
    Value v;
    std::size_t pos = 0;
    if (line.front() == '@') {
      pos = 1;
    } else if (!ReadQuoted(line, pos, v.name)) {
      continue;
    }
    if (pos >= line.size() || line[pos] != '=') continue;
    ++pos;
    std::string_view rest = line.substr(pos);
    if (rest.substr(0, 6) == "dword:") {
      char* endp = nullptr;
      const std::string digits(rest.substr(6));
      const unsigned long n = std::strtoul(digits.c_str(), &endp, 16);
      if (digits.empty() || *endp != '\0') continue;
      v.isDword = true;
      v.dword = static_cast<std::uint32_t>(n);
    } else if (!ReadQuoted(line, pos, v.text)) {
      continue;
    }
    // A name written twice keeps the later value. Names are looked up by
    // their key and folded name, so a key of many values reads in one pass.
    std::string slot = std::to_string(currentIndex) + '\\' + Fold(v.name);
    if (auto it = seen.find(slot); it != seen.end()) {
      current->values[it->second] = std::move(v);
    } else {
      seen.emplace(std::move(slot), current->values.size());
      current->values.push_back(std::move(v));
    }
  }
  return h;
}

// --- Files and locking ----------------------------------------------------
enum class HiveId { User, Machine };

std::string HivePath(HiveId id) {
  return HiveDirectory() + (id == HiveId::User ? "/HKEY_CURRENT_USER.hive" : "/HKEY_LOCAL_MACHINE.hive");
}

bool MakeDirs(const std::string& dir) {
  std::string partial;
  std::size_t i = 0;
  while (i <= dir.size()) {
    std::size_t j = dir.find('/', i);
    if (j == std::string::npos) j = dir.size();
    partial = dir.substr(0, j);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    i = j + 1;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Hive LoadHive(HiveId id) {
  std::string text;
  if (!ReadWholeFile(HivePath(id), text)) return Hive{};
  return Hive::Parse(text);
}

// Writers of one process queue on the mutex, writers of different processes
// on the lock file. The lock file is separate from the hives because a save
// replaces a hive's file, and with it any lock held on the old one.
std::mutex g_writeMutex;

class FileLock {
 public:
  FileLock() {
    const std::string dir = HiveDirectory();
    if (!MakeDirs(dir)) return;
    fd_ = ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Loads the hive under the write lock, lets `change` edit it and saves it when
// `change` says it changed something.
template <typename F>
bool Mutate(HiveId id, F change) {
  std::lock_guard<std::mutex> guard(g_writeMutex);
  FileLock lock;
  if (!lock.ok()) return false;
  Hive hive = LoadHive(id);
  if (!change(hive)) return true;
  return AtomicSave(HivePath(id), hive.Serialize());
}

// Where a root's key lives: a hive and the path inside it.
struct Place {
  HiveId hive;
  std::string path;
};

std::string Join(std::string_view base, const std::string& key) {
  if (key.empty()) return std::string(base);
  return std::string(base) + "\\" + key;
}

constexpr std::string_view kClasses = "Software\\Classes";

// The places to read, in order of precedence.
std::vector<Place> ReadPlaces(Root root, const std::string& key) {
  switch (root) {
    case Root::CurrentUser: return {{HiveId::User, key}};
    case Root::LocalMachine: return {{HiveId::Machine, key}};
    case Root::ClassesRoot: break;
  }
  return {{HiveId::User, Join(kClasses, key)}, {HiveId::Machine, Join(kClasses, key)}};
}

Place WritePlace(Root root, const std::string& key) {
  switch (root) {
    case Root::CurrentUser: return {HiveId::User, key};
    case Root::LocalMachine: return {HiveId::Machine, key};
    case Root::ClassesRoot: break;
  }
  return {HiveId::Machine, Join(kClasses, key)};
}

const Value* FindValue(const Key& k, std::string_view name) {
  for (const Value& v : k.values)
    if (EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

template <typename F>
auto ReadFirst(Root root, std::string_view key, std::string_view name, F pick) -> decltype(pick(Value{})) {
  auto path = NormalizeKey(key);
  if (!path) return std::nullopt;
  for (const Place& place : ReadPlaces(root, *path)) {
    Hive hive = LoadHive(place.hive);
    if (const Key* k = hive.Find(place.path))
      if (const Value* v = FindValue(*k, name)) return pick(*v);
  }
  return std::nullopt;
}

bool WriteValue(Root root, std::string_view key, Value value) {
  auto path = NormalizeKey(key);
  if (!path) return false;
  const Place place = WritePlace(root, *path);
  return Mutate(place.hive, [&](Hive& hive) {
    Key& k = hive.Create(place.path);
    for (Value& old : k.values)
      if (EqualNoCase(old.name, value.name)) {
        value.name = old.name;  // keep the case it was created with
        old = value;
        return true;
      }
    k.values.push_back(value);
    return true;
  });
}

}  // namespace

std::string HiveDirectory() {
  if (const char* dir = std::getenv("VEXA_REGISTRY_DIR"); dir && *dir) return dir;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = ".config";
  }
  return base + "/VexaDesk/registry";
}

std::optional<std::string> ReadString(Root root, std::string_view key, std::string_view name) {
  return ReadFirst(root, key, name, [](const Value& v) -> std::optional<std::string> {
    if (v.isDword) return std::nullopt;
    return v.text;
  });
}

std::optional<std::uint32_t> ReadDword(Root root, std::string_view key, std::string_view name) {
  return ReadFirst(root, key, name, [](const Value& v) -> std::optional<std::uint32_t> {
    if (!v.isDword) return std::nullopt;
    return v.dword;
  });
}

bool WriteString(Root root, std::string_view key, std::string_view name, std::string_view value) {
  Value v;
  v.name = std::string(name);
  v.text = std::string(value);
  return WriteValue(root, key, std::move(v));
}

bool WriteDword(Root root, std::string_view key, std::string_view name, std::uint32_t value) {
  Value v;
  v.name = std::string(name);
  v.isDword = true;
  v.dword = value;
  return WriteValue(root, key, std::move(v));
}

bool CreateKey(Root root, std::string_view key) {
  auto path = NormalizeKey(key);
  if (!path) return false;
  const Place place = WritePlace(root, *path);
  return Mutate(place.hive, [&](Hive& hive) {
    if (hive.Find(place.path)) return false;
    hive.Create(place.path);
    return true;
  });
}

bool KeyExists(Root root, std::string_view key) {
  auto path = NormalizeKey(key);
  if (!path) return false;
  for (const Place& place : ReadPlaces(root, *path)) {
    Hive hive = LoadHive(place.hive);
    if (hive.Find(place.path)) return true;
  }
  return false;
}

std::vector<std::string> SubKeyNames(Root root, std::string_view key) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;  // folded names: the first hive's spelling counts
  auto path = NormalizeKey(key);
  if (!path) return out;
  for (const Place& place : ReadPlaces(root, *path)) {
    Hive hive = LoadHive(place.hive);
    if (!hive.Find(place.path) && !place.path.empty()) continue;
    for (std::string& child : hive.Children(place.path))
      if (seen.insert(Fold(child)).second) out.push_back(std::move(child));
  }
  return out;
}

std::vector<std::string> ValueNames(Root root, std::string_view key) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;  // folded names: the first hive's spelling counts
  auto path = NormalizeKey(key);
  if (!path) return out;
  for (const Place& place : ReadPlaces(root, *path)) {
    Hive hive = LoadHive(place.hive);
    const Key* k = hive.Find(place.path);
    if (!k) continue;
    for (const Value& v : k->values)
      if (seen.insert(Fold(v.name)).second) out.push_back(v.name);
  }
  return out;
}

bool DeleteValue(Root root, std::string_view key, std::string_view name) {
  auto path = NormalizeKey(key);
  if (!path) return true;
  const Place place = WritePlace(root, *path);
  return Mutate(place.hive, [&](Hive& hive) {
    Key* k = hive.Find(place.path);
    if (!k) return false;
    for (auto it = k->values.begin(); it != k->values.end(); ++it)
      if (EqualNoCase(it->name, name)) {
        k->values.erase(it);
        return true;
      }
    return false;
  });
}

bool DeleteKey(Root root, std::string_view key) {
  auto path = NormalizeKey(key);
  if (!path) return true;
  // The root of a hive, or the classes root itself, is never deleted whole.
  if (path->empty()) return false;
  const Place place = WritePlace(root, *path);
  return Mutate(place.hive, [&](Hive& hive) { return hive.Remove(place.path); });
}

}  // namespace vexa::registry
