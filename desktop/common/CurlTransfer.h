// The one way the program runs a libcurl transfer: on a worker thread, while
// the window's thread goes on handling its events (painting, timers, the
// companion's blinks), with a cancel test asked between rounds. Callers keep
// one transfer of their own at a time; a second one asked for while the
// first still runs is refused by the caller, never started inside it.
#pragma once

#include <curl/curl.h>

#include <functional>

namespace vexa::net {

// Sets libcurl up for the process; safe to call any number of times.
void InitialiseCurl();

// Performs the prepared handle on a worker thread; the calling thread, when
// it is the window's thread, handles its events until the transfer ends.
// `cancelled`, asked between rounds, aborts the transfer when it answers
// true (CURLE_ABORTED_BY_CALLBACK). The handle's progress callback is this
// function's own.
CURLcode PerformHandlingEvents(CURL* h, const std::function<bool()>& cancelled = {});

// The options of every web request: http and https only, redirects (when
// followed) within those schemes and at most five, TLS peers and host names
// verified, no signals, a connect time-out and a whole-transfer time-out,
// and an end to a transfer that stalls.
void SetWebOptions(CURL* h, long totalSeconds, bool followRedirects);

// A time limit in seconds as the transfers use it: `normal`, or the shorter
// limit tests set, so a peer that never answers costs a test little time.
long TransferSeconds(long normal);
// Tests shorten every transfer's waits to `seconds` (0: the normal ones).
void SetTransferTimeLimitForTests(long seconds);

}  // namespace vexa::net
