// ScoreHolders: the statements scored group by group, each group added to
// the statements that hold one of its texts, block by block of the memory
// and range by range among the pool's threads; then the statements of each
// range are judged against the minimum.
#include <algorithm>
#include <functional>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/best_candidates.h"
#include "core/statement_scorer.h"
#include "core/wide_sums.h"
#include "core/workerpool.h"

namespace zuq::search_parts {
namespace {

using List = StatementScorer::List;

constexpr std::uint32_t kSumsAhead = 16;
// With only the best asked for, a range judges its statements this many at
// a time, and cuts its list back to the best once it holds more than
// kLeanListsBest times their number.
constexpr std::size_t kLeanChunk = 4096;
constexpr std::size_t kLeanListsBest = 4;
constexpr std::int32_t kNoCut = kNoScore;  // a range not cut, or no guess
constexpr std::size_t kStartsAhead = 8;
// Two-job scoring (ScoreThenGather): the scores sampled over the whole
// memory, and the multiple of `best` the guess from them aims to let pass
// (so high that a guess that lets fewer than `best` pass is rare). Every
// statement that passes is gathered by its range and then ranked by the
// caller on its own: three times `best` let fewer than `best` pass in none
// of a thousand turns of 100,000 statements, and leaves the caller a
// quarter less to rank than four times did.
constexpr std::size_t kGuessSampled = 1024;
constexpr std::size_t kGuessedBest = 3;

// Statements for each one the lists name, below which marking the touched
// ones pays.
constexpr std::size_t kUntrackedFrom = 4;
constexpr std::size_t kListsAhead = 4;
// Groups ahead whose found lists are asked for while the adding's lists
// are gathered.
constexpr std::size_t kHoldersAhead = 8;
// By byte: a lane of all ones for each of its bits that is set.
struct alignas(16) Lanes : std::array<std::int32_t, 8> {};
constexpr std::array<Lanes, 256> kByteLanes = [] {
  std::array<Lanes, 256> lanes{};
  for (std::size_t b = 0; b < 256; ++b)
    for (std::size_t l = 0; l < 8; ++l) lanes[b][l] = (b >> l & 1) != 0 ? -1 : 0;
  return lanes;
}();

// Adds `value` to column[k] for every statement k of a dense list in bit
// words [w0, w1) (the column has `size` entries), and marks them touched.
// 32-bit sums take a mask per eight statements, with no branch per
// statement to mispredict: even for the lists that hold a statement or
// two a word, that costs less than finding the statements bit by bit.
template <class T, bool kTrack = true>
void AddDense(const List& list, std::size_t w0, std::size_t w1, std::size_t size, std::uint64_t* touched, T* column,
              T value) {
  const std::size_t stop = std::min<std::size_t>(w1, list.count);
  if constexpr (std::is_same_v<T, std::int32_t>) {
    if (const auto wide = Wide().addDense) {
      const std::size_t whole = std::max(w0, std::min(stop, size / 64));
      wide(list.bits, w0, whole, kTrack ? touched : nullptr, column, value);
      w0 = whole;
    }
  }
  for (std::size_t w = w0; w < stop; ++w) {
    std::uint64_t bits = list.bits[w];
    if (bits == 0) continue;
    if constexpr (kTrack) touched[w] |= bits;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (w * 64 + 64 <= size) {
        const __m128i v = _mm_set1_epi32(value);
        auto* at = reinterpret_cast<__m128i*>(column + w * 64);
        for (int eight = 0; eight < 8; ++eight, at += 2, bits >>= 8) {
          const auto* lanes = reinterpret_cast<const __m128i*>(kByteLanes[bits & 0xFF].data());
          _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), _mm_and_si128(v, _mm_load_si128(lanes))));
          _mm_storeu_si128(at + 1, _mm_add_epi32(_mm_loadu_si128(at + 1), _mm_and_si128(v, _mm_load_si128(lanes + 1))));
        }
        continue;
      }
    }
#endif
    for (; bits != 0; bits &= bits - 1) column[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))] += value;
  }
}

// column[k] += row[k] for the statements k of [k0, k1).
template <class T, class R>
void AddRowColumn(const R* row, std::size_t k0, std::size_t k1, T* column) {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    const WideSums& wide = Wide();
    if constexpr (std::is_same_v<R, std::uint8_t>) {
      if (wide.addBytes) return wide.addBytes(row, k0, k1, column);
    } else {
      if (wide.addShorts) return wide.addShorts(row, k0, k1, column);
    }
  }
  AddRowSums(row, k0, k1, column);
}

// Adds `value` to column[k] for every statement k of a list of numbers
// below bit word w1, from its number `at` on (left at the first beyond).
// The sums it adds to lie all over the block: each is asked for some
// numbers ahead.
template <class T>
void AddIds(const List& list, std::size_t w1, std::uint32_t& at, T* column, T value) {
  const std::uint32_t* const ids = list.ids;
  const auto stop =
      static_cast<std::uint32_t>(std::min<std::size_t>(w1 * 64, std::numeric_limits<std::uint32_t>::max()));
  const std::uint32_t end = ids[list.count - 1] < stop
                                ? list.count
                                : static_cast<std::uint32_t>(std::lower_bound(ids + at, ids + list.count, stop) - ids);
  // Four at a time, through a pointer: the loop's own steps and the
  // numbers' places, worked out in 32 bits, cost about what an add does.
  std::size_t i = at;
  for (; i + kSumsAhead + 4 <= end; i += 4) {
    const std::uint32_t* const four = ids + i;
#pragma GCC unroll 4
    for (std::size_t j = 0; j < 4; ++j) __builtin_prefetch(column + four[kSumsAhead + j], 1);
#pragma GCC unroll 4
    for (std::size_t j = 0; j < 4; ++j) column[four[j]] += value;
  }
  for (; i + kSumsAhead < end; ++i) {
    __builtin_prefetch(column + ids[i + kSumsAhead], 1);
    column[ids[i]] += value;
  }
  for (; i < end; ++i) column[ids[i]] += value;
  at = end;
}

