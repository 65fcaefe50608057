// The main window's Internet Transfer control (MainInterface.Inet1): fetches
// an http or https address and hands back the answer body as text. The
// transfer runs on a worker thread while the caller waits handling events,
// so the windows keep painting; it is bounded in size and time, TLS peers
// are verified, redirects are not followed unless asked for (an address may
// carry a key), and nothing fetched is ever run. One transfer at a time: a
// fetch asked for while this control's last one still runs is refused. A
// transfer that fails (no connection, a time-out, an answer too large, a
// refused second request) raises TransferFailed; the message names the
// failure, never the address.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

struct TransferFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class InternetTransfer {
 public:
  // Seconds a whole transfer may take, and the largest body accepted.
  int RequestTimeout = 30;
  qint64 MaxBytes = 1 << 20;
  // The agent name the requests carry; curl's own when empty.
  QString UserAgent;
  // Redirects are followed (http and https only, at most five).
  bool FollowRedirects = false;

  // The body of the answer to a GET of `url` (whatever its HTTP status);
  // UTF-8 when it is valid UTF-8, else read as CP-1252.
  QString OpenURL(const QString& url) const;
  // The same, as bytes.
  QByteArray Fetch(const QString& url) const;
  // A transfer of this control is on its way.
  bool Busy() const { return busy_; }

 private:
  mutable bool busy_ = false;
};
