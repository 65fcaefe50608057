#include "core/wide_sums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// GCC takes the undefined starting values of some conversions for unset ones.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define VEXA_WIDE_SUMS 1
#endif

namespace zuq::search_parts {
namespace {

#if defined(VEXA_WIDE_SUMS)

// The statements [k, stop) left after the wide steps, one at a time as the
// plain loop judges them, the list going on from its `m` entries; returns
// its length.
inline std::size_t JudgeRest(std::int32_t* other, std::int32_t* weight, std::size_t k, std::size_t stop,
                             JudgeTerms& terms, std::uint32_t* toId, double* toScore, std::size_t m) {
  for (; k < stop; ++k) {
    const double s = terms.base + static_cast<double>(other[k]) +
                     std::min(terms.cap, terms.weightBase + static_cast<double>(weight[k]));
    other[k] = weight[k] = 0;
    toId[m] = static_cast<std::uint32_t>(k);
    toScore[m] = s;
    if (!(terms.least <= s)) continue;
    if (terms.skipped != 0) {
      if (terms.checked[k] == 0) terms.unknown = true;
      if ((terms.checked[k] & terms.skipped) != 0) continue;
    }
    ++m;
  }
  return m;
}

// Every bit of a 16-bit mask picks a lane: an add under the mask adds the
// value to the statements of the set bits, and leaves the others alone.
__attribute__((target("avx512f"))) void AddDense512(const std::uint64_t* bits, std::size_t w0, std::size_t w1,
                                                    std::uint64_t* touched, std::int32_t* column, std::int32_t value) {
  const __m512i v = _mm512_set1_epi32(value);
  for (std::size_t w = w0; w < w1; ++w) {
    const std::uint64_t word = bits[w];
    if (word == 0) continue;
    if (touched) touched[w] |= word;
    std::int32_t* const at = column + w * 64;
    for (std::size_t q = 0; q < 4; ++q) {
      const auto mask = static_cast<__mmask16>(word >> (16 * q));
      const __m512i sums = _mm512_loadu_si512(at + 16 * q);
      _mm512_storeu_si512(at + 16 * q, _mm512_mask_add_epi32(sums, mask, sums, v));
    }
  }
}

__attribute__((target("avx512f"))) void AddBytes512(const std::uint8_t* row, std::size_t k0, std::size_t k1,
                                                    std::int32_t* column) {
  std::size_t k = k0;
  for (; k + 16 <= k1; k += 16) {
    const __m512i add = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k)));
    _mm512_storeu_si512(column + k, _mm512_add_epi32(_mm512_loadu_si512(column + k), add));
  }
  for (; k < k1; ++k) column[k] += static_cast<std::int32_t>(row[k]);
}

__attribute__((target("avx512f"))) void AddShorts512(const std::int16_t* row, std::size_t k0, std::size_t k1,
                                                     std::int32_t* column) {
  std::size_t k = k0;
  for (; k + 16 <= k1; k += 16) {
    const __m512i add = _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + k)));
    _mm512_storeu_si512(column + k, _mm512_add_epi32(_mm512_loadu_si512(column + k), add));
  }
  for (; k < k1; ++k) column[k] += static_cast<std::int32_t>(row[k]);
}

// The scores of eight statements: base + other + min(cap, weightBase + weight).
__attribute__((target("avx512f"))) inline __m512d Scores8(const std::int32_t* other, const std::int32_t* weight,
                                                          __m512d base, __m512d weightBase, __m512d cap) {
  const __m512d sum =
      _mm512_add_pd(base, _mm512_cvtepi32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(other))));
  const __m512d capped = _mm512_min_pd(
      _mm512_add_pd(weightBase, _mm512_cvtepi32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight)))), cap);
  return _mm512_add_pd(sum, capped);
}

// Sixteen statements at a time: their scores in two rows of eight, added in
// the plain loop's order (the sums are whole numbers, so every step is
// exact), and those that reach the minimum packed to the front of each row
// and stored where the list goes on.
__attribute__((target("avx512f"))) std::size_t Judge512(std::int32_t* other, std::int32_t* weight, std::size_t k0,
                                                        std::size_t stop, JudgeTerms& terms, std::uint32_t* toId,
                                                        double* toScore) {
  const __m512d base = _mm512_set1_pd(terms.base), weightBase = _mm512_set1_pd(terms.weightBase);
  const __m512d cap = _mm512_set1_pd(terms.cap), least = _mm512_set1_pd(terms.least);
  const __m512i step = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  std::size_t m = 0, k = k0;
  for (; k + 16 <= stop; k += 16) {
    const __m512d low = Scores8(other + k, weight + k, base, weightBase, cap);
    const __m512d high = Scores8(other + k + 8, weight + k + 8, base, weightBase, cap);
    _mm512_storeu_si512(other + k, _mm512_setzero_si512());
    _mm512_storeu_si512(weight + k, _mm512_setzero_si512());
    __mmask8 lowIn = _mm512_cmp_pd_mask(least, low, _CMP_LE_OQ);
    __mmask8 highIn = _mm512_cmp_pd_mask(least, high, _CMP_LE_OQ);
    auto in = static_cast<__mmask16>(lowIn | highIn << 8);
    if (terms.skipped != 0 && in != 0) {
      const __m512i traits = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(terms.checked + k)));
      const __mmask16 dropped = _mm512_test_epi32_mask(traits, _mm512_set1_epi32(terms.skipped));
      terms.unknown = terms.unknown || (_mm512_cmpeq_epi32_mask(traits, _mm512_setzero_si512()) & in) != 0;
      in = static_cast<__mmask16>(in & ~dropped);
      lowIn = static_cast<__mmask8>(in);
      highIn = static_cast<__mmask8>(in >> 8);
    }
    const __m512i ids = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(k)), step);
    _mm512_storeu_si512(toId + m, _mm512_maskz_compress_epi32(in, ids));
    _mm512_storeu_pd(toScore + m, _mm512_maskz_compress_pd(lowIn, low));
    const std::size_t lowCount = static_cast<std::size_t>(__builtin_popcount(lowIn));
    _mm512_storeu_pd(toScore + m + lowCount, _mm512_maskz_compress_pd(highIn, high));
    m += lowCount + static_cast<std::size_t>(__builtin_popcount(highIn));
  }
  return JudgeRest(other, weight, k, stop, terms, toId, toScore, m);
}