// The place of the first of a list's `count` numbers (in order, at least
// one) that is not below `first`, of a memory of `statements`. It is
// looked for from where it would lie if the numbers were spread evenly over
// the memory, in steps that double: a range's start in a list then takes a
// line or two of it rather than a search over the whole list, whose every
// step misses the cache.
std::uint32_t FirstNotBelow(const std::uint32_t* ids, std::uint32_t count, std::uint32_t first,
                            std::size_t statements) {
  const std::size_t guess =
      std::min<std::size_t>(count - 1, static_cast<std::size_t>(std::uint64_t{count} * first / statements));
  std::size_t lo = 0, hi = 0;  // the place lies in [lo, hi]
  if (ids[guess] < first) {
    lo = guess + 1;
    std::size_t step = 1;
    for (; guess + step < count && ids[guess + step] < first; step *= 2) lo = guess + step + 1;
    hi = std::min<std::size_t>(count, guess + step);
  } else {
    hi = guess;
    std::size_t step = 1;
    for (; step <= guess && ids[guess - step] >= first; step *= 2) hi = guess - step;
    lo = step <= guess ? guess - step + 1 : 0;
  }
  return static_cast<std::uint32_t>(std::lower_bound(ids + lo, ids + hi, first) - ids);
}

// Calls add(k) for every statement k of the list in bit words [w0, w1),
// and marks it touched; a list of numbers goes on from `at`, its first
// number not below the range, and leaves it at its first beyond.
template <class F>
void AddOver(const List& list, std::size_t w0, std::size_t w1, std::uint32_t& at,
             std::vector<std::uint64_t>& touchedBits, F&& add) {
  std::uint64_t* const touched = touchedBits.data();
  if (list.bits) {
    const std::uint64_t* const words = list.bits;
    for (std::size_t w = w0; w < std::min<std::size_t>(w1, list.count); ++w) {
      std::uint64_t bits = words[w];
      touched[w] |= bits;
      for (; bits != 0; bits &= bits - 1)
        add(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
    }
    return;
  }
  const std::uint32_t* const ids = list.ids;
  const std::uint32_t count = list.count, stop = static_cast<std::uint32_t>(w1 * 64);
  std::uint32_t i = at;
  for (; i < count && ids[i] < stop; ++i) {
    const std::uint32_t k = ids[i];
    touched[k >> 6] |= std::uint64_t{1} << (k & 63);
    add(k);
  }
  at = i;
}

}  // namespace

void StatementScorer::Join(Sums& sums, StatementIds& ids, StatementScores& scores) {
  if (sums.unjoined == 0) return;
  ids.clear();
  scores.clear();
  for (std::size_t task = 0; task < sums.unjoined; ++task) {
    ids.insert(ids.end(), sums.rangeIds[task].begin(), sums.rangeIds[task].end());
    scores.insert(scores.end(), sums.rangeScores[task].begin(), sums.rangeScores[task].end());
  }
  sums.unjoined = 0;
}

void StatementScorer::ScoreHolders(HolderCache& cache, RowSumCache& rowSums, std::size_t statements, std::size_t end,
                                   double minimum, const TraitFilter& filter, std::size_t best, Sums& sums,
                                   StatementIds& ids, StatementScores& scores) const {
  try {
    FindRowSums(cache, rowSums, statements, sums);
    if (magnitude_ + rowsMagnitude_ < 0x1p31)
      AddAndJudge(cache, statements, end, minimum, filter, best, sums, sums.narrow, ids, scores);
    else
      AddAndJudge(cache, statements, end, minimum, filter, best, sums, sums.wide, ids, scores);
  } catch (...) {
    // Sums left part way would count in the next turn: start them afresh.
    sums.narrow.other.clear();
    sums.wide.other.clear();
    sums.touched.clear();
    throw;
  }
}

// One ScoreHolders over sums of type T: what its ranges read, and the work
// of one range.
template <class T>
struct StatementScorer::RangeJob {
  const StatementScorer& scorer;
  Sums& sums;
  Sums::Columns<T>& columns;
  const TraitFilter& filter;
  std::size_t statements = 0, end = 0, best = 0;
  double minimum = 0;
  std::size_t words = 0, wordsPerTask = 0;
  // The always-found groups' part of every statement's score.
  double baseOther = 0, baseWeight = 0, baseBound = 0;
  bool baseNegative = false;
  bool tracked = false, everyStatement = false;
  // The dense lists are added together, after the others.
  bool denseTogether = false;
  // Set while the ranges only score their statements in place, for
  // GatherBest to pick the best from once a guess at the cut is made from
  // every range's sample: each range keeps the `sampleKeep` best of its
  // scores at the statements k with k % sampleStep == sampleStep / 2.
  bool scoreOnly = false;
  std::size_t sampleStep = 1, sampleKeep = 0;

  // Takes in the always-found groups.
  void FindBase() {
    for (int g : scorer.alwaysGroups_) {
      const Group& group = scorer.groups_[static_cast<std::size_t>(g)];
      if (group.part != kWeightPart) {
        baseOther += group.value;
        continue;
      }
      baseWeight += group.value;
      baseBound += group.bound;
      baseNegative = baseNegative || group.negative;
    }
  }

