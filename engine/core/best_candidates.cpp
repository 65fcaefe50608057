#include "core/best_candidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "core/wide_sums.h"

namespace zuq::search_parts {
namespace {

// KeepBest for many more statements than `best`, when a sample of their
// scores tells a score that at least `best` of them reach (most of a
// memory's statements may reach a low minimum): the best are among those
// that reach it, and only those are gathered and selected from, with no
// cut for every few hundred that got in. False, `kept` left empty, when
// there are too few statements for a sample or fewer than `best` reach
// the score it tells.
bool KeepAboveGuess(const StatementIds& ids, const StatementScores& scores, std::size_t best,
                    std::vector<std::pair<double, std::uint32_t>>& kept) {
  constexpr std::size_t kSampled = 512;
  const std::size_t n = scores.size();
  if (best == 0 || n < 8 * best || n < 2 * kSampled) return false;
  // Every step-th score; the guess is the one that about one and a half
  // times `best` of all would reach, by the sample.
  const std::size_t step = n / kSampled;
  thread_local std::vector<double> sample;
  sample.clear();
  for (std::size_t i = step / 2; i < n; i += step) sample.push_back(scores[i]);
  const std::size_t rank = (3 * best + 2 * step - 1) / (2 * step);
  if (rank >= sample.size()) return false;
  std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(rank), sample.end(), std::greater<>());
  const double guess = sample[rank];
  // Gathered in the one pass that tells whether enough reach it.
  if (const auto next = Wide().nextReaching) {
    for (std::size_t i = next(scores.data(), 0, n, guess); i < n; i = next(scores.data(), i + 1, n, guess))
      kept.emplace_back(scores[i], ids[i]);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      if (scores[i] >= guess) kept.emplace_back(scores[i], ids[i]);
  }
  if (kept.size() < best) {
    kept.clear();
    return false;
  }
  std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(best - 1), kept.end(), RanksBefore);
  kept.resize(best);
  return true;
}

// SortByRank by counting, for statements in memory order whose scores are
// whole numbers within a span of kCountedSpan: each goes after those of a
// higher score and after the ones of its own score before it, which is rank
// order as it stands. False, the statements untouched, for others.
constexpr std::int64_t kCountedSpan = 1024;
bool SortByCounting(std::vector<ScoredStatement>& statements, std::vector<ScoredStatement>& sorted) {
  double high = -std::numeric_limits<double>::infinity(), low = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const double score = statements[i].first;
    if (score != std::trunc(score) || (i > 0 && !(statements[i - 1].second < statements[i].second))) return false;
    high = std::max(high, score);
    low = std::min(low, score);
  }
  if (!(high - low < static_cast<double>(kCountedSpan))) return false;
  // Places by score, the highest first.
  std::array<std::uint32_t, kCountedSpan + 1> at{};
  for (const ScoredStatement& s : statements) ++at[static_cast<std::size_t>(high - s.first) + 1];
  for (std::size_t v = 1; v < at.size(); ++v) at[v] += at[v - 1];
  sorted.resize(statements.size());
  for (const ScoredStatement& s : statements) sorted[at[static_cast<std::size_t>(high - s.first)]++] = s;
  statements.swap(sorted);
  return true;
}

}  // namespace

void SortByRank(std::vector<ScoredStatement>& statements) {
  // A range's best are in memory order as a rule, their scores whole: then
  // counting them into place takes a few passes where a sort compares each
  // with some others.
  thread_local std::vector<ScoredStatement> sorted;
  if (statements.size() > 16 && SortByCounting(statements, sorted)) return;
  std::sort(statements.begin(), statements.end(), RanksBefore);
}

// Sets `into` (in rank order) to the first `most` of it and `more` (in
// rank order too) together; `spare` is storage to work in.
void MergeBest(std::vector<std::pair<double, std::uint32_t>>& into,
               const std::vector<std::pair<double, std::uint32_t>>& more, std::size_t most,
               std::vector<std::pair<double, std::uint32_t>>& spare) {
  spare.clear();
  auto a = into.cbegin();
  auto b = more.cbegin();
  while (spare.size() < most && a != into.cend() && b != more.cend())
    spare.push_back(RanksBefore(*b, *a) ? *b++ : *a++);
  for (; spare.size() < most && a != into.cend(); ++a) spare.push_back(*a);
  for (; spare.size() < most && b != more.cend(); ++b) spare.push_back(*b);
  into.swap(spare);
}

