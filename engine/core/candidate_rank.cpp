#include "core/candidate_rank.h"

#include <algorithm>

#include "core/state.h"
#include "core/workerpool.h"

namespace zuq::search_parts {
namespace {

// Candidates from which each thread ranks a slice of them, and the least a
// slice holds.
constexpr std::size_t kRankSlice = 8192;

// The counting sort of RankCandidates for candidates that are their own
// numbers with whole scores, shared out among the pool's threads when the
// table is long: each slice of the table counts its scores, then places its
// candidates after those of the same score in the slices before it (so that
// equal scores keep memory order), then the ranks get their scores. False
// when the table is ranked better by this thread alone.
bool RankSharedInOrder(RankScratch& scratch, std::size_t count, double high, std::size_t buckets) {
  WorkerPool& pool = WorkerPool::Shared();
  const std::size_t slices = std::min<std::size_t>(static_cast<std::size_t>(pool.Threads()), count / kRankSlice);
  // The counts of every slice must stay few beside the candidates.
  if (slices < 2 || buckets * slices * 8 > count) return false;
  auto bucketOf = [high](double v) { return static_cast<std::size_t>(high - v); };  // highest first
  const std::size_t per = (count + slices - 1) / slices;
  auto& next = scratch.counts;  // by slice and bucket: its count, then its next rank
  next.assign(slices * buckets, 0);
  const double* const scores = g_candidateScores.data();
  pool.Run(slices, [&](std::size_t slice, int) {
    int* const own = next.data() + slice * buckets;
    for (std::size_t k = slice * per; k < std::min(count, (slice + 1) * per); ++k) ++own[bucketOf(scores[k])];
  });
  auto& starts = scratch.starts;  // by bucket: its first rank
  starts.resize(buckets + 1);
  int placed = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    starts[b] = placed;
    for (std::size_t slice = 0; slice < slices; ++slice) placed += std::exchange(next[slice * buckets + b], placed);
  }
  starts[buckets] = placed;
  int* const order = g_candidateOrder.data();
  pool.Run(slices, [&](std::size_t slice, int) {
    int* const own = next.data() + slice * buckets;
    for (std::size_t k = slice * per; k < std::min(count, (slice + 1) * per); ++k)
      order[own[bucketOf(scores[k])]++] = static_cast<int>(k);
  });
  // Each slice of ranks from the bucket its first rank lies in.
  double* const ranked = g_candidateScores.data();
  pool.Run(slices, [&](std::size_t slice, int) {
    const auto first = static_cast<int>(std::min(count, slice * per));
    const auto last = static_cast<int>(std::min(count, (slice + 1) * per));
    auto b = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), first) - starts.begin()) - 1;
    for (int r = first; r < last; ++b) {
      const int end = std::min(last, starts[b + 1]);
      std::fill(ranked + r, ranked + end, high - static_cast<double>(b));
      r = end;
    }
  });
  return true;
}

}  // namespace

void RankCandidates(RankScratch& scratch, int n, const ScoreSpan* known) {
  if (n < 2) return;
  const auto count = static_cast<std::size_t>(n);
  ScoreSpan all;
  if (known)
    all = *known;
  else
    for (std::size_t k = 0; k < count; ++k) all.Add(k, g_candidateScores[k], g_candidateOrder[k]);

  auto& ranking = scratch.ranking;
  ranking.resize(count);
  if (all.whole && all.high - all.low <= 1 << 16) {
    const double high = all.high;
    const auto buckets = static_cast<std::size_t>(high - all.low) + 1;
    if (all.inOrder && RankSharedInOrder(scratch, count, high, buckets)) return;
    auto bucketOf = [high](double v) { return static_cast<std::size_t>(high - v); };  // highest first
    auto& next = scratch.counts;  // by bucket: its count, then its next rank
    next.assign(buckets, 0);
    for (std::size_t k = 0; k < count; ++k) ++next[bucketOf(g_candidateScores[k])];
    auto& starts = scratch.starts;  // by bucket: its first rank
    starts.resize(buckets + 1);
    int placed = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
      starts[b] = placed;
      placed += std::exchange(next[b], placed);
    }
    starts[buckets] = placed;
    if (all.inOrder) {
      // The candidates are their own numbers, and every score of a bucket
      // is the same number: the ranks take the numbers, then each bucket's
      // run of ranks its score.
      for (std::size_t k = 0; k < count; ++k)
        g_candidateOrder[static_cast<std::size_t>(next[bucketOf(g_candidateScores[k])]++)] = static_cast<int>(k);
      for (std::size_t b = 0; b < buckets; ++b)
        std::fill(g_candidateScores.data() + starts[b], g_candidateScores.data() + starts[b + 1],
                  high - static_cast<double>(b));
      return;
    }
    for (std::size_t k = 0; k < count; ++k)
      ranking[static_cast<std::size_t>(next[bucketOf(g_candidateScores[k])]++)] = {g_candidateScores[k],
                                                                                   g_candidateOrder[k]};
  } else {
    for (std::size_t k = 0; k < count; ++k) ranking[k] = {g_candidateScores[k], g_candidateOrder[k]};
    std::stable_sort(ranking.begin(), ranking.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  }
  for (std::size_t k = 0; k < count; ++k) {
    g_candidateScores[k] = ranking[k].first;
    g_candidateOrder[k] = ranking[k].second;
  }
}

}  // namespace zuq::search_parts