  // Looks up every group's statements together and sets sums.lists to what
  // the adding reads of each group, side by side; returns the statements of
  // all the lists, counted once for each.
  std::size_t GatherLists(HolderCache& cache) const {
    const auto& groups = scorer.groups_;
    sums.texts.clear();
    sums.textsBegin.assign(1, 0);
    sums.wholeWords.clear();
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (!groups[g].always)
        for (int k = scorer.textsBegin_[g]; k < scorer.textsBegin_[g + 1]; ++k)
          sums.texts.push_back(scorer.automaton_.Pattern(scorer.textsOf_[static_cast<std::size_t>(k)]));
      sums.textsBegin.push_back(static_cast<std::uint32_t>(sums.texts.size()));
      sums.wholeWords.push_back(groups[g].part == kHardPart ? 1 : 0);  // hard-match words count as words only
    }
    cache.FindMany(sums.texts, sums.textsBegin, sums.holders, sums.wholeWords);
    sums.lists.clear();
    std::size_t postings = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      // The groups' lists lie apart in memory: each is asked for some
      // groups ahead.
      if (g + kHoldersAhead < groups.size())
        if (const auto* ahead = reinterpret_cast<const char*>(sums.holders[g + kHoldersAhead])) {
          __builtin_prefetch(ahead);
          __builtin_prefetch(ahead + sizeof(HolderCache::Holders) - 1);
        }
      const Group& group = groups[g];
      if (group.always) continue;
      const HolderCache::Holders& h = *sums.holders[g];
      if (h.count == 0 || (group.value == 0 && group.bound == 0 && !group.negative)) continue;
      postings += h.count;
      List list;
      list.part = group.part;
      list.negative = group.negative;
      list.value = group.value;
      list.bound = group.bound;
      if (h.Dense()) {
        list.bits = h.bits.data();
        list.count = static_cast<std::uint32_t>(h.bits.size());
      } else {
        list.ids = h.ids.data();
        list.count = static_cast<std::uint32_t>(h.ids.size());
      }
      sums.lists.push_back(list);
    }
    return postings;
  }

  double ScoreOf(std::uint32_t k) const {
    double weight = std::min(kWeightCap, baseWeight + static_cast<double>(columns.weight[k]));
    // Only a negative weight after the cap was passed can make the order
    // of the weights matter: then they are added in table order.
    if (scorer.weightsInOrder_ && (baseNegative || (sums.negative[k >> 6] >> (k & 63) & 1)) &&
        baseBound + static_cast<double>(columns.bound[k]) > kWeightCap) {
      weight = 0;
      for (const auto& [g, value] : scorer.weightCells_) {
        const HolderCache::Holders* holders = sums.holders[static_cast<std::size_t>(g)];
        if (!holders || holders->Has(k)) weight = std::min(kWeightCap, weight + value);
      }
    }
    return baseOther + static_cast<double>(columns.other[k]) + weight;
  }

  void Judge(std::uint32_t k, StatementIds& ids, StatementScores& scores) const {
    const double score = ScoreOf(k);
    if (minimum <= score && !filter.Drops(k)) {
      ids.push_back(k);
      scores.push_back(score);
    }
  }

  // Where each short list enters the range that starts at bit word w0; the
  // blocks move it on.
  void StartCursors(std::size_t w0, std::vector<std::uint32_t>& cursor) const {
    cursor.assign(sums.lists.size(), 0);
    if (w0 == 0) return;
    for (std::size_t i = 0; i < sums.lists.size(); ++i) {
      // The lists lie apart in memory: the part where the search for
      // the range's start ends is asked for some lists ahead, found by
      // guessing from where the range lies in the memory.
      if (i + kStartsAhead < sums.lists.size()) {
        const List& ahead = sums.lists[i + kStartsAhead];
        if (!ahead.bits) {
          const std::size_t guess = ahead.count * (w0 * 64) / statements;
          __builtin_prefetch(ahead.ids + std::min<std::size_t>(guess, ahead.count - 1));
        }
      }
      const List& list = sums.lists[i];
      if (!list.bits) cursor[i] = FirstNotBelow(list.ids, list.count, static_cast<std::uint32_t>(w0 * 64), statements);
    }
  }

  // The block of bit words [b0, b1) when the statements touched are not
  // marked: every group added, every statement judged, the sums cleared.
  void AddBlockWhole(std::size_t task, std::size_t b0, std::size_t b1, std::vector<std::uint32_t>& cursor,
                     StatementIds& ids, StatementScores& scores) const {
    T* const other = columns.other.data();
    T* const weight = columns.weight.data();
    // A lean judging whose guess let too few pass has cleared the scores it
    // left out: the block is then added again from where its lists began.
    std::vector<std::uint32_t>& begun = sums.blockCursors[task];
    if (JudgesLean() && !scoreOnly) begun.assign(cursor.begin(), cursor.end());
    AddLists(b0, b1, cursor, other, weight);
    const std::size_t k0 = b0 * 64, k1 = std::min(b1 * 64, statements), stop = std::min(k1, end);
    // The lean judging adds the rows' sums as it reads the others.
    if (!JudgesLean()) {
      for (const std::uint8_t* row : sums.cappedRows) AddRowColumn(row, k0, k1, weight);
      for (const std::int16_t* row : sums.exactRows) AddRowColumn(row, k0, k1, other);
    }
    // The wide judging clears the sums it reads.
    Judged judged = k0 < stop ? JudgeWhole(task, other, weight, k0, stop, true, ids, scores) : Judged::kSumsLeft;
    if (judged == Judged::kAgain) {
      cursor.assign(begun.begin(), begun.end());
      AddLists(b0, b1, cursor, other, weight);
      judged = JudgeWhole(task, other, weight, k0, stop, false, ids, scores);
    }
    const std::size_t cleared = judged == Judged::kCleared ? stop : k0;
    std::fill(other + cleared, other + k1, T{0});
    std::fill(weight + cleared, weight + k1, T{0});
  }

  // Adds every group's list over the block of bit words [b0, b1).
  void AddLists(std::size_t b0, std::size_t b1, std::vector<std::uint32_t>& cursor, T* other, T* weight) const {
    for (std::size_t i = 0; i < sums.lists.size(); ++i) {
      const List& list = sums.lists[i];
      // Each list lies apart in memory: its first lines are asked
      // for a few lists ahead.
      if (i + kListsAhead < sums.lists.size()) {
        const List& ahead = sums.lists[i + kListsAhead];
        const char* at = ahead.bits ? reinterpret_cast<const char*>(ahead.bits + std::min<std::size_t>(b0, ahead.count))
                                    : reinterpret_cast<const char*>(ahead.ids + cursor[i + kListsAhead]);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
      }
      T* const column = list.part != kWeightPart ? other : weight;
      const T value = static_cast<T>(list.value);
      if (!list.bits)
        AddIds(list, b1, cursor[i], column, value);
      else if (!denseTogether)
        AddDense<T, false>(list, b0, b1, statements, nullptr, column, value);
    }
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (denseTogether) AddDenseTogether(b0, b1, other, weight);
    }
  }

  // The dense lists of the block of bit words [b0, b1), all of a column's
  // at once over the words whose sums lie within it, then each over the
  // rest.
  void AddDenseTogether(std::size_t b0, std::size_t b1, std::int32_t* other, std::int32_t* weight) const {
    const std::size_t whole = std::max(b0, std::min(b1, statements / 64));
    const std::size_t lists = sums.denseLists.size(), inOther = sums.denseOther;
    const auto addMany = Wide().addDenseMany;
    addMany(sums.denseBits.data(), sums.denseValues.data(), inOther, b0, whole, other);
    addMany(sums.denseBits.data() + inOther, sums.denseValues.data() + inOther, lists - inOther, b0, whole, weight);
    if (whole == b1) return;
    for (std::size_t d = 0; d < lists; ++d) {
      const List& list = sums.lists[sums.denseLists[d]];
      AddDense<std::int32_t, false>(list, whole, b1, statements, nullptr, d < inOther ? other : weight,
                                    sums.denseValues[d]);
    }
  }

  JudgeTerms Terms() const { return {baseOther, baseWeight, kWeightCap, minimum, filter.checked, filter.skipped}; }

  // Whether AddBlockWhole's statements are judged by JudgeLean.
  bool JudgesLean() const {
    return std::is_same_v<T, std::int32_t> && best != 0 && Wide().scoreInPlace && WholeTerms(Terms());
  }

  // Judges statements [k0, stop) by their sums: those that reach the
  // minimum, then of those the ones the filter keeps (asked in the same
  // order as one statement after the other would ask it). Each statement
  // is written, and kept by moving on past it. The values the loops read
  // are in locals: the stores into the lists could otherwise change them,
  // as far as the compiler knows, and each would be read again for every
  // statement.
  // Whether it cleared the sums of [k0, stop) as it read them, or (only
  // when it `mayGuess`) cleared them without judging: the lean judging's
  // guess let too few pass, and the block is to be added and judged again
  // without one.
  enum class Judged { kSumsLeft, kCleared, kAgain };
  Judged JudgeWhole(std::size_t task, T* other, T* weight, std::size_t k0, std::size_t stop, bool mayGuess,
                    StatementIds& ids, StatementScores& scores) const {
    const std::size_t first = ids.size();
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (JudgesLean()) {
        JudgeTerms terms = Terms();
        terms.capped = sums.cappedRows.data();
        terms.cappedRows = sums.cappedRows.size();
        terms.exact = sums.exactRows.data();
        terms.exactRows = sums.exactRows.size();
        return JudgeLean(task, terms, other, weight, k0, stop, mayGuess, ids, scores) ? Judged::kCleared
                                                                                      : Judged::kAgain;
      }
    }
    ids.resize(first + (stop - k0));
    scores.resize(first + (stop - k0));
    std::uint32_t* const toId = ids.data();
    double* const toScore = scores.data();
    const double base = baseOther, weightBase = baseWeight, least = minimum;
    std::size_t m = first;
    const auto wide = std::is_same_v<T, std::int32_t> ? Wide().judge : nullptr;
    // The wide loop drops the statements whose traits are known and
    // skipped: only those it met still unknown need the filter below.
    bool unknown = true;
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (wide) {
        JudgeTerms terms{base, weightBase, kWeightCap, least, filter.checked, filter.skipped};
        m += wide(other, weight, k0, stop, terms, toId + first, toScore + first);
        unknown = terms.unknown;
      }
    }
    for (std::size_t k = wide ? stop : k0; k < stop; ++k) {
      const double score =
          base + static_cast<double>(other[k]) + std::min(kWeightCap, weightBase + static_cast<double>(weight[k]));
      toId[m] = static_cast<std::uint32_t>(k);
      toScore[m] = score;
      m += least <= score ? 1 : 0;
    }
    if (filter.skipped != 0 && unknown) {
      const TraitFilter drop = filter;
      std::size_t kept = first;
      for (std::size_t i = first; i < m; ++i) {
        const std::uint32_t k = toId[i];
        const double score = toScore[i];
        toId[kept] = k;
        toScore[kept] = score;
        kept += drop.Drops(k) ? 0 : 1;
      }
      m = kept;
    }
    ids.resize(m);
    scores.resize(m);
    sums.rangeReached[task] += m - first;
    return wide != nullptr ? Judged::kCleared : Judged::kSumsLeft;
  }

  // JudgeWhole when only the best are asked for: every statement that
  // reaches the minimum is counted, its score left in place of its sum, and
  // only those that can rank before the range's best so far (above the
  // range's cut) and, where the sums hold many, above a score guessed from
  // a sample of them are gathered (when it `mayGuess`): the range's list
  // then holds its best and few others. The sums are cleared as the scores
  // are gathered. A guess that leaves fewer than the best above it leaves
  // the list and the count as they were, and false is returned: the block's
  // statements are to be judged again without a guess.
  bool JudgeLean(std::size_t task, JudgeTerms& terms, std::int32_t* other, std::int32_t* weight, std::size_t k0,
                 std::size_t stop, bool mayGuess, StatementIds& ids, StatementScores& scores) const {
    terms.unknown = false;
    std::size_t reached = Wide().scoreInPlace(other, weight, k0, stop, terms);
    if (terms.unknown)
      for (std::size_t k = k0; k < stop; ++k)
        if (other[k] != kNoScore && filter.checked[k] == 0 && filter.Drops(static_cast<std::uint32_t>(k))) {
          other[k] = kNoScore;
          --reached;
        }
    sums.rangeReached[task] += reached;
    if (scoreOnly) {
      Sample(task, other, k0, stop);
      return true;
    }
    const std::size_t before = ids.size();
    const std::int32_t guess =
        mayGuess && reached + before > kLeanListsBest * best ? GuessAbove(task, other, k0, stop) : kNoCut;
    GatherLean(task, other, k0, stop, guess, true, ids, scores);
    if (guess == kNoCut) return true;
    // The best rank before every statement left out when as many as they
    // are passed the guess.
    std::size_t passed = 0;
    for (const double score : scores) passed += score > guess ? 1 : 0;
    if (passed >= best) {
      CutToBest(task, ids, scores);
      return true;
    }
    ids.resize(before);
    scores.resize(before);
    sums.rangeReached[task] -= reached;
    return false;
  }

  // Adds the sampled scores of [k0, stop) that reached the minimum to the
  // range's sample, and keeps its sampleKeep best.
  void Sample(std::size_t task, const std::int32_t* score, std::size_t k0, std::size_t stop) const {
    std::vector<double>& sample = sums.cutScores[task];
    const std::size_t half = sampleStep / 2;
    std::size_t k = k0 + (half + sampleStep - k0 % sampleStep) % sampleStep;
    for (; k < stop; k += sampleStep)
      if (score[k] != kNoScore) sample.push_back(score[k]);
    if (sample.size() > sampleKeep) {
      // Those above the last kept, and as many of its score as are left.
      const double last = NthHighest(sample, sampleKeep - 1, sums.selectSpare[task]);
      std::size_t ties = sampleKeep;
      for (const double v : sample) ties -= v > last ? 1 : 0;
      std::size_t kept = 0;
      for (const double v : sample) {
        if (!(v > last)) {
          if (v != last || ties == 0) continue;
          --ties;
        }
        sample[kept++] = v;
      }
      sample.resize(kept);
    }
  }

  // After the ranges scored their statements in place: a score such that,
  // by the ranges' samples, some kGuessedBest times `best` of the scores
  // pass it; kNoCut when the samples tell none or the statements that
  // reached the minimum are few.
  std::int32_t GuessFloor(std::size_t tasks) const {
    std::vector<double>& all = sums.guessSample;
    all.clear();
    std::size_t reached = 0;
    for (std::size_t task = 0; task < tasks; ++task) {
      reached += sums.rangeReached[task];
      all.insert(all.end(), sums.cutScores[task].begin(), sums.cutScores[task].end());
    }
    if (reached <= kLeanListsBest * best || all.size() < sampleKeep) return kNoCut;
    // The guess is passed by the scores at least as high as the sample's.
    return static_cast<std::int32_t>(NthHighest(all, sampleKeep - 1, sums.selectSpare[0])) - 1;
  }

  // The second half of the scoring, after every range scored its
  // statements in place: the range's best, gathered from those that pass
  // `floor` (every one with kNoCut), in memory order, and its scores
  // cleared.
  void GatherBest(std::size_t task, std::int32_t floor) const {
    const std::size_t w0 = std::min(words, task * wordsPerTask), w1 = std::min(words, w0 + wordsPerTask);
    const std::size_t k0 = w0 * 64, stop = std::min({w1 * 64, statements, end});
    StatementIds ids = std::move(sums.rangeIds[task]);
    StatementScores scores = std::move(sums.rangeScores[task]);
    ids.clear();
    scores.clear();
    sums.rangeAbove[task] = floor;
    if constexpr (std::is_same_v<T, std::int32_t>) {
      if (k0 < stop) {
        std::int32_t* const other = columns.other.data();
        GatherLean(task, other, k0, stop, kNoCut, true, ids, scores);
      }
    }
    // With a floor every range's list is cut: a range that cut it further
    // holds more than `best` that pass the floor.
    sums.rangePassed[task] = sums.rangeAbove[task] != floor ? best : ids.size();
    sums.rangeIds[task] = std::move(ids);
    sums.rangeScores[task] = std::move(scores);
  }

  // A score that some `best` times two of the scores of [k0, stop) pass, by
  // a sample of them; kNoCut when the sample tells none.
  std::int32_t GuessAbove(std::size_t task, const std::int32_t* score, std::size_t k0, std::size_t stop) const {
    constexpr std::size_t kSampled = 1024;
    const std::size_t n = stop - k0, step = std::max<std::size_t>(1, n / kSampled);
    std::vector<double>& sample = sums.cutScores[task];
    sample.clear();
    for (std::size_t k = k0 + step / 2; k < stop; k += step)
      if (score[k] > sums.rangeAbove[task]) sample.push_back(score[k]);
    const std::size_t rank = (2 * best + step - 1) / step;
    if (rank >= sample.size()) return kNoCut;
    return static_cast<std::int32_t>(NthHighest(sample, rank, sums.selectSpare[task]));
  }

  // Appends the statements of [k0, stop) whose scores pass the range's cut
  // and `guess`, a stretch at a time; without a guess the list is cut back
  // to the best whenever it has grown long (with one, what the guess left
  // out may rank before some of them). With `clear` the scores it read are
  // left at 0.
  void GatherLean(std::size_t task, std::int32_t* score, std::size_t k0, std::size_t stop, std::int32_t guess,
                  bool clear, StatementIds& ids, StatementScores& scores) const {
    for (std::size_t c0 = k0; c0 < stop; c0 += kLeanChunk) {
      const std::size_t c1 = std::min(stop, c0 + kLeanChunk), first = ids.size();
      ids.resize(first + (c1 - c0));
      scores.resize(first + (c1 - c0));
      const std::int32_t above = std::max(guess, sums.rangeAbove[task]);
      const std::size_t m = Wide().gatherAbove(score, c0, c1, above, ids.data() + first, scores.data() + first, clear);
      ids.resize(first + m);
      scores.resize(first + m);
      if (guess == kNoCut && ids.size() > kLeanListsBest * best) CutToBest(task, ids, scores);
    }
  }

  // Keeps the range's `best` that rank first, in memory order: those above
  // the score of the last of them, and the first ones of that score.
  void CutToBest(std::size_t task, StatementIds& ids, StatementScores& scores) const {
    if (ids.size() < best) return;
    const double last = NthHighest(scores, best - 1, sums.cutScores[task]);
    std::size_t ties = best;
    for (const double score : scores) ties -= score > last ? 1 : 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const double score = scores[i];
      if (!(score > last)) {
        if (score != last || ties == 0) continue;
        --ties;
      }
      ids[kept] = ids[i];
      scores[kept++] = score;
    }
    ids.resize(kept);
    scores.resize(kept);
    sums.rangeAbove[task] = static_cast<std::int32_t>(last);
  }

  // The block of bit words [b0, b1) with the statements touched marked:
  // the marked ones (or, with long rows or a base that reaches the minimum,
  // every one) judged, and their sums cleared.
  void AddBlockTracked(std::size_t task, std::size_t b0, std::size_t b1, std::vector<std::uint32_t>& cursor,
                       StatementIds& ids, StatementScores& scores) const {
    T* const other = columns.other.data();
    T* const weight = columns.weight.data();
    const bool inOrder = scorer.weightsInOrder_;
    for (std::size_t i = 0; i < sums.lists.size(); ++i) {
      const List& list = sums.lists[i];
      std::uint32_t& at = cursor[i];
      const T value = static_cast<T>(list.value), bound = static_cast<T>(list.bound);
      if (list.bits && (list.part != kWeightPart || !inOrder))
        AddDense(list, b0, b1, statements, sums.touched.data(), list.part != kWeightPart ? other : weight, value);
      else if (list.part != kWeightPart)
        AddOver(list, b0, b1, at, sums.touched, [other, value](std::uint32_t k) { other[k] += value; });
      else if (!inOrder)
        AddOver(list, b0, b1, at, sums.touched, [weight, value](std::uint32_t k) { weight[k] += value; });
      else
        AddOver(list, b0, b1, at, sums.touched, [&](std::uint32_t k) {
          weight[k] += value;
          columns.bound[k] += bound;
          if (list.negative) sums.negative[k >> 6] |= std::uint64_t{1} << (k & 63);
        });
    }
    // The long rows' sums name every statement of the block: then every
    // one is judged, and the block's sums cleared whole.
    const std::size_t k0 = b0 * 64, k1 = std::min(b1 * 64, statements);
    for (const std::uint8_t* row : sums.cappedRows) AddRowColumn(row, k0, k1, weight);
    for (const std::int16_t* row : sums.exactRows) AddRowColumn(row, k0, k1, other);
    const bool judgeAll = everyStatement || !scorer.rows_.empty();
    const std::size_t judgedBefore = ids.size();
    if (judgeAll)
      for (auto k = static_cast<std::uint32_t>(k0); k < std::min(k1, end); ++k) Judge(k, ids, scores);
    for (std::size_t w = b0; w < b1; ++w) {
      for (std::uint64_t bits = std::exchange(sums.touched[w], 0); bits != 0; bits &= bits - 1) {
        const auto k = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
        if (!judgeAll && k < end) Judge(k, ids, scores);
        columns.other[k] = columns.weight[k] = 0;
        if (inOrder) columns.bound[k] = 0;
      }
      sums.negative[w] = 0;
    }
    if (!scorer.rows_.empty()) {
      std::fill(other + k0, other + k1, T{0});
      std::fill(weight + k0, weight + k1, T{0});
    }
    sums.rangeReached[task] += ids.size() - judgedBefore;
  }

  // Sorted here, side by side with the other ranges, and merged into the
  // best of the ranges done so far: the ranges end at different times, so
  // the caller, once the last has ended, has only that range's merge to
  // wait for rather than a merge of all of them. Once that holds `best`,
  // only the statements that rank before its last can join it: a range
  // that ends later gathers just those (a few, as a rule), with no
  // selection and a short sort.
  void KeepRangeBest(std::size_t task, const StatementIds& ids, const StatementScores& scores) const {
    std::vector<ScoredStatement>& mine = sums.rangeBest[task];
    ScoredStatement last;
    bool full;
    {
      const BestLock lock(sums.bestBusy);
      full = sums.best.size() >= best;
      if (full) last = sums.best.back();
    }
    if (full) {
      mine.clear();
      for (std::size_t i = 0; i < ids.size(); ++i)
        if (scores[i] >= last.first && RanksBefore(std::pair(scores[i], ids[i]), last))
          mine.emplace_back(scores[i], ids[i]);
      if (mine.size() > best) {
        std::nth_element(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(best - 1), mine.end(), RanksBefore);
        mine.resize(best);
      }
    } else {
      KeepBest(ids, scores, best, mine);
    }
    SortByRank(mine);
    const BestLock lock(sums.bestBusy);
    MergeBest(sums.best, mine, best, sums.bestSpare);
  }

  // The range of task `task`: block by block, every group, so that the
  // block's sums stay in the cache while the groups are added; then its
  // statements are judged. A block is large (131072 statements, their
  // 32-bit sums within the second-level cache): every block visits every
  // list.
  void Run(std::size_t task) const {
    const std::size_t w0 = std::min(words, task * wordsPerTask), w1 = std::min(words, w0 + wordsPerTask);
    std::vector<std::uint32_t>& cursor = sums.cursors[task];
    StartCursors(w0, cursor);
    // Grown here as the task's own: the tasks' lists lie side by side, and
    // one grown in place would share its cache line with the next task's
    // at every statement. They go back with the caller's storage.
    StatementIds ids = std::move(sums.rangeIds[task]);
    StatementScores scores = std::move(sums.rangeScores[task]);
    ids.clear();
    scores.clear();
    sums.rangeReached[task] = 0;
    sums.rangeAbove[task] = kNoCut;
    if (scoreOnly) sums.cutScores[task].clear();
    constexpr std::size_t kBlockWords = 2048;
    for (std::size_t b0 = w0; b0 < w1; b0 += kBlockWords) {
      const std::size_t b1 = std::min(w1, b0 + kBlockWords);
      if (tracked)
        AddBlockTracked(task, b0, b1, cursor, ids, scores);
      else
        AddBlockWhole(task, b0, b1, cursor, ids, scores);
    }
    if (best != 0 && !scoreOnly) KeepRangeBest(task, ids, scores);
    sums.rangeIds[task] = std::move(ids);
    sums.rangeScores[task] = std::move(scores);
  }
};

