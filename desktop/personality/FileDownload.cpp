#include "personality/FileDownload.h"

#include <curl/curl.h>

#include <QSaveFile>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

#include "qt/events.h"

namespace {

struct Sink {
  QSaveFile* file = nullptr;
  qint64 limit = 0;
  std::atomic<qint64>* received = nullptr;
  bool tooLarge = false;
  bool writeFailed = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const qint64 n = qint64(size * count);
  if (sink->received->load() + n > sink->limit) {
    sink->tooLarge = true;
    return 0;  // ends the transfer
  }
  if (sink->file->write(data, n) != n) {
    sink->writeFailed = true;
    return 0;
  }
  *sink->received += n;
  return size_t(n);
}

QString Run(const std::string& url, const QString& path, DownloadLimits limits, std::atomic<qint64>* received) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("the file could not be written");
  CURL* h = curl_easy_init();
  if (!h) return QStringLiteral("the transfer could not be prepared");
  Sink sink{&file, limits.maxBytes, received};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.totalSeconds);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(h);
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) return QStringLiteral("the answer is too large");
  if (sink.writeFailed) return QStringLiteral("the file could not be written");
  if (rc == CURLE_HTTP_RETURNED_ERROR) return QStringLiteral("the server answered %1").arg(status);
  if (rc != CURLE_OK) return QString::fromUtf8(curl_easy_strerror(rc));
  if (!file.commit()) return QStringLiteral("the file could not be written");
  return {};
}

}  // namespace

DownloadResult DownloadToFile(const QString& url, const QString& path, const std::function<void(qint64)>& progress,
                              const DownloadLimits& limits) {
  DownloadResult result;
  if (url.isEmpty() || path.isEmpty()) {
    result.error = QStringLiteral("no address or no file");
    return result;
  }
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::atomic<qint64> received{0};
  auto task = std::async(std::launch::async, Run, url.toStdString(), path, limits, &received);
  qint64 reported = -1;
  for (;;) {
    const bool done = task.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
    const qint64 now = received.load();
    if (now != reported && progress) progress(now);
    reported = now;
    if (done) break;
    vexa::qt::DoEvents();
  }
  result.error = task.get();
  result.bytes = received.load();
  result.ok = result.error.isEmpty();
  return result;
}