__attribute__((target("avx512f"))) std::size_t NextReaching512(const double* scores, std::size_t from, std::size_t n,
                                                               double least) {
  const __m512d bar = _mm512_set1_pd(least);
  std::size_t i = from;
  for (; i + 8 <= n; i += 8) {
    const __mmask8 hit = _mm512_cmp_pd_mask(_mm512_loadu_pd(scores + i), bar, _CMP_GE_OQ);
    if (hit != 0) return i + static_cast<std::size_t>(__builtin_ctz(hit));
  }
  for (; i < n; ++i)
    if (scores[i] >= least) return i;
  return n;
}

// Eight statements to an instruction: a lane of all ones for each set bit
// of a byte picks the statements the value goes to.
struct alignas(32) ByteLanes {
  std::int32_t lane[8];
};
constexpr std::array<ByteLanes, 256> kByteLanes = [] {
  std::array<ByteLanes, 256> lanes{};
  for (std::size_t b = 0; b < 256; ++b)
    for (std::size_t l = 0; l < 8; ++l) lanes[b].lane[l] = (b >> l & 1) != 0 ? -1 : 0;
  return lanes;
}();

__attribute__((target("avx2"))) void AddDense256(const std::uint64_t* bits, std::size_t w0, std::size_t w1,
                                                 std::uint64_t* touched, std::int32_t* column, std::int32_t value) {
  const __m256i v = _mm256_set1_epi32(value);
  for (std::size_t w = w0; w < w1; ++w) {
    const std::uint64_t word = bits[w];
    if (word == 0) continue;
    if (touched) touched[w] |= word;
    for (std::size_t e = 0; e < 8; ++e) {
      const __m256i lanes =
          _mm256_load_si256(reinterpret_cast<const __m256i*>(kByteLanes[word >> (8 * e) & 0xFF].lane));
      auto* const at = reinterpret_cast<__m256i*>(column + w * 64 + 8 * e);
      _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), _mm256_and_si256(v, lanes)));
    }
  }
}

// `N` lists at once, their values in registers: each eight statements'
// sums are read and written once for all of them.
template <std::size_t N>
__attribute__((target("avx2"))) inline void AddDenseGroup256(const std::uint64_t* const* bits,
                                                             const std::int32_t* values, std::size_t w0, std::size_t w1,
                                                             std::int32_t* column) {
  __m256i v[N];
  const std::uint8_t* bytes[N];
#pragma GCC unroll 8
  for (std::size_t l = 0; l < N; ++l) {
    v[l] = _mm256_set1_epi32(values[l]);
    bytes[l] = reinterpret_cast<const std::uint8_t*>(bits[l]);
  }
  for (std::size_t e = w0 * 8; e < w1 * 8; ++e) {
    __m256i add =
        _mm256_and_si256(v[0], _mm256_load_si256(reinterpret_cast<const __m256i*>(kByteLanes[bytes[0][e]].lane)));
#pragma GCC unroll 8
    for (std::size_t l = 1; l < N; ++l)
      add = _mm256_add_epi32(
          add,
          _mm256_and_si256(v[l], _mm256_load_si256(reinterpret_cast<const __m256i*>(kByteLanes[bytes[l][e]].lane))));
    auto* const at = reinterpret_cast<__m256i*>(column + e * 8);
    _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), add));
  }
}

// A bit word's bytes are its statements eight by eight, the lowest first
// (the processors these loops run on are little-endian).
__attribute__((target("avx2"))) void AddDenseWide256(const std::uint64_t* const* bits, const std::int32_t* values,
                                                     std::size_t lists, std::size_t w0, std::size_t w1,
                                                     std::int32_t* column) {
  std::size_t l = 0;
  for (; l + 8 <= lists; l += 8) AddDenseGroup256<8>(bits + l, values + l, w0, w1, column);
  if (l + 4 <= lists) {
    AddDenseGroup256<4>(bits + l, values + l, w0, w1, column);
    l += 4;
  }
  if (l + 2 <= lists) {
    AddDenseGroup256<2>(bits + l, values + l, w0, w1, column);
    l += 2;
  }
  if (l < lists) AddDenseGroup256<1>(bits + l, values + l, w0, w1, column);
}

// Lists added in narrow lanes: 32 statements to an instruction in 8-bit
// lanes, 16 in 16-bit ones, where the 32-bit sums take 8. The magnitudes of
// a group's values add up within the lane (below 128, or 2^15), so every
// part of a statement's sum the lanes hold is exact, and added to its
// 32-bit sum once for the group.
constexpr std::size_t kNarrowGroup = 16;
constexpr std::int64_t kByteLaneMost = 127, kShortLaneMost = 32767;

