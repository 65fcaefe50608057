#include "core/workerpool.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <sched.h>

namespace zuq {
namespace {

// A worker that has finished a job keeps looking for the next one briefly
// before it sleeps, and so does a caller waiting for the last tasks: long
// enough to take the tasks of a job that follows at once, short enough that
// the workers do not hold every processor through a whole turn, which the
// user's own programs would pay for.
constexpr auto kSpinFor = std::chrono::microseconds(50);
// A caller whose tasks are all taken keeps looking for their end longer:
// it has nothing else to do, and once asleep it wakes late (on a busy
// machine, or a virtual one, a good part of a job's time). It gives its
// processor to any other thread that wants one meanwhile.
constexpr auto kCallerWaitsFor = std::chrono::milliseconds(2);

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Waits until `value` differs from `old`; returns the new value. It looks
// for the change for kSpinFor, and on for `yielding` or until the time in
// `awake` (steady clock ticks, read as it goes) when either is later, then
// sleeps; at once when `resting` is set.
template <class T>
T AwaitChange(const std::atomic<T>& value, T old, const std::atomic<std::int64_t>* awake = nullptr,
              std::chrono::steady_clock::duration yielding = {}, const std::atomic<bool>* resting = nullptr) {
  const auto start = std::chrono::steady_clock::now();
  const auto until = start + kSpinFor, yieldUntil = start + yielding;
  bool late = false;  // past kSpinFor, kept awake
  for (int k = 0;; ++k) {
    const T now = value.load(std::memory_order_acquire);
    if (now != old) return now;
    if (resting && resting->load(std::memory_order_relaxed)) break;
    if ((k & 63) == 63 || late) {
      const auto time = std::chrono::steady_clock::now();
      if (time > until) {
        if (time > yieldUntil && (!awake || time.time_since_epoch().count() > awake->load(std::memory_order_relaxed)))
          break;
        late = true;
      }
    }
    // Kept awake, a worker gives its processor to any thread that waits
    // for one (the caller's among them): it looks only on idle ones.
    if (late)
      sched_yield();
    else
      Relax();
  }
  for (;;) {
    value.wait(old, std::memory_order_acquire);
    const T now = value.load(std::memory_order_acquire);
    if (now != old) return now;
  }
}

}  // namespace

namespace {

// The processors this process may run on: a process held to one core (by
// taskset, a container or the user's own choice) gets no workers, which
// could only take turns with it there.
int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool(std::clamp(UsableProcessors(), 1, kMaxThreads) - 1);
  return pool;
}

WorkerPool::WorkerPool(int workers) {
  threads_.reserve(static_cast<std::size_t>(workers));
  for (int thread = 1; thread <= workers; ++thread) threads_.emplace_back([this, thread] { Work(thread); });
}

WorkerPool::~WorkerPool() {
  stopping_.store(true, std::memory_order_relaxed);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Run(std::size_t tasks, const Job& job) {
  if (threads_.empty() || tasks < 2 || tasks > kMaxTasks || busy_.exchange(true, std::memory_order_acquire)) {
    for (std::size_t task = 0; task < tasks; ++task) job(task, 0);
    return;
  }
  const std::uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
  job_.store(&job, std::memory_order_relaxed);
  done_.store(0, std::memory_order_relaxed);
  error_ = nullptr;
  next_.store(static_cast<std::uint64_t>(generation) << 32 | tasks << 16, std::memory_order_release);
  resting_.store(false, std::memory_order_relaxed);
  generation_.store(generation, std::memory_order_release);
  // Only as many workers as there are tasks beside the caller's first are
  // woken: the others sleep on (those still looking take tasks anyway).
  // Each wake is a call into the system, so the caller wakes only the
  // first few and leaves the rest to them.
  toWake_.store(static_cast<int>(std::min(tasks - 1, threads_.size())), std::memory_order_relaxed);
  WakeSome();
  TakeTasks(generation, 0);
  for (std::uint32_t done = done_.load(std::memory_order_acquire); done != tasks;)
    done = AwaitChange(done_, done, nullptr, kCallerWaitsFor);
  toWake_.store(0, std::memory_order_relaxed);  // the job is done: wake no more for it
  const std::exception_ptr error = std::exchange(error_, nullptr);
  busy_.store(false, std::memory_order_release);
  if (error) std::rethrow_exception(error);
}

void WorkerPool::WakeAhead(std::size_t tasks, std::chrono::microseconds most) {
  if (threads_.empty() || tasks < 2 || busy_.exchange(true, std::memory_order_acquire)) return;
  awakeUntil_.store((std::chrono::steady_clock::now() + most).time_since_epoch().count(), std::memory_order_relaxed);
  // A job of no tasks: the workers it wakes find nothing to take and look
  // for the next job.
  const std::uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
  next_.store(static_cast<std::uint64_t>(generation) << 32, std::memory_order_release);
  resting_.store(false, std::memory_order_relaxed);
  generation_.store(generation, std::memory_order_release);
  toWake_.store(static_cast<int>(std::min(tasks - 1, threads_.size())), std::memory_order_relaxed);
  WakeSome();
  busy_.store(false, std::memory_order_release);
}

void WorkerPool::EndWakeAhead() { awakeUntil_.store(0, std::memory_order_relaxed); }

void WorkerPool::Rest() {
  awakeUntil_.store(0, std::memory_order_relaxed);
  resting_.store(true, std::memory_order_relaxed);
}

void WorkerPool::WakeSome() {
  for (int k = 0; k < kWakesEach; ++k) {
    if (toWake_.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
    generation_.notify_one();
  }
}

void WorkerPool::TakeTasks(std::uint32_t generation, int thread) {
  std::uint64_t next = next_.load(std::memory_order_acquire);
  for (;;) {
    // A task is taken when the counter still belongs to this job: the job
    // cannot end (and its data change) before the task is done.
    const auto task = static_cast<std::uint32_t>(next & 0xFFFF);
    const auto tasks = static_cast<std::uint32_t>(next >> 16 & 0xFFFF);
    if (static_cast<std::uint32_t>(next >> 32) != generation || task >= tasks) return;
    if (!next_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    try {
      (*job_.load(std::memory_order_relaxed))(task, thread);
    } catch (...) {
      std::lock_guard lock(errorMutex_);
      if (!error_) error_ = std::current_exception();
    }
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks) done_.notify_one();
    next = next_.load(std::memory_order_acquire);
  }
}

void WorkerPool::Work(int thread) {
  std::uint32_t seen = 0;
  for (;;) {
    seen = AwaitChange(generation_, seen, &awakeUntil_, {}, &resting_);
    if (stopping_.load(std::memory_order_relaxed)) return;
    WakeSome();
    TakeTasks(seen, thread);
  }
}

}  // namespace zuq
