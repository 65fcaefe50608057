// The mail transports of the companion's mailbox over libcurl: one POP3
// session that lists, fetches and deletes mails, and the sending of one
// plain-text mail over SMTP. Each exchange runs on a worker thread while the
// caller waits handling events; TLS peers are verified, and without "SSL" a
// session turns to TLS (STARTTLS) wherever the server offers it; a server
// name is a host name or address and nothing else; passwords never appear in
// an error; an answer is bounded in size and a silent peer in time.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

struct MailError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// One mail is larger than the client takes; the session goes on without it.
struct MailTooLarge : MailError {
  using MailError::MailError;
};

struct MailAccount {
  QString server;
  int port = 0;
  QString user;
  QString password;
  bool ssl = false;
};

// True when `server` can only name a host: letters, digits, ".", "-", ":"
// and the brackets of an IPv6 address.
bool IsPlainHostName(const QString& server);

class Pop3Session {
 public:
  struct Events {
    std::function<bool()> cancelled;  // asked while waiting; true aborts
    std::function<void(const QString&)> status;
  };
  Pop3Session(MailAccount account, Events events);
  ~Pop3Session();
  Pop3Session(const Pop3Session&) = delete;
  Pop3Session& operator=(const Pop3Session&) = delete;

  // Connects and logs in on the first call (and again after a failed
  // command); the mails on the server by their number and unique id.
  std::vector<std::pair<int, QString>> ListUidls();
  // The whole mail; MailTooLarge when it passes the size limit.
  QByteArray Retrieve(int number);
  void Delete(int number);
  // Ends the exchange. The server drops the deleted mails only when it
  // takes the end well; whether it did is not known here (a connection
  // lost at this point leaves them all on the server).
  void Quit();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Sends one plain-text mail; throws MailError when any step fails.
void SendSmtpMail(const MailAccount& account, const QString& from, const QString& to, const QString& subject,
                  const QString& body, int connectTimeoutSeconds);

// Tests shorten the waits of the transports (seconds; 0: the defaults).
void SetMailTimeoutsForTests(int seconds);