// at[0, 8) += part.
__attribute__((target("avx2"))) inline void AddEight256(std::int32_t* at, __m256i part) {
  auto* const to = reinterpret_cast<__m256i*>(at);
  _mm256_storeu_si256(to, _mm256_add_epi32(_mm256_loadu_si256(to), part));
}

// Statements of bit words [w, w + 2) (8-bit lanes) or [w, w + 1) (16-bit),
// four rows of lanes, every list of the group added in registers, then the
// rows widened and added to the column (more rows would not stay in
// registers).
template <bool kBytes>
__attribute__((target("avx2"))) inline void AddNarrowStep256(const std::uint64_t* const* bits, const __m256i* values,
                                                             std::size_t lists, std::size_t w, std::int32_t* column) {
  constexpr std::size_t kRows = 4;
  __m256i acc[kRows];
  for (__m256i& a : acc) a = _mm256_setzero_si256();
  // 8-bit lanes: each byte of a row's four bytes spread over eight lanes,
  // and a lane's own bit picked; 16-bit: a row's two bytes over 16 lanes.
  const __m256i spread =
      _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i pickByte = _mm256_set1_epi64x(static_cast<std::int64_t>(0x8040201008040201ULL));
  const __m256i pickShort = _mm256_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384,
                                              static_cast<std::int16_t>(-32768));
  for (std::size_t l = 0; l < lists; ++l) {
    const auto* const row = reinterpret_cast<const std::uint8_t*>(bits[l] + w);
    const __m256i v = values[l];
#pragma GCC unroll 4
    for (std::size_t j = 0; j < kRows; ++j) {
      if constexpr (kBytes) {
        std::uint32_t b;
        __builtin_memcpy(&b, row + 4 * j, sizeof b);
        const __m256i lanes = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(b)), spread);
        const __m256i in = _mm256_cmpeq_epi8(_mm256_and_si256(lanes, pickByte), pickByte);
        acc[j] = _mm256_add_epi8(acc[j], _mm256_and_si256(in, v));
      } else {
        std::uint16_t b;
        __builtin_memcpy(&b, row + 2 * j, sizeof b);
        const __m256i lanes = _mm256_set1_epi16(static_cast<std::int16_t>(b));
        const __m256i in = _mm256_cmpeq_epi16(_mm256_and_si256(lanes, pickShort), pickShort);
        acc[j] = _mm256_add_epi16(acc[j], _mm256_and_si256(in, v));
      }
    }
  }

  std::int32_t* const at = column + w * 64;
  for (std::size_t j = 0; j < kRows; ++j) {
    const __m128i low = _mm256_castsi256_si128(acc[j]), high = _mm256_extracti128_si256(acc[j], 1);
    if constexpr (kBytes) {
      AddEight256(at + 32 * j, _mm256_cvtepi8_epi32(low));
      AddEight256(at + 32 * j + 8, _mm256_cvtepi8_epi32(_mm_srli_si128(low, 8)));
      AddEight256(at + 32 * j + 16, _mm256_cvtepi8_epi32(high));
      AddEight256(at + 32 * j + 24, _mm256_cvtepi8_epi32(_mm_srli_si128(high, 8)));
    } else {
      AddEight256(at + 16 * j, _mm256_cvtepi16_epi32(low));
      AddEight256(at + 16 * j + 8, _mm256_cvtepi16_epi32(high));
    }
  }
}

// A group of at most kNarrowGroup lists whose values fit the lanes; the
// words left after the last whole step go through the 32-bit loop.
template <bool kBytes>
__attribute__((target("avx2"))) void AddNarrowGroup256(const std::uint64_t* const* bits, const std::int32_t* values,
                                                       std::size_t lists, std::size_t w0, std::size_t w1,
                                                       std::int32_t* column) {
  __m256i v[kNarrowGroup];
  for (std::size_t l = 0; l < lists; ++l)
    v[l] = kBytes ? _mm256_set1_epi8(static_cast<char>(values[l]))
                  : _mm256_set1_epi16(static_cast<std::int16_t>(values[l]));
  constexpr std::size_t kStepWords = kBytes ? 2 : 1;
  std::size_t w = w0;
  for (; w + kStepWords <= w1; w += kStepWords) AddNarrowStep256<kBytes>(bits, v, lists, w, column);
  if (w < w1) AddDenseWide256(bits, values, lists, w, w1, column);
}