namespace {

// Hands the ranges' lists of statements that reached the minimum over to
// `ids` and `scores`, or leaves them apart for Join when only the best are
// read.
void TakeRanges(StatementScorer::Sums& sums, std::size_t tasks, std::size_t best, StatementIds& ids,
                StatementScores& scores) {
  WorkerPool& pool = WorkerPool::Shared();
  sums.unjoined = 0;
  sums.reached = 0;
  sums.cut = false;
  for (std::size_t task = 0; task < tasks; ++task) {
    sums.reached += sums.rangeReached[task];
    sums.cut = sums.cut || sums.rangeAbove[task] != kNoCut;
  }
  if (tasks == 1) {
    // One range: hand its lists over (theirs take the caller's storage).
    std::swap(ids, sums.rangeIds[0]);
    std::swap(scores, sums.rangeScores[0]);
    return;
  }
  if (best != 0) {
    // Only the best are read as a rule: the ranges' lists are joined
    // when the rest is asked for (Join).
    sums.unjoined = tasks;
    ids.clear();
    scores.clear();
    return;
  }
  // The ranges' lists one after another, each copied by a thread of its
  // own: one thread copying them all takes a good part of what the
  // threads took to add them. The lists keep their storage from the last
  // turn, so growing them to about the same size writes little.
  std::vector<std::size_t>& at = sums.rangeAt;
  at.resize(tasks + 1);
  at[0] = 0;
  for (std::size_t task = 0; task < tasks; ++task) at[task + 1] = at[task] + sums.rangeIds[task].size();
  ids.resize(at[tasks]);
  scores.resize(at[tasks]);
  pool.Run(tasks, [&](std::size_t task, int) {
    const auto to = static_cast<std::ptrdiff_t>(at[task]);
    std::copy(sums.rangeIds[task].begin(), sums.rangeIds[task].end(), ids.begin() + to);
    std::copy(sums.rangeScores[task].begin(), sums.rangeScores[task].end(), scores.begin() + to);
  });
}

}  // namespace

