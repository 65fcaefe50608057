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

// A set's memory: by word w of summary, the summary at 2 w and the blocks
// held before it at 2 w + 1; the blocks' bits after them.
struct Blocks {
  const std::uint64_t* summary;
  const std::uint64_t* masks;
};

Blocks BlocksOf(const SentenceBlocks::View& v) { return {v.data, v.data + 2 * v.words}; }

// The bits of block 64 w + b of a set, which holds it.
inline std::uint64_t MaskOf(const Blocks& s, std::size_t w, int b) {
  const std::uint64_t below = (std::uint64_t{1} << b) - 1;
  return s.masks[s.summary[2 * w + 1] + static_cast<std::uint64_t>(std::popcount(s.summary[2 * w] & below))];
}

DT3_COUNTS_BITS long CountBothIn(const Blocks& a, const Blocks& b, std::size_t from, std::size_t to) {
  long count = 0;
  for (std::size_t w = from; w <= to; ++w) {
    for (std::uint64_t both = a.summary[2 * w] & b.summary[2 * w]; both; both &= both - 1) {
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
    if (s.summary[2 * w] >> bit & 1) count += static_cast<long>(MaskOf(s, w, bit) >> (ids[k] & 63) & 1);
  }
  return count;
}

}  // namespace

SentenceBlocks::SentenceBlocks(const std::vector<std::uint32_t>& ids, std::uint32_t limit) {
  if (ids.empty()) return;
  words_ = (static_cast<std::size_t>(limit) + 4095) / 4096;
  std::size_t blocks = 0;
  for (std::size_t k = 0; k < ids.size(); ++k) blocks += k == 0 || ids[k] >> 6 != ids[k - 1] >> 6;
  data_.reserve(2 * words_ + blocks);
  data_.assign(2 * words_, 0);
  std::uint32_t held = UINT32_MAX;  // the block of data_.back()
  for (const std::uint32_t k : ids) {
    if (k >> 6 != held) {
      held = k >> 6;
      data_[2 * static_cast<std::size_t>(held >> 6)] |= std::uint64_t{1} << (held & 63);
      data_.push_back(0);
    }
    data_.back() |= std::uint64_t{1} << (k & 63);
  }
  std::uint64_t before = 0;
  for (std::size_t w = 0; w < words_; ++w) {
    data_[2 * w + 1] = before;
    before += static_cast<std::uint64_t>(std::popcount(data_[2 * w]));
  }
  first_ = ids.front() >> 12;
  last_ = ids.back() >> 12;
}

long SentenceBlocks::CountBoth(const View& a, const View& b) {
  const std::size_t from = std::max(a.first, b.first), to = std::min(a.last, b.last);
  if (from > to) return 0;
  return CountBothIn(BlocksOf(a), BlocksOf(b), from, to);
}

long SentenceBlocks::CountOf(const View& s, const std::uint32_t* ids, std::size_t n) {
  return CountOfIn(BlocksOf(s), ids, n);
}

}  // namespace zuq::dt3