// The lists by the magnitudes of their values, smallest first, in groups
// whose magnitudes add up within 8-bit lanes while such a group holds a
// few lists, then within 16-bit ones; a value beyond those goes alone
// through the 32-bit loop. The sums are whole numbers: the order in which
// the lists are added does not change them.
__attribute__((target("avx2"))) void AddDenseMany256(const std::uint64_t* const* bits, const std::int32_t* values,
                                                     std::size_t lists, std::size_t w0, std::size_t w1,
                                                     std::int32_t* column) {
  constexpr std::size_t kAtOnce = 64;
  // Fewer lists than this in a group of 8-bit lanes gain too little over
  // 16-bit ones for what widening their sums costs.
  constexpr std::size_t kFewestBytes = 3;
  for (std::size_t from = 0; from < lists; from += kAtOnce) {
    const std::size_t n = std::min(kAtOnce, lists - from);
    std::array<std::uint8_t, kAtOnce> order{};
    std::array<std::int64_t, kAtOnce> size{};
    for (std::size_t i = 0; i < n; ++i) {
      order[i] = static_cast<std::uint8_t>(i);
      size[i] = std::abs(static_cast<std::int64_t>(values[from + i]));
    }
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n),
              [&size](std::uint8_t a, std::uint8_t b) { return size[a] < size[b]; });
    std::array<const std::uint64_t*, kNarrowGroup> groupBits{};
    std::array<std::int32_t, kNarrowGroup> groupValues{};
    bool bytes = true;
    for (std::size_t i = 0; i < n;) {
      const std::int64_t most = bytes ? kByteLaneMost : kShortLaneMost;
      std::size_t g = 0;
      std::int64_t total = 0;
      for (; i + g < n && g < kNarrowGroup && total + size[order[i + g]] <= most; ++g) total += size[order[i + g]];
      if (bytes && g < kFewestBytes) {
        bytes = false;
        continue;
      }
      if (g == 0) {
        AddDenseGroup256<1>(bits + from + order[i], values + from + order[i], w0, w1, column);
        ++i;
        continue;
      }
      for (std::size_t l = 0; l < g; ++l) {
        groupBits[l] = bits[from + order[i + l]];
        groupValues[l] = values[from + order[i + l]];
      }
      if (bytes)
        AddNarrowGroup256<true>(groupBits.data(), groupValues.data(), g, w0, w1, column);
      else
        AddNarrowGroup256<false>(groupBits.data(), groupValues.data(), g, w0, w1, column);
      i += g;
    }
  }
}

__attribute__((target("avx2"))) void AddBytes256(const std::uint8_t* row, std::size_t k0, std::size_t k1,
                                                 std::int32_t* column) {
  std::size_t k = k0;
  for (; k + 8 <= k1; k += 8) {
    const __m256i add = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + k)));
    auto* const at = reinterpret_cast<__m256i*>(column + k);
    _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), add));
  }
  for (; k < k1; ++k) column[k] += static_cast<std::int32_t>(row[k]);
}

__attribute__((target("avx2"))) void AddShorts256(const std::int16_t* row, std::size_t k0, std::size_t k1,
                                                  std::int32_t* column) {
  std::size_t k = k0;
  for (; k + 8 <= k1; k += 8) {
    const __m256i add = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k)));
    auto* const at = reinterpret_cast<__m256i*>(column + k);
    _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), add));
  }
  for (; k < k1; ++k) column[k] += static_cast<std::int32_t>(row[k]);
}

// By a mask of four statements: the 32-bit lanes that bring the doubles of
// its set bits to the front, and the places (0 to 3) of those statements.
struct alignas(32) PickDoubles {
  std::int32_t lane[8];
};
struct alignas(16) PickPlaces {
  std::int32_t place[4];
};
constexpr std::array<PickDoubles, 16> kPickDoubles = [] {
  std::array<PickDoubles, 16> picks{};
  for (std::size_t m = 0; m < 16; ++m)
    for (std::size_t i = 0, j = 0; i < 4; ++i)
      if (m >> i & 1) {
        picks[m].lane[2 * j] = static_cast<std::int32_t>(2 * i);
        picks[m].lane[2 * j + 1] = static_cast<std::int32_t>(2 * i + 1);
        ++j;
      }
  return picks;
}();
constexpr std::array<PickPlaces, 16> kPickPlaces = [] {
  std::array<PickPlaces, 16> picks{};
  for (std::size_t m = 0; m < 16; ++m)
    for (std::size_t i = 0, j = 0; i < 4; ++i)
      if (m >> i & 1) picks[m].place[j++] = static_cast<std::int32_t>(i);
  return picks;
}();

// The scores of four statements: base + other + min(cap, weightBase + weight).
__attribute__((target("avx2"))) inline __m256d Scores4(__m128i other, __m128i weight, __m256d base, __m256d weightBase,
                                                       __m256d cap) {
  const __m256d sum = _mm256_add_pd(base, _mm256_cvtepi32_pd(other));
  return _mm256_add_pd(sum, _mm256_min_pd(_mm256_add_pd(weightBase, _mm256_cvtepi32_pd(weight)), cap));
}

// Writes the statements `first` + 0..3 of `in` (a bit each) and their
// scores at toId[0] and toScore[0] on; returns how many.
__attribute__((target("avx2"))) inline std::size_t Keep4(int in, __m128i first, __m256d scores, std::uint32_t* toId,
                                                         double* toScore) {
  const auto picks = static_cast<std::size_t>(in);
  const __m128i places = _mm_load_si128(reinterpret_cast<const __m128i*>(kPickPlaces[picks].place));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(toId), _mm_add_epi32(first, places));
  const __m256i lanes = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPickDoubles[picks].lane));
  _mm256_storeu_pd(toScore, _mm256_castsi256_pd(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(scores), lanes)));
  return static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(in)));
}

