// A fixed set of worker threads that share a piece of work with the thread
// that asks for it. The threads start on first use and last as long as the
// library; between jobs they wait (briefly spinning, then asleep), or stay
// awake while a caller has said a job is coming.
//
// A job is a number of tasks. The calling thread works through them itself
// and the workers that are awake take the next untaken ones as well, so a
// worker that is slow to wake (on a busy machine) delays nothing: the caller
// waits only for tasks already taken. Each thread first takes the task of its
// own index, so that the jobs of one search that share their work out alike
// (the same ranges, job after job) find what the task before wrote in the
// thread's own cache, and the threads do not queue to take their first tasks.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zuq {

class WorkerPool {
 public:
  // task index, thread index (0 for the calling thread, 1.. for the workers)
  using Job = std::function<void(std::size_t task, int thread)>;

  // The pool of the process: as many workers as the processors the process
  // may run on, less one (none when held to one), at most kMaxThreads - 1.
  static WorkerPool& Shared();

  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The calling thread and the workers: the range of a job's thread index.
  int Threads() const { return static_cast<int>(threads_.size()) + 1; }

  // Calls job(task, thread) once for every task in [0, tasks), no two calls
  // at once with the same thread index, and returns when all have returned;
  // task t < Threads() runs on thread t unless that thread is late for it;
  // an exception thrown by one is thrown on here. If the pool is busy with
  // another caller's job, every task runs here, one after another. At most
  // kMaxTasks tasks.
  void Run(std::size_t tasks, const Job& job);

  // Wakes the workers a job of `tasks` tasks would wake, to look for jobs
  // until EndWakeAhead (for `most` at the longest) before they sleep again:
  // for a caller that knows such a job comes soon, and would wait for them
  // to wake if it woke them only then. The caller wakes only the first;
  // the workers awake wake the others, while the caller's jobs meanwhile
  // wake none themselves. Does nothing while the pool is busy.
  void WakeAhead(std::size_t tasks, std::chrono::microseconds most);
  void EndWakeAhead();
  // Tells the workers that no job comes soon: those still looking for one
  // (after a job, or woken ahead) sleep at once instead of at the end of
  // their look, which would only hold processors the user's programs need.
  void Rest();

  static constexpr int kMaxThreads = 16;
  static constexpr std::size_t kMaxTasks = 0xFFFF;

 private:
  void Work(int thread);
  // Waits until the generation differs from `seen`, looking for it a while
  // (as long as the workers are kept awake) before it sleeps.
  std::uint32_t AwaitJob(int thread, std::uint32_t seen);
  // Starts a job of `tasks` (none: a wake ahead), wakes (up to `wakes`
  // itself) the workers a job of `wanted` (at least 1) wants, and returns
  // its generation.
  std::uint32_t Publish(std::size_t tasks, std::size_t wanted, int wakes);
  // Wakes up to `most` more workers while the job of `generation` (the
  // one the calling thread has seen) wants more: the caller wakes the first
  // few, and each worker that wakes the next, so that no thread spends long
  // waking all of them. The workers woken are those of the lowest indices,
  // the ones whose own tasks the job holds.
  void WakeSome(std::uint32_t generation, int most);
  void WakeWorker(int thread);
  // Each wake is a call into the system of some microseconds, and the
  // worker comes some tens of microseconds later. A caller wakes two for a
  // job; for a wake ahead only the first, which takes its own task of the
  // first job (the passes beside the caller's) before it wakes the next;
  // a worker woken wakes three, so that the rest are awake two wakes after
  // the first, while the caller still has its own work to do.
  static constexpr int kCallerWakes = 2;
  static constexpr int kAheadWakes = 1;
  static constexpr int kWakesEach = 3;
  // Takes and runs tasks of the job of `generation` until none is left:
  // its own, then the others by the counter, then the own tasks of threads
  // that are late for them.
  void TakeTasks(std::uint32_t generation, int thread);
  // Runs task `task` of the job of `generation` when it is still open.
  void RunOwned(std::uint32_t generation, std::size_t task, int thread, std::uint32_t tasks);
  void RunTask(std::size_t task, int thread, std::uint32_t tasks);

  std::vector<std::thread> threads_;
  std::atomic<bool> busy_{false};  // set while a caller's job is out
  std::atomic<const Job*> job_{nullptr};
  // The job's generation (upper 32 bits), its number of tasks (16 bits) and
  // its next untaken task (lower 16 bits), read and taken in one.
  std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint32_t> generation_{0};  // wakes the workers
  std::atomic<std::uint32_t> done_{0};        // tasks of the job finished
  // The workers the job wants woken, read and taken in one: its generation
  // (upper 32 bits), the next worker to wake (16 bits) and the last one
  // (lower 16 bits). Set before the job's generation, so that a thread that
  // sees a job sees its wakes, and a thread still waking for an earlier job
  // takes none of them (the worker it woke would find no job and sleep on).
  std::atomic<std::uint64_t> wakes_{0};
  std::atomic<int> aheadToWake_{0};  // while workers are woken ahead: the last of them
  // One line each: the generation of the last job whose task t < Threads()
  // was taken (set by the thread that takes it), so that the task of a job
  // is open while its line holds an earlier one.
  struct alignas(64) Taken {
    std::atomic<std::uint32_t> generation{0};
  };
  std::array<Taken, kMaxThreads> taken_{};
  static constexpr std::uint32_t kTakenFarBehind = 1u << 30;
  // One line each: what a sleeping worker waits on, bumped to wake it,
  // and whether it sleeps (or is about to).
  struct alignas(64) Bell {
    std::atomic<std::uint32_t> rings{0};
    std::atomic<bool> asleep{false};
  };
  std::array<Bell, kMaxThreads> bells_{};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> resting_{false};         // set by Rest until the next job
  std::atomic<std::int64_t> awakeUntil_{0};  // steady clock ticks: until then the workers stay awake
  std::mutex errorMutex_;
  std::exception_ptr error_;
};

}  // namespace zuq
