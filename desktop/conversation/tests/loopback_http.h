// The outside chatbot's stand-in service: every request gets the one answer
// the test sets.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "base/testing/loopback_http.h"

// Keeps the body in a block that the test and the request handler both hold, under one lock, so
// each Answer replaces the last; before the first, replies have an empty body.
class LoopbackHttp : public vexa::testing::LoopbackHttpServer {
 public:
  LoopbackHttp() : LoopbackHttp(std::make_shared<Shared>()) {}
  void Answer(std::string body) {
    std::lock_guard lock(shared_->m);
    shared_->body = std::move(body);
  }

 private:
  struct Shared {
    std::mutex m;
    std::string body;
  };
  // The base is built before shared_ and destroyed after it, so the handler captures its own
  // pointer to the block, not this.
  explicit LoopbackHttp(std::shared_ptr<Shared> shared)
      : LoopbackHttpServer([shared](const std::string&) {
          std::lock_guard lock(shared->m);
          return Reply{"200 OK", shared->body, "application/json"};
        }),
        shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
};
