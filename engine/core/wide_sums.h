// The inner loops of the group sums in the processor's widest vector
// instructions, chosen once when the library first asks: eight or sixteen
// statements' sums to an instruction where the plain loops take four. Each
// does what the plain loop it stands in for does, to the bit; where the
// processor has no such instructions the members are null and the plain
// loops do the work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zuq::search_parts {

// What a statement's score is made of beside its two sums, as JudgeWhole
// adds them: base + other + min(cap, weightBase + weight).
// With `skipped`, a statement whose traits (checked[k], 0 while unknown)
// hold one of them is passed over too; one whose traits are unknown is kept
// and `unknown` set, for the caller to judge by its traits.
struct JudgeTerms {
  double base = 0, weightBase = 0, cap = 0, least = 0;
  const std::uint8_t* checked = nullptr;
  std::uint8_t skipped = 0;
  bool unknown = false;
  // scoreInPlace: long rows' sums, by statement, added to the weight sums
  // (capped rows) and the other sums (exact rows) before the score. With
  // capped rows, no weight sum is below 0 (as no weight of theirs is).
  const std::uint8_t* const* capped = nullptr;
  std::size_t cappedRows = 0;
  const std::int16_t* const* exact = nullptr;
  std::size_t exactRows = 0;
};

// Whether the terms are whole numbers well within 32 bits, the minimum a
// finite one: then a statement's score, a whole number within 32 bits,
// reaches the minimum exactly when it reaches the whole number next above
// (and scoreInPlace can judge them).
bool WholeTerms(const JudgeTerms& terms);

// scoreInPlace's mark of a statement that is no candidate: below every score.
inline constexpr std::int32_t kNoScore = INT32_MIN;

struct WideSums {
  // column[w * 64 + b] += value for every bit b set in bits[w], for the
  // words w of [w0, w1) (whose 64 sums all lie within the column); when
  // `touched` is not null, touched[w] |= bits[w] too.
  void (*addDense)(const std::uint64_t* bits, std::size_t w0, std::size_t w1, std::uint64_t* touched,
                   std::int32_t* column, std::int32_t value) = nullptr;
  // column[k] += row[k] for the statements k of [k0, k1).
  void (*addBytes)(const std::uint8_t* row, std::size_t k0, std::size_t k1, std::int32_t* column) = nullptr;
  void (*addShorts)(const std::int16_t* row, std::size_t k0, std::size_t k1, std::int32_t* column) = nullptr;
  // For each statement k of [k0, stop), in order: writes k and its score at
  // toId[m] and toScore[m], and moves m on when the score reaches
  // terms.least (and its traits are not skipped); m starts at 0 and is
  // returned. Writes as far as
  // toId[stop - k0 - 1] and toScore[stop - k0 - 1].
  // The sums of [k0, stop) are left at 0. The terms and sums are such
  // that every score, with whole terms, is a whole number within 32 bits.
  std::size_t (*judge)(std::int32_t* other, std::int32_t* weight, std::size_t k0, std::size_t stop, JudgeTerms& terms,
                       std::uint32_t* toId, double* toScore) = nullptr;
  // For whole terms (WholeTerms): sets other[k] to the score of each
  // statement k of [k0, stop), its rows' sums added, that reaches the
  // minimum and is not skipped,
  // and to kNoScore for the others, clears weight[k], and returns how many
  // reach it. Those of unknown traits are kept, and `unknown` set.
  std::size_t (*scoreInPlace)(std::int32_t* other, std::int32_t* weight, std::size_t k0, std::size_t stop,
                              JudgeTerms& terms) = nullptr;
  // Writes each k of [k0, stop) with scores[k] > above, in order, and its
  // score, at toId[m] and toScore[m] (m from 0), and returns m. Writes as
  // far as toId[stop - k0 - 1] and toScore[stop - k0 - 1]. With `clear`,
  // scores[k0, stop) are left at 0.
  std::size_t (*gatherAbove)(std::int32_t* scores, std::size_t k0, std::size_t stop, std::int32_t above,
                             std::uint32_t* toId, double* toScore, bool clear) = nullptr;
  // A long row's sums: for every bit set in bits[0, words), the statement k
  // it stands for gets capped[k] = min(cap, capped[k] + weight), every sum
  // (at most cap) and weight at least 0, or exact[k] += weight (in 16 bits).
  void (*addCappedBits)(const std::uint64_t* bits, std::size_t words, std::uint8_t* capped, std::uint8_t weight,
                        std::uint8_t cap) = nullptr;
  void (*addExactBits)(const std::uint64_t* bits, std::size_t words, std::int16_t* exact,
                       std::int16_t weight) = nullptr;
  // The first i of [from, n) with scores[i] >= least, or n.
  std::size_t (*nextReaching)(const double* scores, std::size_t from, std::size_t n, double least) = nullptr;
  // addDense for `lists` lists at once, list l's bits at bits[l] and its
  // value values[l], without `touched`.
  void (*addDenseMany)(const std::uint64_t* const* bits, const std::int32_t* values, std::size_t lists, std::size_t w0,
                       std::size_t w1, std::int32_t* column) = nullptr;
};

// The value at place `rank` (from 0, below values.size()) of `values` taken
// from the highest, ties counted each: what std::nth_element with
// std::greater<> leaves there. The scores met are whole numbers close
// together: those are counted by value, in two passes with no comparison
// to mispredict; other values are copied into `spare` and selected there.
double NthHighest(std::span<const double> values, std::size_t rank, std::vector<double>& spare);

// The loops this processor has; set up at the first call.
const WideSums& Wide();
// Every set of loops this processor can run, the widest first (Wide's): the
// tests hold each of them to the plain loops.
std::vector<WideSums> EveryWideSums();

}  // namespace zuq::search_parts
