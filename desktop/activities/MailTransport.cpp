#include "activities/MailTransport.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <QDateTime>
#include <QRegularExpression>

#include <cstring>
#include <string>

#include "common/CurlSink.h"
#include "common/CurlTransfer.h"

namespace {

// The largest answer taken from the POP3 server for one command: a mail with
// its attachments, or the listing. A peer that sends more (one endless
// line) is cut off there instead of filling the memory.
constexpr qint64 kMaxPop3Answer = qint64(32) << 20;

std::string Authority(const MailAccount& a) {
  if (!IsPlainHostName(a.server)) throw MailError("The server name is not valid.");
  return a.server.trimmed().toStdString() + ":" + std::to_string(a.port);
}

void CommonOptions(CURL* h, char* errors, bool ssl, long connectSeconds) {
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Without "Use SSL" the session still turns to TLS wherever the server
  // offers it, so the password crosses in clear only where nothing better
  // is to be had.
  if (!ssl) curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, vexa::net::TransferSeconds(connectSeconds));
  // A peer that stops answering ends the exchange instead of holding it.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, vexa::net::TransferSeconds(60));
}

std::string Failure(CURLcode rc, const char* errors) {
  if (rc == CURLE_ABORTED_BY_CALLBACK) return "The operation was cancelled.";
  const std::string detail = errors[0] ? errors : curl_easy_strerror(rc);
  if (rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE)
    return "The mail server's certificate could not be verified, so nothing was sent to it (" + detail + ").";
  if (rc == CURLE_USE_SSL_FAILED) return "The mail server does not offer a secure connection (" + detail + ").";
  return detail;
}

std::string HeaderValue(const QString& v) {
  QString s = v;
  s.remove(QLatin1Char('\r'));
  s.remove(QLatin1Char('\n'));
  return s.toStdString();
}

}  // namespace

bool IsPlainHostName(const QString& server) {
  static const QRegularExpression host(QStringLiteral("^([A-Za-z0-9][A-Za-z0-9.-]*|\\[[0-9A-Fa-f:.]+\\])$"));
  return host.match(server.trimmed()).hasMatch();
}

void SetMailTimeoutsForTests(int seconds) { vexa::net::SetTransferTimeLimitForTests(seconds); }

struct Pop3Session::Impl {
  MailAccount account;
  Events events;
  CURL* h = nullptr;
  bool connected = false;
  std::string base;
  std::string user, password;
  CurlBodySink body;
  char errors[CURL_ERROR_SIZE] = {};

  void CheckCancel() {
    if (events.cancelled && events.cancelled()) throw MailError("The operation was cancelled.");
  }
  void Status(const char* text) {
    if (events.status) events.status(QString::fromLatin1(text));
  }
  std::string Perform(const std::string& path, const char* command, bool noBody) {
    CheckCancel();
    if (!h) {
      vexa::net::InitialiseCurl();
      h = curl_easy_init();
      if (!h) throw MailError("The mail client could not be prepared.");
      base = std::string(account.ssl ? "pop3s://" : "pop3://") + Authority(account) + "/";
      user = account.user.toStdString();
      password = account.password.toStdString();
      curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
      curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
      curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectCurlBody);
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
      CommonOptions(h, errors, account.ssl, 30);
      if (account.ssl) Status("Securing ...");
    }
    const std::string url = base + path;
    body.body.clear();
    body.limit = kMaxPop3Answer;
    body.tooLarge = false;
    errors[0] = 0;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, command);
    curl_easy_setopt(h, CURLOPT_NOBODY, noBody ? 1L : 0L);
    const CURLcode rc = vexa::net::PerformHandlingEvents(h, events.cancelled);
    if (rc != CURLE_OK) {
      // The connection is in no state to go on: a later command starts a
      // new session, in which the server has undone nothing yet deleted.
      Abandon();
      if (body.tooLarge) throw MailTooLarge("A mail on the server is too large to fetch; it stays there.");
      throw MailError(Failure(rc, errors));
    }
    if (!connected) {
      connected = true;
      Status("Connected");
      CheckCancel();
      Status("Authorized");
      CheckCancel();
    }
    return std::move(body.body);
  }
  // Drops the connection without ending the exchange, so the server undoes
  // the deletions of this session.
  void Abandon() {
    if (!h) return;
    curl_socket_t s = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &s) == CURLE_OK && s != CURL_SOCKET_BAD) shutdown(s, SHUT_RDWR);
    curl_easy_cleanup(h);
    h = nullptr;
  }
};

