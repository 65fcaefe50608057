/*
 * Turns an address, method, proxy and body into request text and carries it over a non-blocking
 * TCP socket. A request is planned first, then the host is resolved and connected, and last the
 * text is sent; the answer is not read here, its arrival only calls the window's Notify. A map of
 * notifiers keyed by descriptor is shared by connecting, closing and clean-up, so a socket opened
 * here has to be closed through CloseSocket. Failures come back as -1 or false, and the failing
 * step does its own clean-up.
 */
#include "pictures/QVWinsock.h"

#include <QMap>
#include <QPointer>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/cp1252.h"
#include "qt/events.h"

namespace QVWinsock {
namespace {

// QPointer turns null when the window, as parent, destroys its notifier, so an entry can outlive
// the object it names.
QMap<qint32, QPointer<QSocketNotifier>>& Watched() {
  static QMap<qint32, QPointer<QSocketNotifier>> watched;
  return watched;
}

// take() drops the entry even when its notifier is already gone, so a later socket that gets the
// same descriptor number starts without a stale one.
void StopWatching(qint32 socket) {
  if (QPointer<QSocketNotifier> n = Watched().take(socket)) delete n.data();
}

QByteArray Cp1252Bytes(const QString& text) {
  return QByteArray::fromStdString(vexa::Utf16ToCp1252(text.toStdU16String()));
}

// A port number as the old 16-bit conversion reads it: digits (with blanks
// around) up to 32767.
bool ReadPort(const QString& text, short& port) {
  bool ok = false;
  // Text without digits fails toInt, so "host:" with nothing after the colon is rejected; "8080"
  // passes, "40000" is out of range.
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < -32768 || n > 32767) return false;
  port = short(n);
  return true;
}

// A peer that never takes the connection would hold the window for the
// system's whole retry time (more than two minutes): the connection gets as
// long as the window then waits for the answer.
constexpr int kConnectMs = 20000;

// Connects `s`, made non-blocking, handling the window's events until the
// connection stands, fails or runs out of time.
bool ConnectWithin(int s, const sockaddr_in& address) {
  // A non-blocking connect normally returns at once with EINPROGRESS; any other error is final.
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  if (errno != EINPROGRESS) return false;
  const bool settled = vexa::qt::WaitUntil(
      [s] {
        // The zero timeout makes this a mere peek, so the wait can go on handling events between
        // tries.
        pollfd p{s, POLLOUT, 0};
        return ::poll(&p, 1, 0) > 0;
      },
      kConnectMs);
  // poll also reports a refused connection as ready, so SO_ERROR has to tell success (0) from
  // failure.
  int error = 0;
  socklen_t size = sizeof error;
  return settled && getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool StartsWithHttp(const QString& s) { return s.left(4).compare(QLatin1String("http"), Qt::CaseInsensitive) == 0; }

}  // namespace

bool WinsockStartup(QString& description) {
  if (!WinsockStarted) {
    WinsockStarted = true;
    description = QStringLiteral("POSIX sockets");
  }
  return WinsockStarted;
}

void WinsockCleanup() {
  // Notifiers are only switched off here; their entries and the open descriptors remain until
  // CloseSocket is called for each.
  for (const QPointer<QSocketNotifier>& n : Watched())
    if (n) n->setEnabled(false);
  WinsockStarted = false;
}

void CloseSocket(qint32 socket) {
  if (socket <= 0) return;
  // The notifier must go before the descriptor is closed, or it would be watching a number the
  // system may hand out again.
  StopWatching(socket);
  ::close(socket);
}

qint32 ResolveHost(const QString& host) {
  const QByteArray name = host.toLatin1();
  const in_addr_t direct = inet_addr(name.constData());
  // The result is already in network order and goes into sin_addr without another swap.
  if (direct != INADDR_NONE) return qint32(direct);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found) return -1;
  const qint32 address = qint32(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return address;
}

qint32 SetLinger(qint32 socket, short on, short seconds) {
  linger l{on, seconds};
  socklen_t size = sizeof l;
  // The option is read back after being set, and 0 is returned only if both calls succeed.
  if (setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0 &&
      getsockopt(socket, SOL_SOCKET, SO_LINGER, &l, &size) == 0)
    return 0;
  return -1;
}

qint32 ConnectSocket(const QString& host, short port, NotifyWindow* window) {
  QString description;
  WinsockStartup(description);
  int s = -1;
  // Captures s by reference, so the same exit serves before the socket exists (s is still -1) and
  // after, when it must be closed.
  auto refuse = [&s]() -> qint32 {
    if (s >= 0) ::close(s);
    WinsockCleanup();
    return -1;
  };
  // ReadPort lets -1 through, so it is stopped here before any lookup.
  if (port == -1) return refuse();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(quint16(port));
  const qint32 ip = ResolveHost(host);
  if (ip == -1) return refuse();
  address.sin_addr.s_addr = in_addr_t(ip);
  s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (s < 0) return refuse();
  // Closing drops the connection at once.
  if (SetLinger(s, 1, 0) == -1) return refuse();
  const int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0) return refuse();
  if (!ConnectWithin(s, address)) return refuse();
  if (!window) return refuse();
  // The window owns the notifier, so notifications end with the window; the descriptor itself
  // still needs CloseSocket.
  auto* notifier = new QSocketNotifier(s, QSocketNotifier::Read, window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
    if (window->Notify) window->Notify();
  });
  Watched().insert(s, notifier);
  return s;
}

