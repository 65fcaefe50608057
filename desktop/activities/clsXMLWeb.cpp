/*
 * Turns an address, and for a submission its form fields, into one libcurl request and the
 * answer's bytes into text. GetDataAsString and SubmitDataAsString record the address in url_ and
 * go through Send, which blocks its caller until the transfer ends. Send changes responseText_
 * after a successful transfer and throws otherwise, so a failed request leaves the earlier text
 * for a later SubmitDataAsString with another method number.
 */
#include "activities/clsXMLWeb.h"

#include <curl/curl.h>

#include <QStringDecoder>

#include <optional>
#include <string>

#include "base/cp1252.h"
#include "common/CurlSink.h"
#include "common/CurlTransfer.h"

namespace {

// Names {"a", "b"} with values {"1", "2"} give "a=1&b=2": each pair adds its own "&" and the last
// one is chopped. Values beyond the number of names are ignored.
QString PairText(const QStringList& names, const QStringList& values) {
  if (names.isEmpty()) throw XMLWebError("invalid argument: no form fields");
  if (values.size() < names.size()) throw XMLWebError("index out of range: a form field has no value");
  QString pairs;
  for (qsizetype i = 0; i < names.size(); ++i) pairs += names[i] + QLatin1Char('=') + values[i] + QLatin1Char('&');
  pairs.chop(1);
  return pairs;
}

QString BodyText(const std::string& body) {
  const QByteArray bytes = QByteArray::fromStdString(body);
  // A feed in UTF-16 or UTF-32 says so by its byte-order mark, or by the
  // zero bytes around its opening "<".
  if (const std::optional<QStringConverter::Encoding> wide = QStringConverter::encodingForData(bytes, u'<');
      wide && *wide != QStringConverter::Utf8) {
    QStringDecoder decode(*wide);
    return decode.decode(bytes);
  }
  // Stateless makes a UTF-8 sequence cut off at the end count as an error, so such a body also
  // falls through to CP-1252, where a lone byte E9 reads as "é".
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromStdU16String(vexa::Cp1252ToUtf16(body));
}

}  // namespace

QString clsXMLWeb::Send(const char* method, const QString& address, const QByteArray* body, bool formHeader) {
  vexa::net::InitialiseCurl();
  CURL* h = curl_easy_init();
  if (!h) throw XMLWebError("the request could not be prepared");
  const std::string url = address.toStdString();
  CurlBodySink sink;
  sink.limit = MaxBytes;
  curl_slist* headers = nullptr;
  if (formHeader) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  vexa::net::SetWebOptions(h, RequestTimeout, true);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectCurlBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  if (body) {
    // The size has to be set before COPYPOSTFIELDS, which uses it to know how many bytes to copy.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
    curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body->constData());
  }
  // Setting post fields switches curl to POST, so the method name comes after them: method 2 sends
  // a body and still says GET.
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method);
  // The request runs off the window's thread: a slow server leaves the
  // windows painting and the companion blinking while the caller waits.
  const CURLcode rc = vexa::net::PerformHandlingEvents(h);
  curl_easy_cleanup(h);
  curl_slist_free_all(headers);
  // Tested before rc, so an oversized answer raises its own type even if the transfer reports an
  // error as well.
  if (sink.tooLarge) throw XMLWebTooLarge("the answer is too large");
  if (rc != CURLE_OK) throw XMLWebError(curl_easy_strerror(rc));
  responseText_ = BodyText(sink.body);
  return responseText_;
}

QString clsXMLWeb::GetDataAsString(const QString& URLString) {
  url_ = URLString.trimmed();
  return Send("GET", url_, nullptr, false);
}

QString clsXMLWeb::SubmitDataAsString(const QString& URLString, int SubmitMethod, const QStringList& FormInputArray,
                                      const QStringList& FormValueArray) {
  if (SubmitMethod == 1) {
    url_ = URLString;
    const QByteArray body = PairText(FormInputArray, FormValueArray).toUtf8();
    return Send("POST", url_, &body, true);
  }
  if (SubmitMethod == 2) {
    const QString pairs = PairText(FormInputArray, FormValueArray);
    url_ = URLString + QLatin1Char('?') + pairs;
    const QByteArray body = url_.toUtf8();
    return Send("GET", url_, &body, true);
  }
  return responseText_;
}