Pop3Session::Pop3Session(MailAccount account, Events events) : d_(std::make_unique<Impl>()) {
  d_->account = std::move(account);
  d_->events = std::move(events);
}

Pop3Session::~Pop3Session() { d_->Abandon(); }

std::vector<std::pair<int, QString>> Pop3Session::ListUidls() {
  std::string listing;
  try {
    listing = d_->Perform("", "UIDL", false);
  } catch (const MailTooLarge&) {
    // No mail was too large here: the list itself would not end.
    throw MailError("The mail server's list of mails is longer than any mailbox holds, so nothing was fetched.");
  }
  std::vector<std::pair<int, QString>> mails;
  for (const QString& line : QString::fromLatin1(listing).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    // A unique id is printable characters without blanks; a tab is a
    // separator too, so that no id carries one into the record of answered
    // mails, whose fields it separates (such a mail would be answered anew
    // at every check).
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    const QStringList parts = line.split(blanks, Qt::SkipEmptyParts);
    bool ok = false;
    const int number = parts.size() >= 2 ? parts[0].toInt(&ok) : 0;
    if (ok) mails.emplace_back(number, parts[1]);
  }
  return mails;
}

QByteArray Pop3Session::Retrieve(int number) {
  QByteArray mail = QByteArray::fromStdString(d_->Perform(std::to_string(number), nullptr, false));
  // A mail ends with its closing line, not with the connection; but a
  // server that goes away in the middle of one leaves its first part
  // looking whole. The connection must still stand after it.
  d_->Perform("", "NOOP", true);
  long connects = 0;
  curl_easy_getinfo(d_->h, CURLINFO_NUM_CONNECTS, &connects);
  if (connects > 0) {
    d_->Abandon();
    throw MailError("The connection to the mail server broke off while a mail was fetched.");
  }
  return mail;
}

void Pop3Session::Delete(int number) { d_->Perform(std::to_string(number), "DELE", true); }

void Pop3Session::Quit() {
  d_->Status("Quiting ... ");
  if (d_->h) {
    curl_easy_cleanup(d_->h);
    d_->h = nullptr;
  }
}

void SendSmtpMail(const MailAccount& account, const QString& from, const QString& to, const QString& subject,
                  const QString& body, int connectTimeoutSeconds) {
  vexa::net::InitialiseCurl();
  const std::string authority = Authority(account);
  // SSL on the usual port of implicit TLS connects in TLS; on other ports
  // the session must turn to TLS before it logs in.
  const bool implicitTls = account.ssl && account.port == 465;
  const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + authority;
  const std::string sender = "<" + HeaderValue(from) + ">";
  const std::string recipient = "<" + HeaderValue(to) + ">";
  QString text = body;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  const std::string payload =
      "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString() +
      "\r\nFrom: " + HeaderValue(from) + "\r\nTo: " + HeaderValue(to) + "\r\nSubject: " + HeaderValue(subject) +
      "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
      text.toStdString() + "\r\n";
  struct Reader {
    const std::string* text;
    size_t at = 0;
  } reader{&payload};
  auto read = [](char* buffer, size_t size, size_t count, void* user) -> size_t {
    auto* r = static_cast<Reader*>(user);
    const size_t n = std::min(size * count, r->text->size() - r->at);
    memcpy(buffer, r->text->data() + r->at, n);
    r->at += n;
    return n;
  };
  CURL* h = curl_easy_init();
  if (!h) throw MailError("The mail could not be prepared.");
  char errors[CURL_ERROR_SIZE] = {};
  const std::string user = account.user.toStdString(), password = account.password.toStdString();
  curl_slist* recipients = curl_slist_append(nullptr, recipient.c_str());
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  if (account.ssl) curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, sender.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, +read);
  curl_easy_setopt(h, CURLOPT_READDATA, &reader);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  CommonOptions(h, errors, account.ssl, connectTimeoutSeconds);
  const CURLcode rc = vexa::net::PerformHandlingEvents(h);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(h);
  if (rc != CURLE_OK) throw MailError(Failure(rc, errors));
}
