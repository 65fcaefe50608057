/*
 * Runs one libcurl transfer whose write callback fills a QSaveFile, and turns each way it can end
 * into a DownloadResult. DownloadToFile owns the file, the byte counter and the curl handle; a
 * Sink passes the first two to Write, which leaves its reason for stopping there. Only the commit
 * near the end touches the target: an earlier return destroys the QSaveFile and its temporary file
 * with it.
 */
#include "personality/FileDownload.h"

#include <curl/curl.h>

#include <QSaveFile>

#include <atomic>
#include <string>

#include "common/CurlTransfer.h"

namespace {

struct Sink {
  QSaveFile* file = nullptr;
  qint64 limit = 0;
  std::atomic<qint64>* received = nullptr;
  bool tooLarge = false;
  bool writeFailed = false;
};

// The limit is tested before writing: with a limit of 100 and 90 bytes received, a block of 20 is
// refused whole. Returning less than the block's size makes curl stop with a general write error,
// so the flags keep the actual reason.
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

}  // namespace

DownloadResult DownloadToFile(const QString& url, const QString& path, const std::function<void(qint64)>& progress,
                              const DownloadLimits& limits) {
  DownloadResult result;
  if (url.isEmpty() || path.isEmpty()) {
    result.error = QStringLiteral("no address or no file");
    return result;
  }
  auto fail = [&result](const QString& why) {
    result.error = why;
    return result;
  };
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(QStringLiteral("the file could not be written"));
  vexa::net::InitialiseCurl();
  CURL* h = curl_easy_init();
  if (!h) return fail(QStringLiteral("the transfer could not be prepared"));
  std::atomic<qint64> received{0};
  Sink sink{&file, limits.maxBytes, &received};
  const std::string address = url.toStdString();
  curl_easy_setopt(h, CURLOPT_URL, address.c_str());
  vexa::net::SetWebOptions(h, limits.totalSeconds, true);
  // A download may take long as a whole; what ends it is a stall.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, vexa::net::TransferSeconds(limits.connectSeconds));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, vexa::net::TransferSeconds(limits.stallSeconds));
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  // Refuses an answer whose announced length is over the limit; one that announces none is stopped
  // by Write.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  // Starting at -1 lets the first report pass on even a count of 0; later ones need a changed
  // count.
  qint64 reported = -1;
  const auto report = [&] {
    const qint64 now = received.load();
    if (now != reported && progress) progress(now);
    reported = now;
  };
  const CURLcode rc = vexa::net::PerformHandlingEvents(h, [&] {
    report();
    return false;
  });
  report();
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(h);
  result.bytes = received.load();
  // The sink's flags are tested before rc, which names both cases only as a write error.
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) return fail(QStringLiteral("the answer is too large"));
  if (sink.writeFailed) return fail(QStringLiteral("the file could not be written"));
  if (rc == CURLE_HTTP_RETURNED_ERROR) return fail(QStringLiteral("the server answered %1").arg(status));
  if (rc != CURLE_OK) return fail(QString::fromUtf8(curl_easy_strerror(rc)));
  if (!file.commit()) return fail(QStringLiteral("the file could not be written"));
  result.ok = true;
  return result;
}
