// A timer with the old toolkit's semantics, on which every window's timers
// are built:
//  - it ticks every Interval milliseconds while Enabled; Interval 0 never ticks;
//  - enabling a timer that is already enabled changes nothing (its countdown
//    goes on); disabling and enabling again, or assigning Interval while
//    enabled, starts a fresh countdown;
//  - a tick that falls due while the timer's own handler still runs (the
//    handler waits while handling events) is dropped, never nested.
// As on a designed form, a new timer is Enabled with Interval 0.
#pragma once

#include <QObject>

class QTimer;

namespace vexa::qt {

class VirtualClock;

class Timer : public QObject {
  Q_OBJECT
 public:
  explicit Timer(QObject* parent = nullptr);
  Timer(int intervalMs, bool enabled, QObject* parent = nullptr);
  ~Timer() override;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // True while the Tick handlers run.
  bool Running() const { return running_; }

 signals:
  // The timer event; connect the window's handler (`Timer11_Timer`) to it.
  void Tick();

 private:
  friend class VirtualClock;
  bool Armed() const { return enabled_ && interval_ > 0; }
  void Rearm();
  void Fire();
  void UseVirtualClock(bool on);

  int interval_ = 0;
  bool enabled_ = true;
  bool running_ = false;
  qint64 dueMs_ = 0;
  quint64 order_ = 0;
  QTimer* qtTimer_ = nullptr;
};

}  // namespace vexa::qt
