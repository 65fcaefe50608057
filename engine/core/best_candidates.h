// The best of the statements that reached the minimum, kept while they are
// added up: for a search whose caller reads only its best candidates.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/search_basics.h"

namespace zuq::search_parts {

using ScoredStatement = std::pair<double, std::uint32_t>;  // (score, statement)

// Whether a (score, statement) ranks before another: the higher score,
// then the statement first in memory. An object, not a function, so that
// the sorts take it in line rather than call it through a pointer.
struct RanksBeforeOrder {
  bool operator()(const std::pair<double, std::uint32_t>& a, const std::pair<double, std::uint32_t>& b) const {
    return a.first > b.first || (a.first == b.first && a.second < b.second);
  }
};
inline constexpr RanksBeforeOrder RanksBefore{};

// Holds the flag that keeps the ranges' merges of their best apart.
class BestLock {
 public:
  explicit BestLock(std::atomic_flag& busy) : busy_(busy) {
    while (busy_.test_and_set(std::memory_order_acquire))
      while (busy_.test(std::memory_order_relaxed)) SpinPause();
  }
  ~BestLock() { busy_.clear(std::memory_order_release); }
  BestLock(const BestLock&) = delete;
  BestLock& operator=(const BestLock&) = delete;

 private:
  std::atomic_flag& busy_;
};

// Sets `into` (in rank order) to the first `most` of it and `more` (in
// rank order too) together; `spare` is storage to work in.
void MergeBest(std::vector<ScoredStatement>& into, const std::vector<ScoredStatement>& more, std::size_t most,
               std::vector<ScoredStatement>& spare);

// Sets `into` (in rank order) to the first `most` of the statements of
// lists [0, count) together: ids[l] and scores[l] side by side, each list
// in memory order and before the next in memory. With `inMemoryOrder`, that
// is set to the ranks in `into` of the same statements in memory order, or
// left empty when they were sorted rather than counted into place.
void BestOfLists(const std::vector<StatementIds>& ids, const std::vector<StatementScores>& scores, std::size_t count,
                 std::size_t most, std::vector<ScoredStatement>& into,
                 std::vector<std::uint32_t>* inMemoryOrder = nullptr);

// Sorts `statements` into rank order (RanksBefore).
void SortByRank(std::vector<ScoredStatement>& statements);

// The `best` of a range's statements (ids ascending) that rank first, in
// no order.
void KeepBest(const StatementIds& ids, const StatementScores& scores, std::size_t best,
              std::vector<ScoredStatement>& kept);

}  // namespace zuq::search_parts