// Judge256's statements eight at a time, [k0, k0 + 8 * eights): with
// kSkip, those whose known traits are skipped are passed over too. The
// terms are read into locals first: the stores into the lists could
// otherwise change them, as far as the compiler knows.
// With kWhole the terms are whole numbers, the minimum taken up to the
// next one, and the scores are added in 32-bit lanes, eight at once, then
// widened (exact: every step is, either way).
template <bool kSkip, bool kWhole>
__attribute__((target("avx2"))) std::size_t JudgeEights256(std::int32_t* other, std::int32_t* weight, std::size_t k0,
                                                           std::size_t eights, JudgeTerms& terms, std::uint32_t* toId,
                                                           double* toScore) {
  const __m256d base = _mm256_set1_pd(terms.base), weightBase = _mm256_set1_pd(terms.weightBase);
  const __m256d cap = _mm256_set1_pd(terms.cap), least = _mm256_set1_pd(terms.least);
  const __m256i skipped = _mm256_set1_epi32(terms.skipped), zero = _mm256_setzero_si256();
  const std::uint8_t* const checked = terms.checked;
  const __m128i four = _mm_set1_epi32(4);
  const __m256i wholeBase = _mm256_set1_epi32(static_cast<std::int32_t>(terms.base));
  const __m256i wholeWeightBase = _mm256_set1_epi32(static_cast<std::int32_t>(terms.weightBase));
  const __m256i wholeCap = _mm256_set1_epi32(static_cast<std::int32_t>(terms.cap));
  const __m256i belowLeast = _mm256_set1_epi32(static_cast<std::int32_t>(std::ceil(terms.least)) - 1);
  __m128i first = _mm_set1_epi32(static_cast<int>(k0));
  bool unknown = false;
  std::size_t m = 0;
  for (std::size_t k = k0, end = k0 + 8 * eights; k < end; k += 8) {
    auto* const o = reinterpret_cast<__m256i*>(other + k);
    auto* const w = reinterpret_cast<__m256i*>(weight + k);
    const __m256i sums = _mm256_loadu_si256(o), weights = _mm256_loadu_si256(w);
    _mm256_storeu_si256(o, zero);
    _mm256_storeu_si256(w, zero);
    __m256d low, high;
    int in;
    if constexpr (kWhole) {
      const __m256i scores = _mm256_add_epi32(_mm256_add_epi32(wholeBase, sums),
                                              _mm256_min_epi32(_mm256_add_epi32(wholeWeightBase, weights), wholeCap));
      in = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(scores, belowLeast)));
      low = _mm256_cvtepi32_pd(_mm256_castsi256_si128(scores));
      high = _mm256_cvtepi32_pd(_mm256_extracti128_si256(scores, 1));
    } else {
      low = Scores4(_mm256_castsi256_si128(sums), _mm256_castsi256_si128(weights), base, weightBase, cap);
      high = Scores4(_mm256_extracti128_si256(sums, 1), _mm256_extracti128_si256(weights, 1), base, weightBase, cap);
      in = _mm256_movemask_pd(_mm256_cmp_pd(least, low, _CMP_LE_OQ)) |
           _mm256_movemask_pd(_mm256_cmp_pd(least, high, _CMP_LE_OQ)) << 4;
    }
    if constexpr (kSkip) {
      const __m256i traits = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(checked + k)));
      const int kept =
          _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(traits, skipped), zero)));
      const int unset = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(traits, zero)));
      unknown = unknown || (unset & in) != 0;
      in &= kept;
    }
    m += Keep4(in & 0xF, first, low, toId + m, toScore + m);
    first = _mm_add_epi32(first, four);
    m += Keep4(in >> 4, first, high, toId + m, toScore + m);
    first = _mm_add_epi32(first, four);
  }
  terms.unknown = terms.unknown || unknown;
  return m;
}

// Eight statements at a time, as Judge512 does sixteen: their scores in two
// rows of four, added in the plain loop's order, and those that reach the
// minimum brought to the front of each row by a table of lanes.
__attribute__((target("avx2"))) std::size_t Judge256(std::int32_t* other, std::int32_t* weight, std::size_t k0,
                                                     std::size_t stop, JudgeTerms& terms, std::uint32_t* toId,
                                                     double* toScore) {
  const std::size_t eights = (stop - k0) / 8;
  std::size_t m = 0;
  if (WholeTerms(terms))
    m = terms.skipped != 0 ? JudgeEights256<true, true>(other, weight, k0, eights, terms, toId, toScore)
                           : JudgeEights256<false, true>(other, weight, k0, eights, terms, toId, toScore);
  else
    m = terms.skipped != 0 ? JudgeEights256<true, false>(other, weight, k0, eights, terms, toId, toScore)
                           : JudgeEights256<false, false>(other, weight, k0, eights, terms, toId, toScore);
  return JudgeRest(other, weight, k0 + 8 * eights, stop, terms, toId, toScore, m);
}

// scoreInPlace eight statements at a time, as JudgeEights256 adds whole
// terms; the scores of the statements that are no candidates become kNoScore.
// The first kCapped capped rows and kExact exact rows are added here, each
// row's pointer held in a register.
template <bool kSkip, std::size_t kCapped, std::size_t kExact>
__attribute__((target("avx2"))) std::size_t ScoreEights256(std::int32_t* other, std::int32_t* weight, std::size_t k0,
                                                           std::size_t eights, JudgeTerms& terms) {
  const std::uint8_t* capped[kCapped + 1];
  const std::int16_t* exact[kExact + 1];
  for (std::size_t r = 0; r < kCapped; ++r) capped[r] = terms.capped[r];
  for (std::size_t r = 0; r < kExact; ++r) exact[r] = terms.exact[r];
  const __m256i skipped = _mm256_set1_epi32(terms.skipped), zero = _mm256_setzero_si256();
  const std::uint8_t* const checked = terms.checked;
  const __m256i wholeBase = _mm256_set1_epi32(static_cast<std::int32_t>(terms.base));
  const __m256i wholeWeightBase = _mm256_set1_epi32(static_cast<std::int32_t>(terms.weightBase));
  const __m256i wholeCap = _mm256_set1_epi32(static_cast<std::int32_t>(terms.cap));
  const __m256i belowLeast = _mm256_set1_epi32(static_cast<std::int32_t>(std::ceil(terms.least)) - 1);
  const __m256i none = _mm256_set1_epi32(kNoScore);
  __m256i unknown = zero, reached = zero;
  for (std::size_t k = k0, end = k0 + 8 * eights; k < end; k += 8) {
    auto* const o = reinterpret_cast<__m256i*>(other + k);
    auto* const w = reinterpret_cast<__m256i*>(weight + k);
    __m256i sums = _mm256_loadu_si256(o), weights = _mm256_loadu_si256(w);
#pragma GCC unroll 2
    for (std::size_t r = 0; r < kCapped; ++r)
      weights = _mm256_add_epi32(
          weights, _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(capped[r] + k))));
