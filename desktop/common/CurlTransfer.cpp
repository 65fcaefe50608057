/*
 * Runs a prepared libcurl handle on a worker thread while the calling thread handles events, and
 * sets the limits that web requests share. The two threads meet in one atomic flag, which the
 * waiting loop sets and curl's progress callback reads.
 */
#include "common/CurlTransfer.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

#include "qt/events.h"

namespace vexa::net {
namespace {

std::atomic<long>& TestLimit() {
  static std::atomic<long> seconds{0};
  return seconds;
}

int AbortWhenAsked(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

void InitialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLcode PerformHandlingEvents(CURL* h, const std::function<bool()>& cancelled) {
  InitialiseCurl();
  // Declared before `task`, so it is destroyed after the future, whose destructor waits for the
  // worker that reads this flag.
  std::atomic<bool> cancel{false};
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &AbortWhenAsked);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &cancel);
  auto task = std::async(std::launch::async, [h] { return curl_easy_perform(h); });
  while (task.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    if (cancelled && cancelled()) cancel = true;
    vexa::qt::DoEvents();
  }
  return task.get();
}

void SetWebOptions(CURL* h, long totalSeconds, bool followRedirects) {
  // At least one second, because curl takes a time-out of 0 as no limit.
  const long total = TransferSeconds(std::max(1L, totalSeconds));
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Signals belong to the whole process, and the transfer runs on a worker thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, std::min(total, 15L));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, total);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::min(total, 30L));
}

long TransferSeconds(long normal) {
  const long test = TestLimit().load();
  // A test limit of 2 turns 30 into 2; one of 60 leaves 30.
  return test > 0 ? std::min(normal, test) : normal;
}

void SetTransferTimeLimitForTests(long seconds) { TestLimit() = seconds; }

}  // namespace vexa::net
