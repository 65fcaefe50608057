#include "common/InternetTransfer.h"

#include <QStringDecoder>

#include <string>

#include "base/cp1252.h"
#include "common/CurlSink.h"
#include "common/CurlTransfer.h"

QByteArray InternetTransfer::Fetch(const QString& url) const {
  if (url.isEmpty()) throw TransferFailed("no address to fetch");
  // The wait handles events, so a click or a timer could ask this control
  // again before its answer is in: that second request is refused.
  if (busy_) throw TransferFailed("another transfer of this window is still running");
  busy_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{busy_};

  vexa::net::InitialiseCurl();
  CURL* h = curl_easy_init();
  if (!h) throw TransferFailed("the transfer could not be prepared");
  CurlBodySink sink;
  sink.limit = MaxBytes;
  const std::string address = url.toStdString(), agent = UserAgent.toStdString();
  curl_easy_setopt(h, CURLOPT_URL, address.c_str());
  vexa::net::SetWebOptions(h, RequestTimeout, FollowRedirects);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectCurlBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  if (!agent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());
  const CURLcode rc = vexa::net::PerformHandlingEvents(h);
  curl_easy_cleanup(h);
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) throw TransferFailed("the answer is too large");
  // curl's own text names hosts and reasons, never the address's query.
  if (rc != CURLE_OK) throw TransferFailed(curl_easy_strerror(rc));
  return QByteArray::fromStdString(sink.body);
}

QString InternetTransfer::OpenURL(const QString& url) const {
  const QByteArray body = Fetch(url);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  return QString::fromStdU16String(vexa::Cp1252ToUtf16(body.toStdString()));
}