#pragma GCC unroll 2
    for (std::size_t r = 0; r < kExact; ++r)
      sums = _mm256_add_epi32(sums,
                              _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(exact[r] + k))));
    const __m256i scores = _mm256_add_epi32(_mm256_add_epi32(wholeBase, sums),
                                            _mm256_min_epi32(_mm256_add_epi32(wholeWeightBase, weights), wholeCap));
    _mm256_storeu_si256(w, zero);
    __m256i in = _mm256_cmpgt_epi32(scores, belowLeast);
    if constexpr (kSkip) {
      const __m256i traits = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(checked + k)));
      unknown = _mm256_or_si256(unknown, _mm256_and_si256(in, _mm256_cmpeq_epi32(traits, zero)));
      in = _mm256_and_si256(in, _mm256_cmpeq_epi32(_mm256_and_si256(traits, skipped), zero));
    }
    reached = _mm256_sub_epi32(reached, in);  // all ones is -1
    _mm256_storeu_si256(o, _mm256_blendv_epi8(none, scores, in));
  }
  terms.unknown = terms.unknown || !_mm256_testz_si256(unknown, unknown);
  alignas(32) std::int32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), reached);
  std::size_t count = 0;
  for (const std::int32_t lane : lanes) count += static_cast<std::uint32_t>(lane);
  return count;
}

// The capped rows [from, cappedRows) added to `weight` and the exact rows
// [from, exactRows) to `other` over [k0, stop), in one pass over the sums,
// 32 statements at a time. Each statement's capped rows are added up in a
// byte that stops at 255: every row's sum is at most the cap, and no
// weight term is below 0, so a weight of 255 or more is capped like the
// exact one.
__attribute__((target("avx2"))) void AddRowsTogether256(const JudgeTerms& terms, std::size_t from, std::size_t k0,
                                                        std::size_t stop, std::int32_t* other, std::int32_t* weight) {
  const std::size_t capped = terms.cappedRows > from ? terms.cappedRows - from : 0;
  const std::size_t exact = terms.exactRows > from ? terms.exactRows - from : 0;
  if (capped == 0 && exact == 0) return;
  const std::uint8_t* const* const cappedRows = terms.capped + from;
  const std::int16_t* const* const exactRows = terms.exact + from;
  std::size_t k = k0;
  for (; k + 32 <= stop; k += 32) {
    if (capped != 0) {
      __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cappedRows[0] + k));
      for (std::size_t r = 1; r < capped; ++r)
        bytes = _mm256_adds_epu8(bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cappedRows[r] + k)));
      const __m128i low = _mm256_castsi256_si128(bytes), high = _mm256_extracti128_si256(bytes, 1);
      auto* const at = reinterpret_cast<__m256i*>(weight + k);
      _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), _mm256_cvtepu8_epi32(low)));
      _mm256_storeu_si256(at + 1,
                          _mm256_add_epi32(_mm256_loadu_si256(at + 1), _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8))));
      _mm256_storeu_si256(at + 2, _mm256_add_epi32(_mm256_loadu_si256(at + 2), _mm256_cvtepu8_epi32(high)));
      _mm256_storeu_si256(at + 3,
                          _mm256_add_epi32(_mm256_loadu_si256(at + 3), _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8))));
    }
    if (exact != 0) {
      __m256i s0 = _mm256_setzero_si256(), s1 = s0, s2 = s0, s3 = s0;
      for (std::size_t r = 0; r < exact; ++r) {
        const auto* const row = reinterpret_cast<const __m128i*>(exactRows[r] + k);
        s0 = _mm256_add_epi32(s0, _mm256_cvtepi16_epi32(_mm_loadu_si128(row)));
        s1 = _mm256_add_epi32(s1, _mm256_cvtepi16_epi32(_mm_loadu_si128(row + 1)));
        s2 = _mm256_add_epi32(s2, _mm256_cvtepi16_epi32(_mm_loadu_si128(row + 2)));
        s3 = _mm256_add_epi32(s3, _mm256_cvtepi16_epi32(_mm_loadu_si128(row + 3)));
      }
      auto* const at = reinterpret_cast<__m256i*>(other + k);
      _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), s0));
      _mm256_storeu_si256(at + 1, _mm256_add_epi32(_mm256_loadu_si256(at + 1), s1));
      _mm256_storeu_si256(at + 2, _mm256_add_epi32(_mm256_loadu_si256(at + 2), s2));
      _mm256_storeu_si256(at + 3, _mm256_add_epi32(_mm256_loadu_si256(at + 3), s3));
    }
  }
  for (std::size_t r = 0; r < capped; ++r) AddBytes256(cappedRows[r], k, stop, weight);
  for (std::size_t r = 0; r < exact; ++r) AddShorts256(exactRows[r], k, stop, other);
}

