/*
 * Fetches a web address with libcurl on a worker thread while the calling thread goes on handling
 * events. Get runs the blocking transfer and reports through an Outcome, Fetch waits for it and
 * turns an error into TransferFailed, and OpenURL decodes the bytes to text.
 */
#include "shell/InternetTransfer.h"

#include <curl/curl.h>

#include <QStringDecoder>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "base/cp1252.h"
#include "shell/CurlSink.h"
#include "qt/events.h"

namespace {

struct Outcome {
  std::string body;
  std::string error;  // empty: success
};

Outcome Get(const std::string& url, long timeoutSeconds, qint64 limit, const std::string& agent) {
  Outcome out;
  CURL* h = curl_easy_init();
  if (!h) {
    out.error = "the transfer could not be prepared";
    return out;
  }
  CurlBodySink sink;
  sink.limit = limit;
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // The connection phase gets at most 15 seconds of the whole time: a time-out of 60 gives 15 to
  // connect, one of 5 gives 5.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, std::min(timeoutSeconds, 15L));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, timeoutSeconds);
  // Keeps curl from using signals for its time-outs, which do not suit a worker thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limit));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectCurlBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);
  if (!agent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());
  const CURLcode rc = curl_easy_perform(h);
  curl_easy_cleanup(h);
  // The size test comes before the general one, so an answer cut off by the sink is reported as
  // too large and not by curl's code for the broken transfer.
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    out.error = "the answer is too large";
  } else if (rc != CURLE_OK) {
    // curl's own text; it names hosts and reasons, not the address's query.
    out.error = curl_easy_strerror(rc);
  } else {
    out.body = std::move(sink.body);
  }
  return out;
}

}  // namespace

QByteArray InternetTransfer::Fetch(const QString& url) const {
  if (url.isEmpty()) throw TransferFailed("no address to fetch");
  // Once, on the calling thread, before any worker uses the library.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // The async policy is needed: a deferred task would never report ready and the loop below would
  // not end. Zero means no time-out to curl, so the time is at least 1 second. The arguments are
  // copied, so events handled meanwhile cannot change them.
  auto task = std::async(std::launch::async, Get, url.toStdString(), long(std::max(1, RequestTimeout)), MaxBytes,
                         UserAgent.toStdString());
  // The caller waits for the whole answer, handling events on the way; the
  // transfer's own time-out bounds the wait.
  while (task.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) vexa::qt::DoEvents();
  Outcome out = task.get();
  if (!out.error.empty()) throw TransferFailed(out.error);
  return QByteArray::fromStdString(out.body);
}

QString InternetTransfer::OpenURL(const QString& url) const {
  const QByteArray body = Fetch(url);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(body);
  // Bytes that are not valid UTF-8 are read as Windows-1252 instead; a lone E9 byte, for example,
  // becomes é.
  if (!utf8.hasError()) return text;
  return QString::fromStdU16String(vexa::Cp1252ToUtf16(body.toStdString()));
}