// The statements come in memory order: with whole scores close together,
// each one's rank is the count of those of a higher score and of those of
// its own before it, counted once for all lists, where a merge compares
// them (and guesses wrong at about every other step). Others are sorted.
void BestOfLists(const std::vector<StatementIds>& ids, const std::vector<StatementScores>& scores, std::size_t count,
                 std::size_t most, std::vector<ScoredStatement>& into, std::vector<std::uint32_t>* inMemoryOrder) {
  into.clear();
  if (inMemoryOrder) inMemoryOrder->clear();
  // The lists were written by the threads of their ranges, each in a cache
  // of its own: every line of them is asked for at once, so that their
  // transfers overlap rather than come one list after the other.
  for (std::size_t l = 0; l < count; ++l) {
    const auto* s = reinterpret_cast<const char*>(scores[l].data());
    const auto* id = reinterpret_cast<const char*>(ids[l].data());
    for (std::size_t b = 0; b < scores[l].size() * sizeof(double); b += 64) __builtin_prefetch(s + b);
    for (std::size_t b = 0; b < ids[l].size() * sizeof(std::uint32_t); b += 64) __builtin_prefetch(id + b);
  }
  double high = -std::numeric_limits<double>::infinity(), low = std::numeric_limits<double>::infinity();
  bool whole = true;
  std::size_t total = 0;
  for (std::size_t l = 0; l < count; ++l) {
    total += scores[l].size();
    for (const double score : scores[l]) {
      // (A whole number within 2^53 converts to 64 bits and back unchanged.)
      whole = whole && std::abs(score) < 0x1p53 && score == static_cast<double>(static_cast<std::int64_t>(score));
      high = std::max(high, score);
      low = std::min(low, score);
    }
  }
  if (total == 0 || most == 0) return;
  if (!whole || !(high - low < static_cast<double>(kCountedSpan))) {
    for (std::size_t l = 0; l < count; ++l)
      for (std::size_t i = 0; i < ids[l].size(); ++i) into.emplace_back(scores[l][i], ids[l][i]);
    const auto last = into.begin() + static_cast<std::ptrdiff_t>(std::min(most, total));
    std::partial_sort(into.begin(), last, into.end(), RanksBefore);
    into.erase(last, into.end());
    return;
  }
  const auto span = static_cast<std::size_t>(high - low) + 1;
  std::array<std::uint32_t, kCountedSpan + 1> at;
  std::fill(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(span) + 1, 0);
  for (std::size_t l = 0; l < count; ++l)
    for (const double score : scores[l]) ++at[static_cast<std::size_t>(high - score) + 1];
  for (std::size_t v = 1; v <= span; ++v) at[v] += at[v - 1];
  // Those past the first `most` are written to one place past them, with
  // no branch to guess wrong.
  const std::size_t kept = std::min(most, total);
  into.resize(kept + 1);
  ScoredStatement* const to = into.data();
  // The statements come in memory order: the ranks of those kept, as they
  // come, are their order in memory, which the caller would otherwise sort
  // them back into.
  std::uint32_t* order = nullptr;
  if (inMemoryOrder) {
    inMemoryOrder->resize(kept + 1);
    order = inMemoryOrder->data();
  }
  std::size_t placed = 0;
  for (std::size_t l = 0; l < count; ++l) {
    const double* const s = scores[l].data();
    const std::uint32_t* const id = ids[l].data();
    for (std::size_t i = 0, n = ids[l].size(); i < n; ++i) {
      const std::uint32_t rank = at[static_cast<std::size_t>(high - s[i])]++;
      to[std::min<std::size_t>(rank, kept)] = {s[i], id[i]};
      if (order) {
        order[std::min(placed, kept)] = rank;
        placed += rank < kept ? 1 : 0;
      }
    }
  }
  into.resize(kept);
  if (inMemoryOrder) inMemoryOrder->resize(kept);
}

// The `best` of a range's statements (ids ascending) that rank first, in
// no order. Those that may still be among them gather in `kept`, which is
// cut back to the best when it has grown to twice their number: a heap
// kept in order costs a climb through it for every statement that gets
// in, and early in a range almost every one does.
void KeepBest(const StatementIds& ids, const StatementScores& scores, std::size_t best,
              std::vector<std::pair<double, std::uint32_t>>& kept) {
  kept.clear();
  if (KeepAboveGuess(ids, scores, best, kept)) return;
  kept.reserve(2 * best);
  const auto cut = [&] {
    std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(best - 1), kept.end(), RanksBefore);
    kept.resize(best);
  };
  // A later statement of the same score ranks after the worst kept (the
  // ids ascend), so only a higher score gets in once the best are known.
  double worst = -std::numeric_limits<double>::infinity();
  bool known = false;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (known && !(scores[i] > worst)) continue;
    kept.emplace_back(scores[i], ids[i]);
    if (kept.size() == 2 * best) {
      cut();
      worst = kept[best - 1].first;
      known = true;
    }
  }
  if (kept.size() > best) cut();
}

}  // namespace zuq::search_parts