__attribute__((target("avx2"))) std::size_t ScoreInPlace256(std::int32_t* other, std::int32_t* weight, std::size_t k0,
                                                            std::size_t stop, JudgeTerms& terms) {
  // Up to two rows of each kind go with the scores; any more are added to
  // the sums first, together when their sums may stop at 255.
  constexpr std::size_t kFused = 2;
  const std::size_t cappedHere = std::min(terms.cappedRows, kFused), exactHere = std::min(terms.exactRows, kFused);
  if (terms.cap <= 255 && terms.weightBase >= 0) {
    AddRowsTogether256(terms, kFused, k0, stop, other, weight);
  } else {
    for (std::size_t r = kFused; r < terms.cappedRows; ++r) AddBytes256(terms.capped[r], k0, stop, weight);
    for (std::size_t r = kFused; r < terms.exactRows; ++r) AddShorts256(terms.exact[r], k0, stop, other);
  }
  using Eights = std::size_t (*)(std::int32_t*, std::int32_t*, std::size_t, std::size_t, JudgeTerms&);
  constexpr Eights kEights[2][kFused + 1][kFused + 1] = {
      {{ScoreEights256<false, 0, 0>, ScoreEights256<false, 0, 1>, ScoreEights256<false, 0, 2>},
       {ScoreEights256<false, 1, 0>, ScoreEights256<false, 1, 1>, ScoreEights256<false, 1, 2>},
       {ScoreEights256<false, 2, 0>, ScoreEights256<false, 2, 1>, ScoreEights256<false, 2, 2>}},
      {{ScoreEights256<true, 0, 0>, ScoreEights256<true, 0, 1>, ScoreEights256<true, 0, 2>},
       {ScoreEights256<true, 1, 0>, ScoreEights256<true, 1, 1>, ScoreEights256<true, 1, 2>},
       {ScoreEights256<true, 2, 0>, ScoreEights256<true, 2, 1>, ScoreEights256<true, 2, 2>}}};
  const std::size_t eights = (stop - k0) / 8;
  std::size_t reached = kEights[terms.skipped != 0 ? 1 : 0][cappedHere][exactHere](other, weight, k0, eights, terms);
  for (std::size_t k = k0 + 8 * eights; k < stop; ++k) {
    std::int32_t sum = other[k], weights = weight[k];
    for (std::size_t r = 0; r < cappedHere; ++r) weights += terms.capped[r][k];
    for (std::size_t r = 0; r < exactHere; ++r) sum += terms.exact[r][k];
    const double s =
        terms.base + static_cast<double>(sum) + std::min(terms.cap, terms.weightBase + static_cast<double>(weights));
    weight[k] = 0;
    bool in = terms.least <= s;
    if (in && terms.skipped != 0) {
      terms.unknown = terms.unknown || terms.checked[k] == 0;
      in = (terms.checked[k] & terms.skipped) == 0;
    }
    other[k] = in ? static_cast<std::int32_t>(s) : kNoScore;
    reached += in ? 1 : 0;
  }
  return reached;
}

// Eight scores at a time: most are below `above`, and the eight are
// written only when one is not. With Clear the scores read are set to 0 in
// the same pass, rather than in one more over the whole range.
template <bool Clear>
__attribute__((target("avx2"))) std::size_t GatherAboveAs256(std::int32_t* scores, std::size_t k0, std::size_t stop,
                                                             std::int32_t above, std::uint32_t* toId, double* toScore) {
  const __m256i bar = _mm256_set1_epi32(above);
  std::size_t m = 0, k = k0;
  for (; k + 8 <= stop; k += 8) {
    auto* const at = reinterpret_cast<__m256i*>(scores + k);
    const __m256i eight = _mm256_loadu_si256(at);
    if constexpr (Clear) _mm256_storeu_si256(at, _mm256_setzero_si256());
    const int in = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(eight, bar)));
    if (in == 0) continue;
    const __m128i first = _mm_set1_epi32(static_cast<int>(k));
    m += Keep4(in & 0xF, first, _mm256_cvtepi32_pd(_mm256_castsi256_si128(eight)), toId + m, toScore + m);
    m += Keep4(in >> 4, _mm_add_epi32(first, _mm_set1_epi32(4)), _mm256_cvtepi32_pd(_mm256_extracti128_si256(eight, 1)),
               toId + m, toScore + m);
  }
  for (; k < stop; ++k) {
    const std::int32_t score = scores[k];
    if constexpr (Clear) scores[k] = 0;
    if (!(score > above)) continue;
    toId[m] = static_cast<std::uint32_t>(k);
    toScore[m++] = score;
  }
  return m;
}

__attribute__((target("avx2"))) std::size_t GatherAbove256(std::int32_t* scores, std::size_t k0, std::size_t stop,
                                                           std::int32_t above, std::uint32_t* toId, double* toScore,
                                                           bool clear) {
  return clear ? GatherAboveAs256<true>(scores, k0, stop, above, toId, toScore)
               : GatherAboveAs256<false>(scores, k0, stop, above, toId, toScore);
}

// The 32 statements of bits 32 * half on of a bit word, a byte each: all
// ones where the bit is set.
__attribute__((target("avx2"))) inline __m256i ByteMask32(std::uint32_t bits) {
  const __m256i spread = _mm256_shuffle_epi8(
      _mm256_set1_epi32(static_cast<int>(bits)),
      _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  const __m256i pick = _mm256_set1_epi64x(static_cast<std::int64_t>(0x8040201008040201ULL));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, pick), pick);
}

