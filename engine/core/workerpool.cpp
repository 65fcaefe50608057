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
// How long a thread with no task of its own in a job leaves the others'
// own tasks to their threads.
constexpr auto kOwnerLateAfter = std::chrono::microseconds(4);

// Whether generation `a` came before `b`, the two less than half the
// counter's span apart.
bool Before(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Looks for `value` to differ from `old` for kSpinFor, and on for
// `yielding` or until the time in `awake` (steady clock ticks, read as it
// goes) when either is later; at once false when `resting` is set. True,
// with the new value in `now`, when it changed; false when it is time to
// sleep.
template <class T>
bool LookFor(const std::atomic<T>& value, T old, T& now, const std::atomic<std::int64_t>* awake,
             std::chrono::steady_clock::duration yielding, const std::atomic<bool>* resting) {
  const auto start = std::chrono::steady_clock::now();
  const auto until = start + kSpinFor, yieldUntil = start + yielding;
  bool late = false;  // past kSpinFor, kept awake
  for (int k = 0;; ++k) {
    now = value.load(std::memory_order_acquire);
    if (now != old) return true;
    if (resting && resting->load(std::memory_order_relaxed)) return false;
    if ((k & 63) == 63 || late) {
      const auto time = std::chrono::steady_clock::now();
      if (time > until) {
        if (time > yieldUntil && (!awake || time.time_since_epoch().count() > awake->load(std::memory_order_relaxed)))
          return false;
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
}

// Waits until `value` differs from `old`, looking for it for `yielding`
// before it sleeps; returns the new value.
template <class T>
T AwaitChange(const std::atomic<T>& value, T old, std::chrono::steady_clock::duration yielding) {
  T now = old;
  if (LookFor(value, old, now, nullptr, yielding, nullptr)) return now;
  for (;;) {
    value.wait(old, std::memory_order_acquire);
    now = value.load(std::memory_order_acquire);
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
  generation_.fetch_add(1, std::memory_order_seq_cst);
  for (int thread = 1; thread <= static_cast<int>(threads_.size()); ++thread) WakeWorker(thread);
  for (std::thread& t : threads_) t.join();
}

std::uint32_t WorkerPool::Publish(std::size_t tasks, std::size_t wanted, int wakes) {
  const std::uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
  const std::size_t owned = std::min(tasks, static_cast<std::size_t>(Threads()));
  // A task's line is written only by the thread that takes it. One left
  // far behind by jobs of fewer tasks is brought up, before its distance
  // to the generation could wrap.
  for (std::size_t task = 0; task < owned; ++task) {
    std::atomic<std::uint32_t>& taken = taken_[task].generation;
    if (generation - taken.load(std::memory_order_relaxed) > kTakenFarBehind)
      taken.store(generation - 1, std::memory_order_relaxed);
  }
  next_.store(static_cast<std::uint64_t>(generation) << 32 | tasks << 16 | owned, std::memory_order_release);
  const auto last = static_cast<std::uint64_t>(
      std::max(static_cast<int>(std::min(wanted - 1, threads_.size())), aheadToWake_.load(std::memory_order_relaxed)));
  wakes_.store(static_cast<std::uint64_t>(generation) << 32 | std::uint64_t{1} << 16 | last, std::memory_order_relaxed);
  resting_.store(false, std::memory_order_relaxed);
  generation_.store(generation, std::memory_order_seq_cst);
  // Only as many workers as there are tasks beside the caller's first are
  // woken, those of the lowest indices, whose own tasks the job holds: the
  // others sleep on (those still looking take tasks anyway). Each wake is
  // a call into the system, so the caller wakes only the first few and
  // leaves the rest to them. While workers woken ahead are awake, or being
  // woken one by the other, the caller wakes none (they see the job and
  // wake the rest, each from the first on again, passing over those
  // awake), and those woken ahead stay among those wanted.
  const int ahead = aheadToWake_.load(std::memory_order_relaxed);
  const bool kept = ahead > 0 && std::chrono::steady_clock::now().time_since_epoch().count() <
                                     awakeUntil_.load(std::memory_order_relaxed);
  if (!kept) WakeSome(generation, wakes);
  return generation;
}

void WorkerPool::Run(std::size_t tasks, const Job& job) {
  if (threads_.empty() || tasks < 2 || tasks > kMaxTasks || busy_.exchange(true, std::memory_order_acquire)) {
    for (std::size_t task = 0; task < tasks; ++task) job(task, 0);
    return;
  }
  job_.store(&job, std::memory_order_relaxed);
  done_.store(0, std::memory_order_relaxed);
  error_ = nullptr;
  const std::uint32_t generation = Publish(tasks, tasks, kCallerWakes);
  TakeTasks(generation, 0);
  for (std::uint32_t done = done_.load(std::memory_order_acquire); done != tasks;)
    done = AwaitChange(done_, done, kCallerWaitsFor);
  // The job is done: wake no more for it, only those woken ahead.
  const auto ahead = static_cast<std::uint64_t>(aheadToWake_.load(std::memory_order_relaxed));
  std::uint64_t w = wakes_.load(std::memory_order_relaxed);
  while (static_cast<std::uint32_t>(w >> 32) == generation && (w & 0xFFFF) > ahead)
    if (wakes_.compare_exchange_weak(w, (w & ~std::uint64_t{0xFFFF}) | ahead, std::memory_order_relaxed)) break;
  const std::exception_ptr error = std::exchange(error_, nullptr);
  busy_.store(false, std::memory_order_release);
  if (error) std::rethrow_exception(error);
}

void WorkerPool::WakeAhead(std::size_t tasks, std::chrono::microseconds most) {
  if (threads_.empty() || tasks < 2 || busy_.exchange(true, std::memory_order_acquire)) return;
  awakeUntil_.store((std::chrono::steady_clock::now() + most).time_since_epoch().count(), std::memory_order_relaxed);
  // A job of no tasks, that wakes the workers a job of `tasks` would: they
  // find nothing to take and look for the next job. The caller wakes the
  // first; the jobs that follow leave the rest to the workers awake.
  aheadToWake_.store(0, std::memory_order_relaxed);
  Publish(0, tasks, kAheadWakes);
  aheadToWake_.store(static_cast<int>(std::min(tasks - 1, threads_.size())), std::memory_order_relaxed);
  busy_.store(false, std::memory_order_release);
}

void WorkerPool::EndWakeAhead() {
  awakeUntil_.store(0, std::memory_order_relaxed);
  aheadToWake_.store(0, std::memory_order_relaxed);
}

void WorkerPool::Rest() {
  EndWakeAhead();
  resting_.store(true, std::memory_order_relaxed);
}

void WorkerPool::WakeSome(std::uint32_t generation, int most) {
  // Each worker is taken once, and only for the job the caller has seen
  // (read first: once every worker wanted is taken, the threads that see
  // the job do not all write the line).
  for (int k = 0; k < most; ++k) {
    std::uint64_t w = wakes_.load(std::memory_order_relaxed);
    std::uint64_t thread = 0;
    do {
      thread = w >> 16 & 0xFFFF;
      if (static_cast<std::uint32_t>(w >> 32) != generation || thread > (w & 0xFFFF)) return;
    } while (!wakes_.compare_exchange_weak(w, w + (std::uint64_t{1} << 16), std::memory_order_relaxed));
    WakeWorker(static_cast<int>(thread));
  }
}

void WorkerPool::WakeWorker(int thread) {
  // A worker still looking sees the new generation itself. One that is
  // going to sleep says so before it looks at the generation a last time,
  // and the generation was set before this: one of the two sees the other.
  // The bell is rung once: a worker rung but not yet running (it comes
  // some tens of microseconds later) is not rung again by the next job.
  Bell& bell = bells_[static_cast<std::size_t>(thread)];
  if (!bell.asleep.load(std::memory_order_seq_cst) || !bell.asleep.exchange(false, std::memory_order_seq_cst)) return;
  bell.rings.fetch_add(1, std::memory_order_release);
  bell.rings.notify_one();
}

void WorkerPool::RunTask(std::size_t task, int thread, std::uint32_t tasks) {
  try {
    (*job_.load(std::memory_order_relaxed))(task, thread);
  } catch (...) {
    std::lock_guard lock(errorMutex_);
    if (!error_) error_ = std::current_exception();
  }
  if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks) done_.notify_one();
}

void WorkerPool::RunOwned(std::uint32_t generation, std::size_t task, int thread, std::uint32_t tasks) {
  // Taken while it still belongs to this job (the job cannot end, and its
  // data change, before the task is done): a thread late for the job
  // finds the task taken in it, or in a later one.
  std::atomic<std::uint32_t>& taken = taken_[task].generation;
  std::uint32_t last = taken.load(std::memory_order_relaxed);
  if (!Before(last, generation) ||
      !taken.compare_exchange_strong(last, generation, std::memory_order_acq_rel, std::memory_order_relaxed))
    return;
  RunTask(task, thread, tasks);
}

void WorkerPool::TakeTasks(std::uint32_t generation, int thread) {
  std::uint64_t next = next_.load(std::memory_order_acquire);
  if (static_cast<std::uint32_t>(next >> 32) != generation) return;
  const auto tasks = static_cast<std::uint32_t>(next >> 16 & 0xFFFF);
  const std::size_t owned = std::min<std::size_t>(tasks, static_cast<std::size_t>(Threads()));
  const auto self = static_cast<std::size_t>(thread);
  if (self < owned) RunOwned(generation, self, thread, tasks);
  for (next = next_.load(std::memory_order_acquire);;) {
    // A task is taken when the counter still belongs to this job: the job
    // cannot end (and its data change) before the task is done.
    const auto task = static_cast<std::uint32_t>(next & 0xFFFF);
    if (static_cast<std::uint32_t>(next >> 32) != generation || task >= tasks) break;
    if (!next_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    RunTask(task, thread, tasks);
    next = next_.load(std::memory_order_acquire);
  }
  if (owned == 0) return;
  // The own tasks of the threads late for them. A thread with none of its
  // own gives their owners a moment first: one that comes a little late
  // would otherwise find its task taken and take another thread's, and so on.
  auto anyOpen = [&] {
    for (std::size_t task = 0; task < owned; ++task)
      if (Before(taken_[task].generation.load(std::memory_order_relaxed), generation)) return true;
    return false;
  };
  if (self >= owned) {
    const auto until = std::chrono::steady_clock::now() + kOwnerLateAfter;
    while (anyOpen() && std::chrono::steady_clock::now() < until) Relax();
  }
  for (std::size_t k = 1; k <= owned; ++k) RunOwned(generation, (self + k) % owned, thread, tasks);
}

std::uint32_t WorkerPool::AwaitJob(int thread, std::uint32_t seen) {
  std::uint32_t now = seen;
  if (LookFor(generation_, seen, now, &awakeUntil_, {}, &resting_)) return now;
  // Asleep until its bell rings: a bell rung after `rings` was read wakes
  // it at once, and one rung before came with a new generation, seen here.
  Bell& bell = bells_[static_cast<std::size_t>(thread)];
  for (;;) {
    // Said again after every wake: a ring that came late, for a job this
    // worker had seen already, took the mark with it, and the next job
    // would find it awake and not ring. The rings are read before the mark
    // is set: a ring that takes the mark after that counts in them, so the
    // wait below returns at once and the mark is set again. Read after it,
    // such a ring would be waited past, and the worker would sleep unmarked,
    // never to be rung again (not even to end: the pool's end would wait for
    // it for ever).
    const std::uint32_t rings = bell.rings.load(std::memory_order_acquire);
    bell.asleep.store(true, std::memory_order_seq_cst);
    now = generation_.load(std::memory_order_seq_cst);
    if (now != seen) break;
    bell.rings.wait(rings, std::memory_order_acquire);
  }
  bell.asleep.store(false, std::memory_order_relaxed);
  return now;
}

void WorkerPool::Work(int thread) {
  std::uint32_t seen = 0;
  for (;;) {
    seen = AwaitJob(thread, seen);
    if (stopping_.load(std::memory_order_relaxed)) return;
    // A job that wants no worker after this one (the passes beside the
    // caller's) gets this one's task at once; waking the others woken
    // ahead can wait until it is done.
    const std::uint64_t next = next_.load(std::memory_order_acquire);
    const auto tasks = static_cast<std::uint32_t>(next >> 16 & 0xFFFF);
    const bool mineFirst =
        static_cast<std::uint32_t>(next >> 32) == seen && tasks == static_cast<std::uint32_t>(thread) + 1;
    if (!mineFirst) WakeSome(seen, kWakesEach);
    TakeTasks(seen, thread);
    if (mineFirst) WakeSome(seen, kWakesEach);
  }
}

}  // namespace zuq
