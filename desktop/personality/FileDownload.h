// Streams an http or https address into a file while the caller keeps
// handling its windows' events. The body goes to a temporary file beside the
// target and replaces the target only once the whole answer has arrived, so
// a download that breaks off, times out, grows past its size limit or gets
// an HTTP error keeps the file that was there. Nothing fetched is run.
#pragma once

#include <QString>

#include <functional>

struct DownloadLimits {
  qint64 maxBytes = qint64(256) << 20;
  long connectSeconds = 30;
  // The transfer ends when it moves less than a byte a second for this long.
  long stallSeconds = 60;
  long totalSeconds = 3600;
};

struct DownloadResult {
  bool ok = false;
  qint64 bytes = 0;  // bytes received
  QString error;     // why it failed; never the address
};

// `progress` is called on the calling thread with the bytes received so far,
// between the blocks, while the events are handled.
DownloadResult DownloadToFile(const QString& url, const QString& path, const std::function<void(qint64)>& progress,
                              const DownloadLimits& limits = {});
