#include "language/dt3_tables.h"

#include <algorithm>
#include <bit>

namespace zuq::dt3 {
namespace {

// Counting bits is most of the work here: on a processor with an
// instruction for it the counts use it, elsewhere they count by arithmetic.
#if defined(__x86_64__) && defined(__GNUC__)
#define DT3_COUNTS_BITS __attribute__((target_clones("popcnt", "default")))
#else
#define DT3_COUNTS_BITS
#endif

struct Blocks {
  const std::uint64_t* summary;
  const std::uint32_t* rank;
  const std::uint64_t* masks;
};

// The bits of block 64 w + b of a set, which holds it.
inline std::uint64_t MaskOf(const Blocks& s, std::size_t w, int b) {
  const std::uint64_t below = (std::uint64_t{1} << b) - 1;
  return s.masks[s.rank[w] + static_cast<std::uint32_t>(std::popcount(s.summary[w] & below))];
}

DT3_COUNTS_BITS long CountBothIn(const Blocks& a, const Blocks& b, std::size_t from, std::size_t to) {
  long count = 0;
  for (std::size_t w = from; w <= to; ++w) {
    for (std::uint64_t both = a.summary[w] & b.summary[w]; both; both &= both - 1) {
      const int bit = std::countr_zero(both);
      count += std::popcount(MaskOf(a, w, bit) & MaskOf(b, w, bit));
    }
  }
  return count;
}

DT3_COUNTS_BITS long CountOfIn(const Blocks& s, const std::uint32_t* ids, std::size_t n) {
  long count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t block = ids[k] >> 6;
    const std::size_t w = block >> 6;
    const int bit = static_cast<int>(block & 63);
    if (s.summary[w] >> bit & 1) count += static_cast<long>(MaskOf(s, w, bit) >> (ids[k] & 63) & 1);
  }
  return count;
}

}  // namespace

SentenceBlocks::SentenceBlocks(const std::vector<std::uint32_t>& ids, std::uint32_t limit) {
  if (ids.empty()) return;
  summary_.assign((static_cast<std::size_t>(limit) + 4095) / 4096, 0);
  std::uint32_t held = UINT32_MAX;  // the block of masks_.back()
  for (const std::uint32_t k : ids) {
    if (k >> 6 != held) {
      held = k >> 6;
      summary_[held >> 6] |= std::uint64_t{1} << (held & 63);
      masks_.push_back(0);
    }
    masks_.back() |= std::uint64_t{1} << (k & 63);
  }
  rank_.resize(summary_.size());
  std::uint32_t before = 0;
  for (std::size_t w = 0; w < summary_.size(); ++w) {
    rank_[w] = before;
    before += static_cast<std::uint32_t>(std::popcount(summary_[w]));
  }
  first_ = ids.front() >> 12;
  last_ = ids.back() >> 12;
}

long SentenceBlocks::CountBoth(const SentenceBlocks& a, const SentenceBlocks& b) {
  if (a.empty() || b.empty()) return 0;
  const std::size_t from = std::max(a.first_, b.first_), to = std::min(a.last_, b.last_);
  if (from > to) return 0;
  return CountBothIn({a.summary_.data(), a.rank_.data(), a.masks_.data()},
                     {b.summary_.data(), b.rank_.data(), b.masks_.data()}, from, to);
}

long SentenceBlocks::CountOf(const std::vector<std::uint32_t>& ids) const {
  if (empty()) return 0;
  return CountOfIn({summary_.data(), rank_.data(), masks_.data()}, ids.data(), ids.size());
}

}  // namespace zuq::dt3