__attribute__((target("avx2"))) void AddCappedBits256(const std::uint64_t* bits, std::size_t words,
                                                      std::uint8_t* capped, std::uint8_t weight, std::uint8_t cap) {
  const __m256i w = _mm256_set1_epi8(static_cast<char>(std::min(weight, cap))),
                most = _mm256_set1_epi8(static_cast<char>(cap));
  for (std::size_t i = 0; i < words; ++i) {
    const std::uint64_t word = bits[i];
    if (word == 0) continue;
    for (std::size_t half = 0; half < 2; ++half) {
      auto* const at = reinterpret_cast<__m256i*>(capped + i * 64 + 32 * half);
      const __m256i add = _mm256_and_si256(ByteMask32(static_cast<std::uint32_t>(word >> (32 * half))), w);
      _mm256_storeu_si256(at, _mm256_min_epu8(_mm256_adds_epu8(_mm256_loadu_si256(at), add), most));
    }
  }
}

__attribute__((target("avx2"))) void AddExactBits256(const std::uint64_t* bits, std::size_t words, std::int16_t* exact,
                                                     std::int16_t weight) {
  const __m256i w = _mm256_set1_epi16(weight);
  const __m256i pick = _mm256_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384,
                                         static_cast<std::int16_t>(-32768));
  for (std::size_t i = 0; i < words; ++i) {
    const std::uint64_t word = bits[i];
    if (word == 0) continue;
    for (std::size_t q = 0; q < 4; ++q) {
      auto* const at = reinterpret_cast<__m256i*>(exact + i * 64 + 16 * q);
      const __m256i lanes = _mm256_set1_epi16(static_cast<std::int16_t>(word >> (16 * q)));
      const __m256i add = _mm256_and_si256(_mm256_cmpeq_epi16(_mm256_and_si256(lanes, pick), pick), w);
      _mm256_storeu_si256(at, _mm256_add_epi16(_mm256_loadu_si256(at), add));
    }
  }
}

__attribute__((target("avx2"))) std::size_t NextReaching256(const double* scores, std::size_t from, std::size_t n,
                                                            double least) {
  const __m256d bar = _mm256_set1_pd(least);
  std::size_t i = from;
  for (; i + 4 <= n; i += 4) {
    const int hit = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(scores + i), bar, _CMP_GE_OQ));
    if (hit != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hit)));
  }
  for (; i < n; ++i)
    if (scores[i] >= least) return i;
  return n;
}

#endif

}  // namespace

double NthHighest(std::span<const double> values, std::size_t rank, std::vector<double>& spare) {
  // Values over a wider span than this are selected by comparison.
  constexpr std::size_t kCounted = 2048;
  double low = values[0], high = values[0];
  for (const double v : values) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (high - low < static_cast<double>(kCounted)) {
    std::array<std::uint32_t, kCounted> counts;
    const auto span = static_cast<std::size_t>(high - low);
    std::fill_n(counts.begin(), span + 1, 0u);
    bool whole = true;
    for (const double v : values) {
      const double above = v - low;
      if (!(above <= high - low)) {  // not a number
        whole = false;
        break;
      }
      const auto at = static_cast<std::size_t>(above);
      whole &= static_cast<double>(at) == above;
      ++counts[at];
    }
    if (whole) {
      std::size_t seen = 0;
      for (std::size_t at = span;; --at) {
        seen += counts[at];
        if (seen > rank) return low + static_cast<double>(at);
      }
    }
  }
  spare.assign(values.begin(), values.end());
  std::nth_element(spare.begin(), spare.begin() + static_cast<std::ptrdiff_t>(rank), spare.end(), std::greater<>());
  return spare[rank];
}

bool WholeTerms(const JudgeTerms& terms) {
  constexpr double kMost = 0x1p30;
  for (const double v : {terms.base, terms.weightBase, terms.cap})
    if (!(std::abs(v) < kMost) || v != std::trunc(v)) return false;
  return std::abs(terms.least) < kMost;
}

std::vector<WideSums> EveryWideSums() {
  std::vector<WideSums> every;
#if defined(VEXA_WIDE_SUMS)
  if (__builtin_cpu_supports("avx512f"))
    every.push_back({AddDense512, AddBytes512, AddShorts512, Judge512,
                     __builtin_cpu_supports("avx2") ? ScoreInPlace256 : nullptr,
                     __builtin_cpu_supports("avx2") ? GatherAbove256 : nullptr,
                     __builtin_cpu_supports("avx2") ? AddCappedBits256 : nullptr,
                     __builtin_cpu_supports("avx2") ? AddExactBits256 : nullptr, NextReaching512,
                     __builtin_cpu_supports("avx2") ? AddDenseMany256 : nullptr});
  if (__builtin_cpu_supports("avx2"))
    every.push_back({AddDense256, AddBytes256, AddShorts256, Judge256, ScoreInPlace256, GatherAbove256,
                     AddCappedBits256, AddExactBits256, NextReaching256, AddDenseMany256});
#endif
  return every;
}

const WideSums& Wide() {
  static const WideSums wide = [] {
    const std::vector<WideSums> every = EveryWideSums();
    return every.empty() ? WideSums{} : every.front();
  }();
  return wide;
}

}  // namespace zuq::search_parts
