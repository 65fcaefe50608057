// clsXMLWeb: one synchronous HTTP request at a time and the answer's body as
// text, whatever its status. The news reader takes its feeds through it. The
// request runs on a worker while the caller waits handling events.
// Requests go to http and https addresses only, TLS peers are verified,
// redirects are followed within those schemes, and a request is bounded in
// time and size. A request that cannot be made raises XMLWebError.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

struct XMLWebError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The answer is larger than MaxBytes.
struct XMLWebTooLarge : XMLWebError {
  using XMLWebError::XMLWebError;
};

class clsXMLWeb {
 public:
  // Seconds a request may take, and the largest body taken.
  int RequestTimeout = 30;
  qint64 MaxBytes = 8 << 20;

  // The address of the last request as it was opened; empty before the first.
  QString URL() const { return url_; }
  // GET of the address without its surrounding blanks.
  QString GetDataAsString(const QString& URLString);
  // The pairs "name=value" joined by "&", unencoded (the caller encodes):
  // method 1 POSTs them as a form to the address as given; method 2 GETs the
  // address + "?" + the pairs, with that whole address as the body. Any
  // other method makes no request and answers the previous response's text.
  // No field names, or fewer values than names, raise XMLWebError.
  QString SubmitDataAsString(const QString& URLString, int SubmitMethod, const QStringList& FormInputArray,
                             const QStringList& FormValueArray);

 private:
  QString Send(const char* method, const QString& address, const QByteArray* body, bool formHeader);
  QString url_;
  QString responseText_;
};