qint32 SendData(qint32 socket, const QVariant& data) {
  const QByteArray bytes = data.typeId() == QMetaType::QByteArray ? data.toByteArray() : Cp1252Bytes(data.toString());
  if (bytes.isEmpty()) return 0;
  // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
  // would end the program. The socket is non-blocking, so fewer bytes than offered may be taken.
  const ssize_t sent = ::send(socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
  if (sent < 0) {
    CloseSocket(socket);
    WinsockCleanup();
    return -1;
  }
  return qint32(sent);
}

bool PlanHttpRequest(const QString& address, const QString& method, const QString& proxy, const QString& body,
                     HttpRequestPlan& plan) {
  QString a = address;
  QString host;
  short port = 0;
  QString target;
  if (proxy.isEmpty()) {
    if (StartsWithHttp(a)) {
      const qsizetype slashes = a.indexOf(QLatin1String("//"), 4);
      if (slashes >= 0) a = a.mid(slashes + 2);
    }
    const qsizetype colon = a.indexOf(':');
    qsizetype slash;
    if (colon < 0) {
      slash = a.indexOf('/');
      host = slash < 0 ? a : a.left(slash);
      port = 80;
    } else {
      host = a.left(colon);
      slash = a.indexOf('/', colon + 1);
      // For "host:8080/a" the colon is at 4 and the slash at 9, so 9 - 4 - 1 = 4 characters,
      // "8080", are read and the target is "/a".
      if (!ReadPort(slash < 0 ? a.mid(colon + 1) : a.mid(colon + 1, slash - colon - 1), port)) return false;
    }
    target = slash < 0 ? QString() : a.mid(slash);
    if (target.isEmpty()) target = QStringLiteral("/");
  } else {
    if (!StartsWithHttp(a)) a.prepend(QLatin1String("http://"));
    const qsizetype colon = proxy.indexOf(':');
    if (colon < 0) return false;
    host = proxy.left(colon);
    if (!ReadPort(proxy.mid(colon + 1), port)) return false;
    if (StartsWithHttp(a) && a.indexOf('/', 8) < 0) a += '/';
    target = a;
  }
  QString r = method + ' ' + target + " HTTP/1.0\r\n";
  r += QLatin1String("Accept: */*\r\n");
  r += "User-Agent: " + kUserAgentTitle + "\r\n";
  r += "Host: " + host + "\r\n";
  if (method == QLatin1String("POST")) {
    r += QLatin1String("Content-Type: application/x-www-form-urlencoded\r\n");
    r += "Content-Length: " + QString::number(body.size()) + "\r\n\r\n" + body;
  } else {
    r += QLatin1String("\r\n");
  }
  // The plan is written only here, so a false return leaves the caller's plan untouched.
  plan = {host, port, r};
  return true;
}

qint32 SendHttpRequest(const QString& address, const QString& method, NotifyWindow* window, const QString& proxy,
                       const QString& body) {
  HttpRequestPlan plan;
  // Only a failed plan needs clean-up here; ConnectSocket and SendData do theirs before returning
  // -1.
  if (!PlanHttpRequest(address, method, proxy, body, plan)) {
    WinsockCleanup();
    return -1;
  }
  const qint32 s = ConnectSocket(plan.host, plan.port, window);
  if (s == -1) return -1;
  if (SendData(s, plan.request) == -1) return -1;
  return s;
}

QVariant ReadRegistryValue(vexa::registry::Root root, const QString& subkey, const QString& valueName,
                           const QString& kind) {
  const std::string key = subkey.toStdString(), name = valueName.toStdString();
  QVariant value;
  if (kind == QLatin1String("String")) {
    auto text = vexa::registry::ReadString(root, key, name);
    QString v = text ? QString::fromStdString(*text) : QString();
    // One closing NUL is cut off. A missing String still gives a valid variant holding a null
    // string, while a missing Dword or Binary leaves it invalid.
    if (v.endsWith(QChar(0))) v.chop(1);
    value = v;
  } else if (kind == QLatin1String("Dword")) {
    if (auto n = vexa::registry::ReadDword(root, key, name)) value = qint32(*n);
  } else if (kind == QLatin1String("Binary")) {
    if (auto text = vexa::registry::ReadString(root, key, name)) value = QByteArray::fromStdString(*text);
  }
  return value;
}

}  // namespace QVWinsock