template <class T>
void StatementScorer::AddAndJudge(HolderCache& cache, std::size_t statements, std::size_t end, double minimum,
                                  const TraitFilter& filter, std::size_t best, Sums& sums, Sums::Columns<T>& columns,
                                  StatementIds& ids, StatementScores& scores) const {
  const std::size_t words = statements / 64 + 1;
  if (columns.other.size() != statements) {
    for (auto* v : {&columns.other, &columns.weight}) v->assign(statements, 0);
    columns.bound.clear();
  }
  if (sums.touched.size() != words) {
    sums.touched.assign(words, 0);
    sums.negative.assign(words, 0);
  }
  if (weightsInOrder_ && columns.bound.size() != statements) columns.bound.assign(statements, 0);
  sums.judged = {statements, end, 0, minimum, filter};
  RangeJob<T> job{*this, sums, columns, sums.judged.filter};
  job.statements = statements;
  job.end = end;
  job.best = best;
  job.minimum = minimum;
  job.words = words;
  job.FindBase();
  sums.judged.postings = job.GatherLists(cache);
  RunRanges(job, sums.judged.postings, ids, scores);
}

void StatementScorer::Complete(Sums& sums, StatementIds& ids, StatementScores& scores) const {
  if (!sums.cut) {
    Join(sums, ids, scores);
    return;
  }
  // Only the 32-bit sums cut their lists. The groups' lists and the rows'
  // sums are those the last ScoreHolders found, and the traits of every
  // statement that reached the minimum were checked then.
  const Sums::Judged& judged = sums.judged;
  RangeJob<std::int32_t> job{*this, sums, sums.narrow, judged.filter};
  job.statements = judged.statements;
  job.end = judged.end;
  job.minimum = judged.minimum;
  job.words = judged.statements / 64 + 1;
  job.FindBase();
  RunRanges(job, judged.postings, ids, scores);
}

