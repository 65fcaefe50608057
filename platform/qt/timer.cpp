/*
 * Runs repeating timers on real QTimers or, while a VirtualClock exists, on time stepped by
 * Advance. Timers register in a shared list, so creating or destroying the clock switches them all
 * over. Rearm sets the due time; a QTimer's timeout or Advance then leads to Fire, which emits
 * Tick.
 */
#include "qt/timer.h"

#include "qt/clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace vexa::qt {
namespace {

// Never destroyed: a timer that outlives static destruction still finds it.
std::vector<Timer*>& AllTimers() {
  static auto* timers = new std::vector<Timer*>;
  return *timers;
}

VirtualClock* g_virtual = nullptr;
quint64 g_nextOrder = 0;

}  // namespace

qint64 NowMs() {
  if (g_virtual) return g_virtual->Now();
  static QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return started.elapsed();
}

VirtualClock::VirtualClock(qint64 startMs) : now_(startMs) {
  Q_ASSERT(!g_virtual);
  // Must be set before the loop: Rearm reads it to take virtual time and start no QTimer.
  g_virtual = this;
  for (Timer* t : AllTimers()) t->UseVirtualClock(true);
}

VirtualClock::~VirtualClock() {
  g_virtual = nullptr;
  for (Timer* t : AllTimers()) t->UseVirtualClock(false);
}

VirtualClock* VirtualClock::Current() { return g_virtual; }

void VirtualClock::Advance(qint64 ms) {
  const qint64 target = now_ + (ms > 0 ? ms : 0);
  // Rescans the list for each tick, since a handler may add, delete or rearm timers. From 0, a
  // timer of interval 10 due at 10 ticks at 10 and 20 under Advance(25), and the clock ends at 25.
  for (;;) {
    Timer* next = nullptr;
    for (Timer* t : AllTimers()) {
      if (!t->Armed() || t->dueMs_ > target) continue;
      if (!next || t->dueMs_ < next->dueMs_ || (t->dueMs_ == next->dueMs_ && t->order_ < next->order_)) next = t;
    }
    if (!next) break;
    if (next->dueMs_ > now_) now_ = next->dueMs_;
    // Moved on before firing, so that a due time the handler sets through Rearm stands.
    next->dueMs_ += next->interval_;
    next->Fire();
  }
  if (target > now_) now_ = target;
}

Timer::Timer(QObject* parent) : QObject(parent), order_(g_nextOrder++) { AllTimers().push_back(this); }

Timer::Timer(int intervalMs, bool enabled, QObject* parent) : Timer(parent) {
  enabled_ = enabled;
  SetInterval(intervalMs);
}

Timer::~Timer() {
  auto& all = AllTimers();
  std::erase(all, this);
}

void Timer::SetInterval(int ms) {
  interval_ = ms < 0 ? 0 : ms;
  Rearm();
}

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Rearm();
}

void Timer::Rearm() {
  dueMs_ = NowMs() + interval_;
  if (g_virtual) return;
  if (!Armed()) {
    if (qtTimer_) qtTimer_->stop();
    return;
  }
  if (!qtTimer_) {
    qtTimer_ = new QTimer(this);
    qtTimer_->setTimerType(Qt::PreciseTimer);
    connect(qtTimer_, &QTimer::timeout, this, &Timer::Fire);
  }
  qtTimer_->start(interval_);
}

void Timer::UseVirtualClock(bool on) {
  if (on && qtTimer_) qtTimer_->stop();
  Rearm();
}

void Timer::Fire() {
  if (running_ || !Armed()) return;
  QPointer<Timer> self(this);
  running_ = true;
  emit Tick();
  // A handler may delete the timer, and the flag with it.
  if (self) running_ = false;
}

}  // namespace vexa::qt
