// Peers on 127.0.0.1 for the side activities' tests: an HTTP server that
// records each request whole (method, target, headers, body), a line server
// that talks a text protocol (POP3, SMTP) through a handler, and peers that
// misbehave: one that never answers, and TLS peers with a certificate
// nobody vouches for.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace activities_testing {

class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 8);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { close(fd_); }
  int Port() const { return port_; }
  // A connection, or -1 when none came within `ms`.
  int Accept(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return -1;
    return accept(fd_, nullptr, nullptr);
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Reads up to and including `delimiter`; false when the peer went away.
inline bool ReadUntil(int fd, std::string& buffer, const std::string& delimiter, std::string& out) {
  for (;;) {
    const std::size_t at = buffer.find(delimiter);
    if (at != std::string::npos) {
      out = buffer.substr(0, at + delimiter.size());
      buffer.erase(0, at + delimiter.size());
      return true;
    }
    pollfd q{fd, POLLIN, 0};
    if (poll(&q, 1, 5000) <= 0) return false;
    char buf[4096];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    buffer.append(buf, static_cast<std::size_t>(n));
  }
}

inline void SendAll(int fd, const std::string& text) { send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// Reads and drops what the client sends, answering nothing, until it closes
// or `stop` is set.
inline void HoldUntilClosed(int fd, const std::atomic<bool>& stop) {
  while (!stop) {
    pollfd q{fd, POLLIN, 0};
    if (poll(&q, 1, 20) <= 0) continue;
    char buf[4096];
    if (recv(fd, buf, sizeof buf, 0) <= 0) return;
  }
}

class HttpServer {
 public:
  struct Request {
    std::string method, target, headers, body;
  };
  struct Reply {
    std::string status = "200 OK";
    std::string body;
    std::string headers{};  // more header lines, each ended by CR LF
    bool hold = false;      // answer nothing; the connection stays open until the client gives up
  };
  using Handler = std::function<Reply(const Request&)>;

  explicit HttpServer(Handler handler) : handler_(std::move(handler)), thread_([this] { Serve(); }) {}
  ~HttpServer() {
    stop_ = true;
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(listener_.Port()) + path;
  }
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(listener_.Port()); }
  std::vector<Request> Requests() {
    std::lock_guard lock(m_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      const int c = listener_.Accept(20);
      if (c < 0) continue;
      std::string buffer, head;
      if (ReadUntil(c, buffer, "\r\n\r\n", head)) {
        Request r;
        const std::size_t sp = head.find(' '), sp2 = head.find(' ', sp + 1);
        r.method = head.substr(0, sp);
        r.target = head.substr(sp + 1, sp2 - sp - 1);
        r.headers = head;
        std::size_t length = 0;
        for (const char* key : {"Content-Length: ", "content-length: "})
          if (const std::size_t at = head.find(key); at != std::string::npos)
            length = std::stoul(head.substr(at + std::string(key).size()));
        while (buffer.size() < length) {
          pollfd q{c, POLLIN, 0};
          if (poll(&q, 1, 5000) <= 0) break;
          char buf[4096];
          const ssize_t n = recv(c, buf, sizeof buf, 0);
          if (n <= 0) break;
          buffer.append(buf, static_cast<std::size_t>(n));
        }
        r.body = buffer.substr(0, length);
        {
          std::lock_guard lock(m_);
          requests_.push_back(r);
        }
        const Reply reply = handler_(r);
        if (reply.hold)
          HoldUntilClosed(c, stop_);
        else
          SendAll(c, "HTTP/1.1 " + reply.status +
                         "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(reply.body.size()) +
                         "\r\n" + reply.headers + "Connection: close\r\n\r\n" + reply.body);
      }
      close(c);
    }
  }

  Handler handler_;
  Listener listener_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::vector<Request> requests_;
  std::thread thread_;
};

// One session at a time: `greeting` is sent on connect, then each line the
// client sends (without its CR LF) goes to the handler, which answers with
// the text to send back (CR LF included) and may set `more` to read the
// data lines that follow up to a line "." (SMTP's DATA), handed to
// `data`. The session ends when the client closes or the answer is empty;
// an answer that ends in kHangUp is sent without it and then the connection
// is dropped (a server that goes away in the middle of a reply).
class LineServer {
 public:
  using Handler = std::function<std::string(const std::string& line, bool& readData)>;
  using DataHandler = std::function<std::string(const std::string& data)>;
  static constexpr char kHangUp = '\x04';

  LineServer(std::string greeting, Handler handler, DataHandler data = {})
      : greeting_(std::move(greeting)),
        handler_(std::move(handler)),
        data_(std::move(data)),
        thread_([this] { Serve(); }) {}
  ~LineServer() {
    stop_ = true;
    thread_.join();
  }
  int Port() const { return listener_.Port(); }
  std::vector<std::string> Lines() {
    std::lock_guard lock(m_);
    return lines_;
  }
  int Sessions() const { return sessions_; }

 private:
  void Serve() {
    while (!stop_) {
      const int c = listener_.Accept(20);
      if (c < 0) continue;
      ++sessions_;
      SendAll(c, greeting_);
      std::string buffer, line;
      while (!stop_ && ReadUntil(c, buffer, "\r\n", line)) {
        line.resize(line.size() - 2);
        {
          std::lock_guard lock(m_);
          lines_.push_back(line);
        }
        bool readData = false;
        const std::string answer = handler_(line, readData);
        if (answer.empty()) break;
        if (answer.back() == kHangUp) {
          SendAll(c, answer.substr(0, answer.size() - 1));
          break;
        }
        SendAll(c, answer);
        if (readData) {
          std::string data;
          if (!ReadUntil(c, buffer, "\r\n.\r\n", data)) break;
          SendAll(c, data_ ? data_(data) : "250 OK\r\n");
        }
      }
      close(c);
    }
  }

  std::string greeting_;
  Handler handler_;
  DataHandler data_;
  Listener listener_;
  std::atomic<bool> stop_{false};
  std::atomic<int> sessions_{0};
  std::mutex m_;
  std::vector<std::string> lines_;
  std::thread thread_;
};

// Takes connections and never says a word: no greeting, no answer.
class SilentServer {
 public:
  SilentServer() : thread_([this] { Serve(); }) {}
  ~SilentServer() {
    stop_ = true;
    thread_.join();
  }
  int Port() const { return listener_.Port(); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
  int Connections() const { return connections_; }

 private:
  void Serve() {
    while (!stop_) {
      const int c = listener_.Accept(20);
      if (c < 0) continue;
      ++connections_;
      HoldUntilClosed(c, stop_);
      close(c);
    }
  }
  Listener listener_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace activities_testing
