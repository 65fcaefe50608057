#include "core/search_walk.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "base/hooks.h"
#include "core/helpers.h"
#include "core/search.h"

namespace zuq::search_parts {
namespace {

// The host's events are handled between statements, but asking the throttled
// pump before every statement would cost more than scoring a short one. Ask
// every so many statements per scoring thread (about as often in time as one
// thread would), or sooner after long ones (counted in chunks). The pump does
// nothing when asked again within about a millisecond, and every pause for it
// holds the threads up: while the statements between two pumps take less
// than kQuickBatch, the next stretch is made as much longer as would take
// about that long (at least twice as long), up to kMaxBatchGrowth times the
// first.
constexpr std::size_t kPumpEveryStatements = 256;
constexpr std::size_t kPumpEveryBytes = std::size_t{64} * 1024;
constexpr auto kQuickBatch = std::chrono::microseconds(250);
constexpr std::size_t kMaxBatchGrowth = 16;
// Statements one thread scores at a time when they are shared out.
constexpr std::size_t kTask = 32;
// Statements that reached the minimum from which the walk over them is
// shared out among the pool's threads (for fewer, waking them costs about
// what they save), and how many each share holds (a stretch between two
// pumps is shared out when it holds more than one).
constexpr std::size_t kSharedWalkFrom = std::size_t{1} << 15;
constexpr std::size_t kWalkShare = 2048;
// Statement bytes between two pumps below which one thread scores them all.
constexpr std::size_t kSharedFromBytes = std::size_t{16} * 1024;
// Statements the walk asks ahead for: their places lie in a long table
// the walk skips through.
constexpr std::size_t kTextsAhead = 16;

// Counts the candidates of every share of kWalkShare of the reached list
// from `from` on (those the traits do not drop) into scratch.walkKept, the
// shares side by side on the pool's threads.
void CountShares(SearchScratch& scratch, WorkerPool& pool, std::uint8_t skipped, std::size_t from) {
  const std::size_t size = scratch.reachedIds.size();
  const std::string_view* const statementTexts = g_memoryStatements.Texts().data();
  const std::uint32_t* const ids = scratch.reachedIds.data();
  std::vector<std::uint32_t>& kept = scratch.walkKept;
  scratch.walkFrom = from;
  kept.resize((size - from + kWalkShare - 1) / kWalkShare);
  scratch.CoverTraits(ids[size - 1] + 1);
  pool.Run(kept.size(), [&](std::size_t share, int) {
    const std::size_t end = std::min(size, from + (share + 1) * kWalkShare);
    std::uint32_t count = 0;
    for (std::size_t i = from + share * kWalkShare; i < end; ++i) {
      if (i + kTextsAhead < end) __builtin_prefetch(statementTexts + ids[i + kTextsAhead]);
      const std::uint32_t k = ids[i];
      if (!(scratch.Traits(k, statementTexts[k]) & skipped)) ++count;
    }
    kept[share] = count;
  });
}

// The walk over the statements that reached the minimum, reachedIds[from,
// stop), shared out in shares of kWalkShare: the candidates of every share
// of the rest of the list are counted once (working out the statements'
// traits), at the first shared stretch; then, for each stretch, once the
// shares' places in the table are known, each share writes its own. The
// table takes what one thread walking them in order would: candidates from
// n on, in memory order, until the table is full or the stop flag, which a
// share looks at before it starts (it and the shares after it take none).
// `stop` is moved on to the end of a share. Returns the first statement not
// walked, as that thread would have left it.
std::size_t WalkShared(SearchScratch& scratch, WorkerPool& pool, std::uint8_t skipped, std::size_t from,
                       std::size_t& stop, int& n, ScoreSpan& span) {
  const std::size_t room = n < kMaxCandidates ? static_cast<std::size_t>(kMaxCandidates - n) : 0;
  if (room == 0) return from;
  const std::size_t size = scratch.reachedIds.size();
  const std::string_view* const statementTexts = g_memoryStatements.Texts().data();
  const std::uint32_t* const ids = scratch.reachedIds.data();
  const double* const scores = scratch.reachedScores.data();
  std::vector<std::uint32_t>& kept = scratch.walkKept;
  if (scratch.walkFrom > from || (from - scratch.walkFrom) % kWalkShare != 0) CountShares(scratch, pool, skipped, from);
  const std::size_t origin = scratch.walkFrom;
  stop = std::min(size, origin + (stop - origin + kWalkShare - 1) / kWalkShare * kWalkShare);
  const std::size_t firstShare = (from - origin) / kWalkShare;
  const std::size_t shares = (stop - from + kWalkShare - 1) / kWalkShare;
  auto first = [&](std::size_t share) { return from + share * kWalkShare; };

  // The shares the table takes, in order: up to the one that fills it.
  auto& walk = scratch.walkShares;
  walk.assign(shares, WalkShare{});
  std::vector<std::size_t>& at = scratch.walkAt;
  at.resize(shares);
  std::size_t used = 0, taken = 0;
  bool full = false;
  while (used < shares) {
    WalkShare& w = walk[used];
    at[used++] = static_cast<std::size_t>(n) + taken;
    w.take = std::min<std::size_t>(kept[firstShare + used - 1], room - taken);
    taken += w.take;
    if (taken == room && w.take != 0) {
      full = true;
      break;
    }
  }
  std::string_view* const candidates = g_candidates.data();
  double* const candidateScores = g_candidateScores.data();
  int* const candidateOrder = g_candidateOrder.data();
  const std::uint8_t* const checked = scratch.checked.data();
  pool.Run(used, [&](std::size_t share, int) {
    WalkShare& w = walk[share];
    if (g_forceReturn.load(std::memory_order_relaxed)) {
      w.stopped = true;
      return;
    }
    std::size_t m = at[share];
    const std::size_t end = m + w.take;
    ScoreSpan local;
    std::size_t i = first(share);
    for (; m < end; ++i) {
      const std::uint32_t k = ids[i];
      if (checked[k] & skipped) continue;
      const double v = scores[i];
      candidates[m] = statementTexts[k];
      candidateScores[m] = v;
      candidateOrder[m] = static_cast<int>(m);
      local.Add(m, v, static_cast<int>(m));
      ++m;
    }
    w.after = i;
    w.span = local;
  });
  for (std::size_t share = 0; share < used; ++share) {
    if (walk[share].stopped) {
      // The shares after it that had started wrote candidates past the
      // table's end: those places are left empty, as the table leaves them.
      const std::size_t end = static_cast<std::size_t>(n) + taken;
      n = static_cast<int>(at[share]);
      std::fill(candidates + n, candidates + end, std::string_view());
      std::fill(candidateScores + n, candidateScores + end, 0.0);
      std::fill(candidateOrder + n, candidateOrder + end, 0);
      return first(share);
    }
    span.Add(walk[share].span);
  }
  n += static_cast<int>(taken);
  if (full) return walk[used - 1].after;
  return stop;
}

// Sorts (statement, rank) pairs by statement, a few bits of it at a time
// from the lowest (each pass keeps the order of the one before where its
// bits are the same): the best are some hundreds, and a sort that compares
// them guesses wrong at about every other step.
void SortByStatement(std::vector<std::pair<std::uint32_t, int>>& pairs,
                     std::vector<std::pair<std::uint32_t, int>>& spare) {
  constexpr int kBits = 9;
  constexpr std::uint32_t kMask = (1u << kBits) - 1;
  std::uint32_t last = 0;
  for (const auto& pair : pairs) last = std::max(last, pair.first);
  std::array<std::uint32_t, std::size_t{1} << kBits> at{};
  for (int shift = 0; shift < 32 && (shift == 0 || (last >> shift) != 0); shift += kBits) {
    at.fill(0);
    for (const auto& pair : pairs) ++at[pair.first >> shift & kMask];
    std::uint32_t before = 0;
    for (std::uint32_t& place : at) before += std::exchange(place, before);
    spare.resize(pairs.size());
    for (const auto& pair : pairs) spare[at[pair.first >> shift & kMask]++] = pair;
    pairs.swap(spare);
  }
}

// The tables of a search that ranked only its best candidates, those the
// scoring picked (sums.best, best first): they go in in memory order, each
// rank naming its own. Ranked together from the ranges' lists, the best
// come with their memory order already.
void TakeBest(SearchScratch& scratch) {
  const auto& best = scratch.sums.best;
  const auto& inMemoryOrder = scratch.sums.bestInMemoryOrder;
  auto& byPlace = scratch.bestByPlace;
  byPlace.resize(best.size());
  if (inMemoryOrder.size() == best.size()) {
    for (std::size_t j = 0; j < best.size(); ++j)
      byPlace[j] = {best[inMemoryOrder[j]].second, static_cast<int>(inMemoryOrder[j])};
  } else {
    for (std::size_t r = 0; r < best.size(); ++r) byPlace[r] = {best[r].second, static_cast<int>(r)};
    SortByStatement(byPlace, scratch.bestSpare);
  }
  for (std::size_t j = 0; j < byPlace.size(); ++j) {
    if (j + kTextsAhead < byPlace.size()) __builtin_prefetch(scratch.leanTexts + byPlace[j + kTextsAhead].first);
    const auto r = static_cast<std::size_t>(byPlace[j].second);
    g_candidates[j] = scratch.leanTexts[byPlace[j].first];
    g_candidateScores[r] = best[r].first;
    g_candidateOrder[r] = static_cast<int>(j);
  }
  g_rankedCandidates = static_cast<int>(best.size());
}

}  // namespace

int g_rankedCandidates = 0;

// Writes the candidates reachedIds[0, walked) (texts at `texts`: a search
// whose skip rules went by the traits alone, which dropped the others from
// the list already) into the tables from place 0 on, as the walk does, and
// returns their count; `span` takes them in.
int WriteCandidates(const SearchScratch& scratch, const std::string_view* texts, std::size_t walked, ScoreSpan& span) {
  const std::uint32_t* const ids = scratch.reachedIds.data();
  const double* const scores = scratch.reachedScores.data();
  span = ScoreSpan();
  for (std::size_t i = 0; i < walked; ++i) {
    g_candidates[i] = texts[ids[i]];
    g_candidateScores[i] = scores[i];
    g_candidateOrder[i] = static_cast<int>(i);
    span.Add(i, scores[i], static_cast<int>(i));
  }
  return static_cast<int>(walked);
}

StatementWalk::StatementWalk(SearchScratch& scratch, WorkerPool& pool, const SkipRules& rules, int ranks, bool kept)
    : scratch_(scratch),
      pool_(pool),
      scorer_(scratch.scorer),
      rules_(rules),
      ranks_(ranks),
      kept_(kept),
      threads_(static_cast<std::size_t>(pool.Threads())),
      pumpEveryStatements_(kPumpEveryStatements * threads_),
      pumpEveryBytes_(kPumpEveryBytes * threads_),
      inverted_(scratch.scorer.Invertible()),
      n_(std::max(g_recordCounter, 0)),
      spanKnown_(n_ == 0 && inverted_ && rules.Cheap()),
      lean_(spanKnown_ && ranks < kMaxCandidates && kept),
      skipped_(rules.SkippedTraits()) {
  // Tallies count the groups of the statements scored by a scan, not of
  // those scored group by group.
  if (!inverted_) {
    scratch_.tallies.resize(threads_);
    for (StatementScorer::Tally& tally : scratch_.tallies) scorer_.Prepare(tally);
  }
}

// Each statement is scored and judged on its own, so the statements
// between two pumps are shared out among the pool's threads when there are
// enough of them to pay for it; the host's events (which may replace the
// memory) are handled on this thread only, while the others wait.
// Candidates are taken in memory order. Only the statements the index
// says can reach the minimum are scored: the others are no candidates.
void StatementWalk::Run() {
  while (more_) {
    if (g_forceReturn.load(std::memory_order_relaxed)) break;
    DrainMessageQueue();
    // The host may have handed in a new memory while its events ran: go on
    // with the statements from the list as it is now.
    if (!marked_ || indexed_ != g_memoryStatements.Version()) FollowList();
    const auto batchStart = std::chrono::steady_clock::now();
    const int before = n_;
    const bool goOn = lean_ ? CountLean() : inverted_ && rules_.Cheap() ? WalkReached() : ScoreBatch();
    if (!goOn) break;
    if (n_ > before) {
      g_candidatesViewMemory = true;
      g_recordCounter = n_;
    }
    GrowStretch(std::chrono::steady_clock::now() - batchStart);
  }
  Finish();
}

void StatementWalk::FollowList() {
  if (lean_ && marked_) {
    // The candidates counted so far view the list that was replaced,
    // whose texts stay while they are live: they go into the tables now,
    // and the walk goes on as one of every rank, after the last of them.
    scorer_.Complete(scratch_.sums, scratch_.reachedIds, scratch_.reachedScores);
    if (reachedAt_ > 0) next_ = scratch_.reachedIds[reachedAt_ - 1] + 1;
    WriteCandidates(scratch_, walkTexts_, reachedAt_, span_);
    lean_ = false;
  }
  walkTexts_ = g_memoryStatements.Texts().data();
  const StatementIndex& index = CurrentStatementIndex();
  indexed_ = index.Version();
  marked_ = true;
  scratch_.CheckTraitsFor(indexed_);
  walkEnd_ = scratch_.WalkEnd(indexed_);
  if (!inverted_) {
    scratch_.reach.assign((index.Size() + 63) / 64 + 1, 0);
    scorer_.MarkReach(index, g_minimumRelevance, scratch_.tallies[0], scratch_.reach);
    return;
  }
  scratch_.walkFrom = std::string_view::npos;  // the reached list changes
  scratch_.holders.Begin(index, g_memoryStatements);
  scratch_.rowSums.Begin(index.Version());
  // With cheap skip rules the statements they drop are left out of the
  // list at once.
  TraitFilter filter;
  if (rules_.Cheap()) {
    scratch_.CoverTraits(index.Size());
    filter = {skipped_, scratch_.checked.data(), scratch_.traits.data(), g_memoryStatements.Texts().data()};
  }
  scorer_.ScoreHolders(scratch_.holders, scratch_.rowSums, index.Size(), walkEnd_, g_minimumRelevance, filter,
                       lean_ ? static_cast<std::size_t>(ranks_) : 0, scratch_.sums, scratch_.reachedIds,
                       scratch_.reachedScores);
  reachedAt_ = static_cast<std::size_t>(
      std::lower_bound(scratch_.reachedIds.begin(), scratch_.reachedIds.end(), next_) - scratch_.reachedIds.begin());
}

// Every statement the scoring kept is a candidate: they are counted.
bool StatementWalk::CountLean() {
  const std::size_t from = reachedAt_, total = scratch_.sums.reached;
  const std::size_t stop = std::min(total, from + pumpEveryStatements_);
  // A stop asked for while the host's events ran takes effect before
  // the next statement, as in the walk that writes them.
  if (stop == from || g_forceReturn.load(std::memory_order_relaxed)) return false;
  reachedAt_ = from + std::min(stop - from, static_cast<std::size_t>(kMaxCandidates - n_));
  n_ += static_cast<int>(reachedAt_ - from);
  if (reachedAt_ < stop || reachedAt_ == total) more_ = false;
  return true;
}

// Judging a statement takes no more than its traits: the statements that
// reached the minimum are judged in one pass, shared out among the pool's
// threads when there are many (else here, once their traits are known:
// worked out by the pool's threads when many are new). Shared out, the
// stretches between two pumps are as long as they grow at most from the
// first: the threads walk them quickly, and every stretch is a job of the
// pool to wait for.
bool StatementWalk::WalkReached() {
  const auto& reachedIds = scratch_.reachedIds;
  const std::size_t from = reachedAt_;
  const bool sharedWalk = threads_ > 1 && reachedIds.size() >= kSharedWalkFrom;
  const std::size_t stretch = sharedWalk ? kPumpEveryStatements * threads_ * kMaxBatchGrowth : pumpEveryStatements_;
  std::size_t stop = std::min(reachedIds.size(), from + stretch);
  if (stop == from) return false;
  scratch_.CoverTraits(reachedIds[stop - 1] + 1);
  std::size_t i = from;
  // The count, the span and the tables in locals: the stores to the tables
  // could otherwise change them, as far as the compiler knows, and each
  // would be read again for every statement.
  int n = n_;
  ScoreSpan local = span_;
  if (sharedWalk && stop - from > kWalkShare) {
    i = WalkShared(scratch_, pool_, skipped_, from, stop, n, local);
  } else {
    // Only another thread could take some of the new traits.
    std::size_t newBytes = 0;
    if (threads_ > 1)
      for (std::size_t j = from; j < stop; ++j)
        if (!scratch_.TraitsChecked(reachedIds[j])) newBytes += g_memoryStatements[reachedIds[j]].size();
    if (newBytes >= kSharedFromBytes)
      pool_.Run((stop - from + kTask - 1) / kTask, [&](std::size_t task, int) {
        for (std::size_t j = from + task * kTask; j < std::min(stop, from + (task + 1) * kTask); ++j)
          scratch_.Traits(reachedIds[j], g_memoryStatements[reachedIds[j]]);
      });
    const std::string_view* const statementTexts = g_memoryStatements.Texts().data();
    std::string_view* const candidates = g_candidates.data();
    double* const candidateScores = g_candidateScores.data();
    int* const candidateOrder = g_candidateOrder.data();
    const std::uint32_t* const ids = reachedIds.data();
    const double* const scores = scratch_.reachedScores.data();
    SearchScratch& scratch = scratch_;
    const std::uint8_t skipped = skipped_;
    for (; i < stop; ++i) {
      if (g_forceReturn.load(std::memory_order_relaxed) || n >= kMaxCandidates) break;
      if (i + kTextsAhead < stop) __builtin_prefetch(statementTexts + ids[i + kTextsAhead]);
      const std::uint32_t k = ids[i];
      const std::string_view s = statementTexts[k];
      if (scratch.Traits(k, s) & skipped) continue;
      const double v = scores[i];
      candidates[n] = s;
      candidateScores[n] = v;
      candidateOrder[n] = n;
      local.Add(static_cast<std::size_t>(n), v, n);
      ++n;
    }
  }
  n_ = n;
  span_ = local;
  if (i > from) next_ = reachedIds[i - 1] + 1;
  reachedAt_ = i;
  if (i < stop || i == reachedIds.size()) more_ = false;
  return true;
}

// The statements of the next stretch, scored by a scan (or group by group
// already) and judged one by one, shared out among the pool's threads when
// they are many.
bool StatementWalk::ScoreBatch() {
  auto& batch = scratch_.batch;
  auto& batchIds = scratch_.batchIds;
  auto& batchScores = scratch_.batchScores;
  batch.clear();
  batchIds.clear();
  batchScores.clear();
  std::size_t bytes = 0;  // of the statements that need work of their own
  while (batch.size() < pumpEveryStatements_ && bytes < pumpEveryBytes_) {
    std::size_t k = walkEnd_;
    if (!inverted_) {
      k = NextMarked(scratch_.reach, next_, walkEnd_);
    } else if (reachedAt_ < scratch_.reachedIds.size()) {
      batchScores.push_back(scratch_.reachedScores[reachedAt_]);
      k = scratch_.reachedIds[reachedAt_++];
    }
    next_ = k + 1;
    if (k >= walkEnd_) {
      next_ = walkEnd_;
      more_ = false;
      break;
    }
    batch.push_back(g_memoryStatements[k]);
    batchIds.push_back(k);
    if (!inverted_ || !rules_.Cheap() || !scratch_.TraitsChecked(k)) bytes += batch.back().size();
  }
  const std::size_t count = batch.size();
  if (count == 0) return false;
  scratch_.CoverTraits(batchIds.back() + 1);
  batchScores.resize(count);
  JudgeBatch(bytes);

  // The candidates up to the first statement left unscored, as views of
  // their statements: a memory the host loads while they are live keeps
  // the old list for them.
  const auto& verdicts = scratch_.verdicts;
  int n = n_;
  for (std::size_t k = 0; k < count; ++k) {
    if (verdicts[k] == kUnscored) {
      more_ = false;
      break;
    }
    if (verdicts[k] == kDropped) continue;
    if (n >= kMaxCandidates) {
      more_ = false;
      break;
    }
    g_candidates[n] = batch[k];
    g_candidateScores[n] = batchScores[k];
    g_candidateOrder[n] = n;
    ++n;
  }
  n_ = n;
  return true;
}

void StatementWalk::JudgeBatch(std::size_t bytes) {
  const auto& batch = scratch_.batch;
  const auto& batchIds = scratch_.batchIds;
  auto& batchScores = scratch_.batchScores;
  auto& verdicts = scratch_.verdicts;
  const std::size_t count = batch.size();
  verdicts.assign(count, kUnscored);
  // A task that finds the stop flag set leaves the rest of its statements
  // unscored.
  const auto score = [&](std::size_t task, int thread) {
    const std::size_t at = task * kTask, size = std::min(kTask, count - at);
    if (g_forceReturn.load(std::memory_order_relaxed)) return;
    if (!inverted_)
      scorer_.Score(scratch_.tallies[static_cast<std::size_t>(thread)], std::span(batch).subspan(at, size),
                    std::span(batchScores).subspan(at, size));
    for (std::size_t k = at; k < at + size; ++k) {
      if (k > at && g_forceReturn.load(std::memory_order_relaxed)) return;
      const std::string_view s = batch[k];
      const bool candidate = g_minimumRelevance <= batchScores[k] && !rules_.Skips(s, scratch_.Traits(batchIds[k], s));
      verdicts[k] = candidate ? kCandidate : kDropped;
    }
  };
  const std::size_t tasks = (count + kTask - 1) / kTask;
  if (bytes < kSharedFromBytes) {
    // Waking the other threads would cost more than they could save.
    for (std::size_t task = 0; task < tasks; ++task) score(task, 0);
  } else {
    pool_.Run(tasks, score);
  }
}

void StatementWalk::GrowStretch(std::chrono::steady_clock::duration took) {
  const std::size_t most = kPumpEveryStatements * threads_ * kMaxBatchGrowth;
  if (took < kQuickBatch && pumpEveryStatements_ < most) {
    const auto growth = static_cast<std::size_t>(std::clamp<std::int64_t>(
        kQuickBatch / std::max<decltype(took)>(took, std::chrono::nanoseconds(1)), 2, kMaxBatchGrowth));
    const std::size_t grown = std::min(most, pumpEveryStatements_ * growth);
    pumpEveryBytes_ = pumpEveryBytes_ / pumpEveryStatements_ * grown;
    pumpEveryStatements_ = grown;
  }
}

void StatementWalk::Finish() {
  if (lean_) {
    scratch_.leanWalked = reachedAt_;
    scratch_.leanVersion = indexed_;
    scratch_.leanTexts = walkTexts_;
    // The best the scoring picked are those of the whole list: of the
    // candidates when the walk took it all.
    if (n_ > ranks_ && reachedAt_ == scratch_.sums.reached &&
        scratch_.sums.best.size() == static_cast<std::size_t>(ranks_)) {
      TakeBest(scratch_);
      scratch_.leanPending = true;
      return;
    }
    scorer_.Complete(scratch_.sums, scratch_.reachedIds, scratch_.reachedScores);
    WriteCandidates(scratch_, walkTexts_, reachedAt_, span_);
  }
  RankCandidates(scratch_.rank, n_, spanKnown_ ? &span_ : nullptr);
  g_rankedCandidates = n_;
}

}  // namespace zuq::search_parts
