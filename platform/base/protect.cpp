/*
 * Encrypts short texts under a key kept in a per-user file and returns them as a prefix plus
 * base64. Both directions load the key through LoadKey, which creates it on first use, and wipe
 * their copy after use. Decryption also authenticates, so altered text or a different key gives
 * false rather than garbage.
 */
#include "protect.h"

#include "textfile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace vexa {
namespace {

constexpr std::string_view kPrefix = "VXP1:";

bool SodiumReady() {
  // The static runs sodium_init once; it returns 1 when already initialised, which also counts as
  // success.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

std::string ConfigHome() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config";
  return ".";
}

bool ReadKey(const std::string& path, unsigned char key[crypto_secretbox_KEYBYTES]) {
  std::string bytes;
  // A file of any other length is no key; `key` is then left unwritten.
  if (!ReadWholeFile(path, bytes) || bytes.size() != crypto_secretbox_KEYBYTES) return false;
  std::copy(bytes.begin(), bytes.end(), key);
  // Wipes the heap copy, which would otherwise linger in freed memory.
  sodium_memzero(bytes.data(), bytes.size());
  return true;
}

// Reads the user's key, creating it the first time. A new key is written
// whole to a private temporary file first and only then put in place, so no
// process ever reads a key file that is half written; one that is there but
// holds no key (a write cut short) can open nothing and is replaced.
bool LoadKey(unsigned char key[crypto_secretbox_KEYBYTES]) {
  static std::mutex m;
  std::lock_guard lock(m);
  const std::string path = UserKeyPath();
  if (ReadKey(path, key)) return true;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  crypto_secretbox_keygen(key);

  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return false;
  // The data must reach the disk before the file gets its final name, or a crash could leave that
  // name on an incomplete key.
  const bool written = ::write(fd, key, crypto_secretbox_KEYBYTES) == static_cast<ssize_t>(crypto_secretbox_KEYBYTES) &&
                       ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  bool ok = false;
  if (written && closed) {
    // link fails if the path already exists, so a key that another process has just stored is not
    // overwritten.
    if (::link(tmp.c_str(), path.c_str()) == 0) {
      ok = true;
    } else if (ReadKey(path, key)) {
      ok = true;  // another process put its key in place first: use theirs
    } else {
      // The path is taken but holds no usable key, so rename replaces it in one step.
      ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    }
  }
  ::unlink(tmp.c_str());
  if (!ok) sodium_memzero(key, crypto_secretbox_KEYBYTES);
  return ok;
}

}  // namespace

std::string UserKeyPath() {
  if (const char* p = std::getenv("VEXA_USERKEY_FILE"); p && *p) return p;
  return ConfigHome() + "/VexaDesk/userkey";
}

bool ProtectForUser(std::string_view plain, std::string& protectedText) {
  unsigned char key[crypto_secretbox_KEYBYTES];
  if (!SodiumReady() || !LoadKey(key)) return false;
  // Layout: nonce, then authentication tag, then ciphertext as long as the plain text. The nonce
  // is not secret and travels along because decryption needs it.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = box.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, key);
  sodium_memzero(key, sizeof key);
  std::string b64(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(b64.data(), b64.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts a terminating zero, which is cut off here.
  b64.resize(std::char_traits<char>::length(b64.c_str()));
  protectedText = std::string(kPrefix) + b64;
  return true;
}

bool UnprotectForUser(std::string_view protectedText, std::string& plain) {
  if (protectedText.substr(0, kPrefix.size()) != kPrefix || !SodiumReady()) return false;
  const std::string_view b64 = protectedText.substr(kPrefix.size());
  if (b64.empty()) return false;
  // Base64 decodes to fewer bytes than it has characters, so this size is enough.
  std::vector<unsigned char> box(b64.size());
  std::size_t len = 0;
  // With no end pointer given, characters left undecoded count as failure. The length test keeps
  // the subtractions below from wrapping; exactly nonce plus tag is an empty text.
  if (sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return false;
  unsigned char key[crypto_secretbox_KEYBYTES];
  if (!LoadKey(key)) return false;
  std::string out(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const bool ok =
      crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                 len - crypto_secretbox_NONCEBYTES, box.data(), key) == 0;
  sodium_memzero(key, sizeof key);
  // `plain` keeps its old value on every failure.
  if (!ok) return false;
  plain = std::move(out);
  return true;
}

}  // namespace vexa
