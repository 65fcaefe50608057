#include "core/search_scratch.h"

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

}  // namespace

const StatementIndex& CurrentStatementIndex() {
  StatementIndex& index = TheStatementIndex();
  if (index.Version() != g_memoryStatements.Version()) index.Build(g_memoryStatements);
  return index;
}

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
