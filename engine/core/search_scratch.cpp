#include "core/search_scratch.h"

#include <condition_variable>
#include <cstdlib>
#include <thread>

#include "core/workerpool.h"

namespace zuq::search_parts {
namespace {

// The index of the statement list, kept for the library's life (worker
// threads may outlive the statics).
StatementIndex& TheStatementIndex() {
  static StatementIndex* index = new StatementIndex;
  return *index;
}

std::mutex g_scratchMutex;
SearchScratch* g_scratch = nullptr;  // guarded by g_scratchMutex, kept for the library's life

// The index being built on a thread of its own, if it is. Kept for the
// library's life, as the index is.
struct IndexAhead {
  std::mutex mutex;
  std::condition_variable done;
  bool running = false;  // guarded by mutex
  bool waitAtExit = false;
};

IndexAhead& TheIndexAhead() {
  static IndexAhead* ahead = new IndexAhead;
  return *ahead;
}

void IndexAheadEnded() {
  IndexAhead& ahead = TheIndexAhead();
  {
    const std::lock_guard lock(ahead.mutex);
    ahead.running = false;
  }
  ahead.done.notify_all();
}

}  // namespace

void IndexStatementsAhead() {
  WaitForStatementReaders();
  StatementIndex& index = TheStatementIndex();
  if (WorkerPool::Shared().Threads() < 2 || index.Version() == g_memoryStatements.Version()) return;
  IndexAhead& ahead = TheIndexAhead();
  {
    const std::lock_guard lock(ahead.mutex);
    ahead.running = true;
    // The list must outlive the thread that reads it: a program that ends
    // while it runs waits for it before the list goes.
    if (!ahead.waitAtExit) ahead.waitAtExit = std::atexit([] { WaitForStatementReaders(); }) == 0;
  }
  try {
    std::thread([&index] {
      // An index left part way is never taken for the list's: the first
      // search then builds it again, and reports what fails there.
      try {
        index.Build(g_memoryStatements);
      } catch (...) {
      }
      IndexAheadEnded();
    }).detach();
  } catch (...) {
    IndexAheadEnded();  // no thread to spare: the first search builds it
  }
}

const StatementIndex& CurrentStatementIndex() {
  WaitForStatementReaders();
  StatementIndex& index = TheStatementIndex();
  if (index.Version() != g_memoryStatements.Version()) index.Build(g_memoryStatements);
  return index;
}

}  // namespace zuq::search_parts

namespace zuq {

void WaitForStatementReaders() {
  search_parts::IndexAhead& ahead = search_parts::TheIndexAhead();
  std::unique_lock lock(ahead.mutex);
  ahead.done.wait(lock, [&] { return !ahead.running; });
}

}  // namespace zuq

namespace zuq::search_parts {

ScratchLease::ScratchLease() : lock_(g_scratchMutex, std::try_to_lock) {
  if (lock_.owns_lock()) {
    if (!g_scratch) g_scratch = new SearchScratch();
    scratch_ = g_scratch;
  } else {
    own_ = std::make_unique<SearchScratch>();
    scratch_ = own_.get();
  }
}

}  // namespace zuq::search_parts