// The ranges' best when their statements are scored in place, in two jobs
// of the pool: every range scores its statements and takes a sample of the
// scores, then, with a guess from all the samples at a score that some
// times `best` of them pass, every range gathers only the statements that
// pass it and merges its best into the best of all. Each range alone would
// gather some times `best` of its own, and sort and merge them: the same
// work again for every range. A guess that leaves fewer than `best` to
// gather is dropped, and the ranges are scored again, each on its own.
template <class T>
void StatementScorer::ScoreThenGather(RangeJob<T>& job, std::size_t tasks) const {
  WorkerPool& pool = WorkerPool::Shared();
  Sums& sums = job.sums;
  job.sampleStep = std::max<std::size_t>(1, job.statements / kGuessSampled);
  job.sampleKeep = (kGuessedBest * job.best + job.sampleStep - 1) / job.sampleStep;
  job.scoreOnly = true;
  pool.Run(tasks, [&job](std::size_t task, int) { job.Run(task); });
  job.scoreOnly = false;
  const std::int32_t floor = job.GuessFloor(tasks);
  pool.Run(tasks, [&job, floor](std::size_t task, int) { job.GatherBest(task, floor); });
  // The caller ranks the ranges' statements once all have ended: merged
  // into the best of all by each range, one after another, each range
  // waited for the merges before it.
  BestOfLists(sums.rangeIds, sums.rangeScores, tasks, job.best, sums.best, &sums.bestInMemoryOrder);
  if (floor == kNoCut) return;
  std::size_t passed = 0;
  for (std::size_t task = 0; task < tasks; ++task) passed += sums.rangePassed[task];
  if (passed >= job.best) return;
  sums.best.clear();
  sums.bestInMemoryOrder.clear();
  pool.Run(tasks, [&job](std::size_t task, int) { job.Run(task); });
}

