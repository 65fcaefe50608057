#include "server/fotolia.h"

#include <curl/curl.h>

#include <mutex>
#include <system_error>
#include <thread>

#include "base/cp1252.h"
#include "base/hooks.h"
#include "base/textfile.h"
#include "core/helpers.h"
#include "server/loaders.h"

namespace zuq {
namespace {

std::mutex g_fetchTextMutex;

// What a remote page may make the fetch download is bounded in kind, size
// and time: http and https only, a page of at most 4 MiB and a picture of at
// most 16 MiB, each within 30 seconds.
constexpr curl_off_t kPageLimit = 4 << 20;
constexpr curl_off_t kPictureLimit = 16 << 20;
constexpr long kConnectSeconds = 10;
constexpr long kTransferSeconds = 30;
constexpr std::size_t kMaxCandidates = 101;

struct Sink {
  std::string* body;
  std::size_t limit;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (sink->body->size() + n > sink->limit) return 0;  // aborts the transfer
  sink->body->append(data, n);
  return n;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The resource at an http or https address, redirects followed within those
// schemes. False on any failure, an HTTP error status included.
bool Download(const std::string& url, curl_off_t limit, std::string& body) {
  body.clear();
  InitCurlOnce();
  CURL* h = curl_easy_init();
  if (!h) return false;
  Sink sink{&body, static_cast<std::size_t>(limit)};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, kTransferSeconds);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, limit);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(h);
  curl_easy_cleanup(h);
  if (rc != CURLE_OK) body.clear();
  return rc == CURLE_OK;
}

bool IsJpeg(const std::string& bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// The work folder as a path of this system: the host's folder text with "\"
// read as "/", to which the file names are joined unchanged.
std::string WorkFile(const Text& folder, const char* name) {
  std::string path = vexa::Cp1252ToUtf8(folder);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path + "Data/" + name;
}

// The absolute http or https address an address on the page stands for;
// empty for any other scheme or an address that does not parse.
Text ResolveWebAddress(const Text& address, const std::string& pageUrl) {
  CURLU* u = curl_url();
  if (!u) return {};
  Text out;
  curl_url_set(u, CURLUPART_URL, pageUrl.c_str(), 0);  // the base, when it parses
  if (curl_url_set(u, CURLUPART_URL, address.c_str(), CURLU_URLENCODE) == CURLUE_OK) {
    char* scheme = nullptr;
    char* full = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        (std::string_view(scheme) == "http" || std::string_view(scheme) == "https") &&
        curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK)
      out = full;
    curl_free(scheme);
    curl_free(full);
  }
  curl_url_cleanup(u);
  return out;
}

}  // namespace

Text ReadFetchText(const Text& variable) {
  std::lock_guard<std::mutex> lock(g_fetchTextMutex);
  return variable;
}

void WriteFetchText(Text& variable, Text value) {
  std::lock_guard<std::mutex> lock(g_fetchTextMutex);
  variable = std::move(value);
}

TextList CollectPictureCandidates(const Text& page, const Text& pageUrl) {
  TextList candidates;
  const std::string base = vexa::Cp1252ToUtf8(pageUrl);
  std::size_t from = 0;
  while (candidates.size() < kMaxCandidates) {
    const std::size_t at = page.find("img src=", from);
    if (at == Text::npos) break;
    // The address starts after the character that follows "img src=", the
    // opening quote as a rule, and ends before the next double quote.
    const std::size_t start = at + 9;
    if (start > page.size()) break;
    from = start + 1;
    const std::size_t end = page.find('"', start);
    if (end == Text::npos) continue;
    const Text address = page.substr(start, end - start);
    if (address.size() < 4 || address.compare(address.size() - 4, 4, ".jpg") != 0) continue;
    Text resolved = ResolveWebAddress(address, base);
    if (!resolved.empty()) candidates.push_back(std::move(resolved));
  }
  return candidates;
}

void FotoliaFetchThread() {
  g_fotoliaDone = false;
  const Text folder = ReadFetchText(g_applicationPath);
  const Text url = ReadFetchText(g_fotoliaUrl);
  const std::string pageFile = WorkFile(folder, "fotoliatemp.htm");
  const std::string pictureFile = WorkFile(folder, "fotoliatemp.jpg");

  // Only this fetch's page may name the picture: when the page cannot be
  // fetched or its work file not written, the page file still holds an
  // earlier fetch's page, and the fetch ends without a picture.
  std::string body;
  TextList candidates;
  std::string error;
  if (!Download(vexa::Cp1252ToUtf8(url), kPageLimit, body)) {
    vexa::LogWarning("zuqai.fotolia", "the picture page could not be fetched");
  } else if (!vexa::AtomicSave(pageFile, body, &error)) {
    vexa::LogWarning("zuqai.fotolia", "the picture page could not be saved: " + error);
  } else {
    candidates = CollectPictureCandidates(ReadFileLines(pageFile), url);
  }

  // Every fetch ends with the flag raised; the address is empty when no
  // picture was found or the chosen one is not a JPEG that could be saved.
  Text chosen;
  if (!candidates.empty()) {
    const auto i = static_cast<std::size_t>(RoundHalfAway(RandomFraction() * (candidates.size() - 1)));
    std::string picture;
    if (Download(vexa::Cp1252ToUtf8(candidates[i]), kPictureLimit, picture) && IsJpeg(picture) &&
        vexa::AtomicSave(pictureFile, picture))
      chosen = candidates[i];
  }
  WriteFetchText(g_fotoliaPicId, std::move(chosen));
  g_fotoliaDone = true;
}

void StartFotoliaFetch() {
  // Lowered before the thread exists: a host that polls right after the start
  // must not take the last fetch's result for this one's.
  g_fotoliaDone = false;
  try {
    std::thread(FotoliaFetchThread).detach();
  } catch (const std::system_error&) {
    // No thread to fetch with: the fetch ends at once, without a picture.
    WriteFetchText(g_fotoliaPicId, Text());
    g_fotoliaDone = true;
  }
}

}  // namespace zuq
