// The HTTP test window's socket module: a plain TCP client that resolves a
// name, connects, builds a GET or POST request by hand, sends it and has the
// answer's arrival reported to a notification object, plus the reads of the
// proxy settings from the registry store. Sockets are POSIX descriptors;
// "started" only marks that a connection was set up since the last clean-up.
// UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

#include "base/registry/registry.h"

namespace QVWinsock {

// Receives the socket notifications of one window: `Notify` runs whenever a
// connected socket has data to read or its peer has closed.
class NotifyWindow : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  std::function<void()> Notify;
};

inline bool WinsockStarted = false;

// Marks the module started; on a fresh start `description` receives the
// module's description. Returns WinsockStarted.
bool WinsockStartup(QString& description);
// Stops watching every socket and marks the module stopped; safe when it
// never started.
void WinsockCleanup();
// The IPv4 address of a dotted address or host name, in network order;
// -1 when it cannot be resolved.
qint32 ResolveHost(const QString& host);
// Connects, handling events for at most 20 seconds while the connection is
// being made, and then watches the socket for `window`; the socket
// (non-blocking), or -1 (nothing left open).
qint32 ConnectSocket(const QString& host, short port, NotifyWindow* window);
// Linger on or off with a time in seconds; 0, or -1 on failure.
qint32 SetLinger(qint32 socket, short on, short seconds);
// Sends text (as CP-1252) or bytes in one call; the bytes sent, 0 when there
// was nothing, -1 on failure (the socket is then closed and the module
// cleaned up).
qint32 SendData(qint32 socket, const QVariant& data);
// Builds and sends a raw HTTP/1.0 request for `address` (directly, or through
// `proxy`, "host:port"); the socket, or -1 on any failure.
qint32 SendHttpRequest(const QString& address, const QString& method, NotifyWindow* window, const QString& proxy,
                       const QString& body);
// Stops watching and closes one socket.
void CloseSocket(qint32 socket);

// A registry value by kind, "String", "Dword" or "Binary"; any other kind
// reads nothing. A missing value gives an invalid QVariant.
QVariant ReadRegistryValue(vexa::registry::Root root, const QString& subkey, const QString& valueName,
                           const QString& kind);

// The request text that SendHttpRequest sends and the host and port it
// connects to; false when the address or proxy cannot be read.
struct HttpRequestPlan {
  QString host;
  short port = 0;
  QString request;
};
bool PlanHttpRequest(const QString& address, const QString& method, const QString& proxy, const QString& body,
                     HttpRequestPlan& plan);

// The application's title in the "User-Agent: " line.
inline const QString kUserAgentTitle = QStringLiteral("VexaDesk");

}  // namespace QVWinsock
