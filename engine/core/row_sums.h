// The long rows of the word-weight and emotion-chip tables, added up as a
// whole: what each adds to every statement, kept between turns.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuq::search_parts {

// Rows of the word-weight and emotion-chip tables with at least this many
// scoring cells are added up as a whole: what such a row adds to each
// statement is worked out once and kept (RowSumCache), so that a turn adds
// one column per long row instead of a list per cell. The long rows are
// those of the most common message words ("a", "of", "the"), which come back
// in nearly every turn and whose cells are found in most statements.
constexpr std::size_t kRowSumFrom = 150;
// Long rows one turn adds up as a whole at most (the others are added cell
// by cell): each takes a column as long as the memory while it is worked
// out, and a message of many common words must not take one for each.
constexpr std::size_t kMostRowSums = 32;

// What a long row adds to each statement of one statement list, kept for
// the list's version while the kept rows stay within a budget; the rows used
// longest ago go first. A row is known by where its pass found its cells
// when the pass can tell (a turn meets the same rows again), else by its
// cells (their words and weights).
class RowSumCache {
 public:
  struct Row {
    std::string key;
    std::uint64_t hash = 0;
    // A weight row's sums, each capped at the weight cap (its weights are
    // all at least 0, so capping each row first caps the total alike); a
    // chip row's, exact (its weights' magnitudes add up below 2^15).
    std::vector<std::uint8_t> capped;
    std::vector<std::int16_t> exact;
    std::uint64_t lastUse = 0;

    std::size_t Bytes() const { return key.capacity() + capped.capacity() + exact.capacity() * sizeof(std::int16_t); }
  };

  // Starts a turn over the statement list of `version`: forgets the rows of
  // another, and those used longest ago while the kept ones take more than
  // the budget.
  void Begin(std::uint64_t version) {
    ++turn_;
    if (version != version_) {
      rows_.clear();
      bytes_ = 0;
      version_ = version;
    }
    if (bytes_ <= kBudget) return;
    std::sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a->lastUse > b->lastUse; });
    while (!rows_.empty() && bytes_ > kBudget / 4 * 3) {
      bytes_ -= rows_.back()->Bytes();
      rows_.pop_back();
    }
  }

  // The kept row of `key`, or null. A row found or added stays until the
  // next Begin.
  const Row* Find(std::string_view key, std::uint64_t hash) {
    for (const auto& row : rows_)
      if (row->hash == hash && row->key == key) {
        row->lastUse = turn_;
        return row.get();
      }
    return nullptr;
  }

  // A new row for `key`, its sums still to be filled in; counted once they are.
  Row& Add(std::string_view key, std::uint64_t hash) {
    auto row = std::make_unique<Row>();
    row->key.assign(key);
    row->hash = hash;
    row->lastUse = turn_;
    rows_.push_back(std::move(row));
    return *rows_.back();
  }
  void Count(const Row& row) { bytes_ += row.Bytes(); }
  // Drops a row not counted yet.
  void Forget(const Row* row) {
    std::erase_if(rows_, [row](const auto& kept) { return kept.get() == row; });
  }

 private:
  static constexpr std::size_t kBudget = 8u << 20;
  std::vector<std::unique_ptr<Row>> rows_;
  std::size_t bytes_ = 0;
  std::uint64_t version_ = ~std::uint64_t{0};
  std::uint64_t turn_ = 0;
};

// column[k] += row[k] for the statements k of [k0, k1).
template <class T, class R>
inline void AddRowSums(const R* row, std::size_t k0, std::size_t k1, T* column) {
  std::size_t k = k0;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<T, std::int32_t>) {
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= k1; k += 16) {
      __m128i lo, hi;  // eight sums each, as 16-bit lanes
      if constexpr (std::is_same_v<R, std::uint8_t>) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
        lo = _mm_unpacklo_epi8(bytes, zero);
        hi = _mm_unpackhi_epi8(bytes, zero);
      } else {
        lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
        hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k + 8));
      }
      // 16-bit lanes to 32-bit ones, their signs kept.
      const __m128i parts[4] = {
          _mm_srai_epi32(_mm_unpacklo_epi16(lo, lo), 16), _mm_srai_epi32(_mm_unpackhi_epi16(lo, lo), 16),
          _mm_srai_epi32(_mm_unpacklo_epi16(hi, hi), 16), _mm_srai_epi32(_mm_unpackhi_epi16(hi, hi), 16)};
      auto* at = reinterpret_cast<__m128i*>(column + k);
      for (int q = 0; q < 4; ++q) _mm_storeu_si128(at + q, _mm_add_epi32(_mm_loadu_si128(at + q), parts[q]));
    }
  }
#endif
  for (; k < k1; ++k) column[k] += static_cast<T>(row[k]);
}

}  // namespace zuq::search_parts
