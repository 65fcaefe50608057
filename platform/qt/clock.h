// The program's clock: monotonic milliseconds, or a virtual clock that tests
// move by hand. Timers, waits and paced playback all read it, so a test that
// installs a VirtualClock never depends on the wall clock.
#pragma once

#include <QtGlobal>

namespace vexa::qt {

// Milliseconds since an arbitrary start; the virtual time while a
// VirtualClock is installed.
qint64 NowMs();

// While one exists, time stands still until Advance moves it, and every
// vexa::qt::Timer is driven by it instead of by Qt's timers. One at a time;
// UI thread only.
class VirtualClock {
 public:
  explicit VirtualClock(qint64 startMs = 0);
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  qint64 Now() const { return now_; }
  // Moves time forward by `ms`, firing every timer that falls due on the way,
  // in order of due time. A handler may itself wait (and so advance time).
  void Advance(qint64 ms);

  static VirtualClock* Current();

 private:
  qint64 now_;
};

}  // namespace vexa::qt