// The ranges of a job whose lists are gathered (`postings` statements in
// them), each added and judged on a thread of the pool.
template <class T>
void StatementScorer::RunRanges(RangeJob<T>& job, std::size_t postings, StatementIds& ids,
                                StatementScores& scores) const {
  Sums& sums = job.sums;
  const std::size_t statements = job.statements, words = job.words;
  // The statements in ranges of whole bit words, one task each: a task
  // adds every group over its own range and judges its statements. Each
  // task takes a range of some thousands of statements or more, so that
  // the statements rather than the groups make up its work, and the pool
  // takes lists of two shares or more: for fewer, waking the threads costs
  // more than they save.
  WorkerPool& pool = WorkerPool::Shared();
  const std::size_t tasks = RangeTasks(statements, pool);
  const std::size_t wordsPerTask = (words + tasks - 1) / tasks;
  job.wordsPerTask = wordsPerTask;
  job.everyStatement = !(job.baseOther + std::min(kWeightCap, job.baseWeight) < job.minimum);
  // When the lists name most statements, marking each one touched costs
  // more than it saves (consecutive statements of a list mark the same bit
  // word, one after the other): then every statement of a block is judged
  // and the block's sums are cleared whole. The weights added in table
  // order need to know which statements hold a negative weight, so they
  // keep the marks.
  // The long rows' sums name every statement.
  job.tracked = weightsInOrder_ || (rows_.empty() && postings * kUntrackedFrom < statements);
  if constexpr (std::is_same_v<T, std::int32_t>) {
    if (!job.tracked && Wide().addDenseMany) {
      job.denseTogether = true;
      sums.denseLists.clear();
      for (const bool inWeight : {false, true}) {
        if (inWeight) sums.denseOther = sums.denseLists.size();
        for (std::size_t i = 0; i < sums.lists.size(); ++i)
          if (sums.lists[i].bits && (sums.lists[i].part == kWeightPart) == inWeight)
            sums.denseLists.push_back(static_cast<std::uint32_t>(i));
      }
      sums.denseBits.clear();
      sums.denseValues.clear();
      for (const std::uint32_t i : sums.denseLists) {
        sums.denseBits.push_back(sums.lists[i].bits);
        sums.denseValues.push_back(static_cast<std::int32_t>(sums.lists[i].value));
      }
    }
  }
  // The tasks' storage is made here: grown on the workers, it would stay
  // with their own heaps. A range that keeps only its best needs room for
  // them and a step's worth more.
  sums.rangeIds.resize(tasks);
  sums.rangeScores.resize(tasks);
  sums.rangeBest.resize(tasks);
  sums.cursors.resize(tasks);
  sums.rangeReached.resize(tasks);
  sums.rangeAbove.resize(tasks);
  sums.cutScores.resize(tasks);
  sums.selectSpare.resize(tasks);
  sums.blockCursors.resize(tasks);
  for (std::size_t task = 0; task < tasks; ++task) {
    const std::size_t most =
        std::min(words, (task + 1) * wordsPerTask) * 64 - std::min(words, task * wordsPerTask) * 64;
    const std::size_t room = job.best != 0 ? std::min(most, kLeanListsBest * job.best + kLeanChunk) : most;
    sums.rangeIds[task].reserve(room);
    sums.rangeScores[task].reserve(room);
    sums.cursors[task].reserve(sums.lists.size());
  }
  sums.rangePassed.resize(tasks);
  sums.best.clear();
  sums.bestInMemoryOrder.clear();
  if (tasks > 1 && job.best != 0 && !job.tracked && job.JudgesLean()) {
    ScoreThenGather(job, tasks);
  } else {
    pool.Run(tasks, [&job](std::size_t task, int) { job.Run(task); });
  }
  // With only the best asked for, no job of the pool's follows in this
  // search: its threads sleep at once rather than look for one.
  if (job.best != 0)
    pool.Rest();
  else
    pool.EndWakeAhead();
  TakeRanges(sums, tasks, job.best, ids, scores);
}

}  // namespace zuq::search_parts
