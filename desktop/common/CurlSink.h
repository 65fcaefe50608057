// The body of a libcurl transfer collected up to a size limit: the write
// callback ends the transfer once the body would pass the limit.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <string>

struct CurlBodySink {
  std::string body;
  qint64 limit = 0;
  bool tooLarge = false;
};

// CURLOPT_WRITEFUNCTION for a CurlBodySink given as CURLOPT_WRITEDATA.
inline size_t CollectCurlBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<CurlBodySink*>(user);
  const size_t n = size * count;
  if (qint64(sink->body.size() + n) > sink->limit) {
    sink->tooLarge = true;
    return 0;  // ends the transfer
  }
  sink->body.append(data, n);
  return n;
}
