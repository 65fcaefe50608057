// A small HTTP server on 127.0.0.1 for tests: each request's target goes to a
// handler that gives the reply; the server records every target, and can hold
// connections open without answering (a peer that never replies).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vexa::testing {

// Answers HTTP requests on a loopback port with one background thread. The constructor opens the
// listener and starts that thread, which takes connections one at a time, records each target and
// then either sends the handler's reply or holds the connection open. The handler therefore runs
// on the server's thread, not the test's. The mutex guards the recorded targets, and the two flags
// are atomic because the test's thread sets them while the loop reads them.
class LoopbackHttpServer {
 public:
  struct Reply {
    std::string status = "200 OK";
    std::string body;
    std::string contentType = "text/html";
  };
  using Handler = std::function<Reply(const std::string& target)>;

  explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one, for Base().
    a.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_, 8);
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, since the loop uses the listener at once.
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    stop_ = true;
    // The loop polls the listener until it sees the flag, so the thread must end before the
    // descriptor is closed.
    thread_.join();
    close(listener_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Serves fixed bodies by path; other paths get 404.
  static Handler Files(std::map<std::string, std::string> files) {
    return [files = std::move(files)](const std::string& target) {
      // The whole target is compared, so "/a?x=1" does not find "/a".
      const auto it = files.find(target);
      if (it == files.end()) return Reply{"404 Not Found", "missing"};
      return Reply{"200 OK", it->second};
    };
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return Base() + path; }
  // Accept connections but never answer them.
  void Silent(bool on) { silent_ = on; }
  std::vector<std::string> Targets() {
    std::lock_guard lock(m_);
    return targets_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 20 ms timeout lets the loop notice stop_ when no client connects.
      if (poll(&p, 1, 20) <= 0) continue;
      const int c = accept(listener_, nullptr, nullptr);
      if (c < 0) continue;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        // A client that sends nothing for 2 seconds is given up on; what came so far is still
        // parsed.
        if (poll(&q, 1, 2000) <= 0) break;
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      std::string target;
      const std::size_t sp = request.find(' ');
      const std::size_t sp2 = sp == std::string::npos ? sp : request.find(' ', sp + 1);
      // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving the 2 characters "/a". Without two
      // spaces the target stays empty.
      if (sp2 != std::string::npos) target = request.substr(sp + 1, sp2 - sp - 1);
      {
        std::lock_guard lock(m_);
        // Recorded before the reply, so a client that has its answer finds its target in
        // Targets().
        targets_.push_back(target);
      }
      if (silent_) {
        while (!stop_ && silent_) usleep(20000);
      } else {
        const Reply r = handler_(target);
        const std::string reply = "HTTP/1.1 " + r.status + "\r\nContent-Type: " + r.contentType +
                                  "\r\nContent-Length: " + std::to_string(r.body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + r.body;
        // MSG_NOSIGNAL keeps a client that has already hung up from ending the test with SIGPIPE.
        send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
      close(c);
    }
  }

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::mutex m_;
  std::vector<std::string> targets_;
};

}  // namespace vexa::testing
