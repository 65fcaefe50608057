#include "core/wide_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

using zuq::search_parts::EveryWideSums;
using zuq::search_parts::JudgeTerms;
using zuq::search_parts::WideSums;

// Lengths that end inside, on and past the wide loops' steps of 4, 8 and 16.
constexpr std::size_t kLengths[] = {0, 1, 7, 8, 15, 16, 17, 31, 64, 129, 1007};

// Runs `check` on each set of loops this processor can run (none on another
// kind of processor).
void ForEachWide(const std::function<void(const WideSums&)>& check) {
  const std::vector<WideSums> every = EveryWideSums();
  for (std::size_t i = 0; i < every.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "loops " << i);
    check(every[i]);
  }
}

TEST(WideSums, AddAsThePlainLoopsDo) {
  ForEachWide([](const WideSums& wide) {
    std::mt19937 rng(7);
    for (const std::size_t n : kLengths) {
      SCOPED_TRACE(n);
      const std::size_t words = n / 64;
      std::vector<std::uint64_t> bits(words + 1);
      for (auto& b : bits) b = rng() & rng() ? (std::uint64_t{rng()} << 32 | rng()) : 0;
      std::vector<std::uint8_t> bytes(n);
      std::vector<std::int16_t> shorts(n);
      for (std::size_t k = 0; k < n; ++k) {
        bytes[k] = static_cast<std::uint8_t>(rng() % 101);
        shorts[k] = static_cast<std::int16_t>(static_cast<int>(rng() % 2001) - 1000);
      }
      std::vector<std::int32_t> sums(n, 3), plain(n, 3);
      std::vector<std::uint64_t> touched(words + 1, 0);
      wide.addDense(bits.data(), 0, words, touched.data(), sums.data(), -5);
      for (std::size_t k = 0; k < words * 64; ++k)
        if (bits[k / 64] >> (k % 64) & 1) plain[k] += -5;
      for (std::size_t w = 0; w < words; ++w) EXPECT_EQ(touched[w], bits[w]);
      wide.addBytes(bytes.data(), 0, n, sums.data());
      wide.addShorts(shorts.data(), n / 3, n, sums.data());
      for (std::size_t k = 0; k < n; ++k) plain[k] += bytes[k] + (k >= n / 3 ? shorts[k] : 0);
      EXPECT_EQ(sums, plain);
    }
  });
}

// Lists added together, each with a value of its own, over a range of bit
// words that starts past the first: as many lists as fill the loops' groups
// and leave some over, with values small enough to share narrow lanes,
// values that fill them to the last one a lane holds, and values too large
// for them, of either sign, over ranges that end inside and on the loops'
// steps of words.
TEST(WideSums, AddManyListsAsThePlainLoopsDo) {
  ForEachWide([](const WideSums& wide) {
    if (!wide.addDenseMany) return;
    std::mt19937 rng(5);
    constexpr std::int32_t kSpread[] = {100, 3, 127, 32767, 70000};
    for (const std::size_t n :
         {std::size_t{0}, std::size_t{64}, std::size_t{129}, std::size_t{1007}, std::size_t{64 * 37 + 5}})
      for (const std::size_t lists : {1, 2, 3, 7, 8, 15, 17, 40, 70})
        for (const std::int32_t spread : kSpread) {
          SCOPED_TRACE(testing::Message() << n << " statements, " << lists << " lists, values up to " << spread);
          const std::size_t words = n / 64, w0 = words / 3;
          std::vector<std::vector<std::uint64_t>> bits(lists, std::vector<std::uint64_t>(words + 1));
          std::vector<const std::uint64_t*> at;
          std::vector<std::int32_t> values;
          for (auto& list : bits) {
            for (auto& b : list) b = std::uint64_t{rng()} << 32 | rng();
            at.push_back(list.data());
            // Now and then the most the kind allows, the sign either way.
            const std::int32_t size = rng() % 4 == 0 ? spread : static_cast<std::int32_t>(rng() % (spread + 1));
            values.push_back(rng() % 2 == 0 ? size : -size);
          }
          std::vector<std::int32_t> sums(n, 7), plain(n, 7);
          wide.addDenseMany(at.data(), values.data(), lists, w0, words, sums.data());
          for (std::size_t l = 0; l < lists; ++l)
            for (std::size_t k = w0 * 64; k < words * 64; ++k)
              if (bits[l][k / 64] >> (k % 64) & 1) plain[k] += values[l];
          EXPECT_EQ(sums, plain);
        }
  });
}

// Values whose magnitudes add up to the most a narrow lane holds, or one
// past it, for statements held by every list (their sums the largest) and
// by some: each sum as the plain loop has it.
TEST(WideSums, AddManyListsAtTheEdgesOfTheLanes) {
  const std::vector<std::vector<std::int32_t>> given = {
      {1, 63, 63},       {1, 63, 64},       {-1, -63, -64},       {2, 3, 5, 7, 11, 13, 17, 19, 50},
      {1, 16383, 16383}, {1, 16383, 16384}, {-1, -16383, -16384}, {32767, 32767, -32767},
      {32768, 1, 1}};
  ForEachWide([&](const WideSums& wide) {
    if (!wide.addDenseMany) return;
    std::mt19937 rng(3);
    for (const auto& values : given)
      for (const bool everyOne : {true, false}) {
        SCOPED_TRACE(testing::Message() << values.size() << " lists from " << values[0] << ", every one " << everyOne);
        constexpr std::size_t kWords = 9;
        std::vector<std::vector<std::uint64_t>> bits(values.size(), std::vector<std::uint64_t>(kWords));
        std::vector<const std::uint64_t*> at;
        for (auto& list : bits) {
          for (auto& b : list) b = everyOne ? ~std::uint64_t{0} : (std::uint64_t{rng()} << 32 | rng());
          at.push_back(list.data());
        }
        std::vector<std::int32_t> sums(kWords * 64, 0), plain(kWords * 64, 0);
        wide.addDenseMany(at.data(), values.data(), values.size(), 0, kWords, sums.data());
        for (std::size_t l = 0; l < values.size(); ++l)
          for (std::size_t k = 0; k < kWords * 64; ++k)
            if (bits[l][k / 64] >> (k % 64) & 1) plain[k] += values[l];
        EXPECT_EQ(sums, plain);
      }
  });
}

// The statements that reach the minimum and whose known traits are not
// skipped, with their scores, as JudgeWhole's plain loop and filter have
// them; statements of unknown traits (0) stay in. Whole terms with a
// minimum between two whole numbers, or at one, and terms that are not
// whole.
TEST(WideSums, JudgeAsThePlainLoopDoes) {
  struct Terms {
    double base, weightBase, cap, least;
  };
  const Terms given[] = {{2, 1, 100, 30.5}, {2, 1, 100, 31}, {-3, 0, 100, -0.5}, {2.5, 1, 100, 30.5}};
  ForEachWide([&](const WideSums& wide) {
    if (!wide.judge) return;
    std::mt19937 rng(11);
    for (const std::size_t n : kLengths)
      for (const std::uint8_t skipped : {0, 4})
        for (const Terms& t : given) {
          SCOPED_TRACE(testing::Message()
                       << n << " statements, skipped " << int{skipped} << ", base " << t.base << ", least " << t.least);
          std::vector<std::int32_t> other(n + 3), weight(n + 3);
          std::vector<std::uint8_t> checked(n + 3);
          for (std::size_t k = 0; k < n + 3; ++k) {
            other[k] = static_cast<std::int32_t>(rng() % 40) - 5;
            weight[k] = static_cast<std::int32_t>(rng() % 150);
            checked[k] = static_cast<std::uint8_t>(k % 29 == 5 ? 0 : 1 | (rng() % 3 == 0 ? 4 : 0));
          }
          const std::size_t k0 = 3, stop = n + 3;
          JudgeTerms terms{t.base, t.weightBase, t.cap, t.least, checked.data(), skipped};
          std::vector<std::uint32_t> ids(n, 0);
          std::vector<double> scores(n, 0);
          std::vector<std::int32_t> o = other, w = weight;
          const std::size_t m = wide.judge(o.data(), w.data(), k0, stop, terms, ids.data(), scores.data());

          std::vector<std::uint32_t> plainIds;
          std::vector<double> plainScores;
          bool unknown = false;
          for (std::size_t k = k0; k < stop; ++k) {
            const double score =
                t.base + static_cast<double>(other[k]) + std::min(t.cap, t.weightBase + static_cast<double>(weight[k]));
            if (!(t.least <= score)) continue;
            if (skipped != 0 && checked[k] == 0) unknown = true;
            if (skipped != 0 && (checked[k] & skipped) != 0) continue;
            plainIds.push_back(static_cast<std::uint32_t>(k));
            plainScores.push_back(score);
          }
          ASSERT_EQ(m, plainIds.size());
          EXPECT_EQ(std::vector<std::uint32_t>(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(m)), plainIds);
          EXPECT_EQ(std::vector<double>(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(m)), plainScores);
          EXPECT_EQ(terms.unknown, unknown);
          // The sums it read are cleared, the others left alone.
          for (std::size_t k = 0; k < n + 3; ++k) {
            EXPECT_EQ(o[k], k < k0 ? other[k] : 0) << k;
            EXPECT_EQ(w[k], k < k0 ? weight[k] : 0) << k;
          }
        }
  });
}

// The statements above each of some scores gathered from `scores` (a
// statement's score at its place) as the plain loop takes them, in order;
// a gathering that clears leaves the scores it read at 0 and the others
// as they were.
void ExpectGatheredAsPlain(const WideSums& wide, const std::vector<std::int32_t>& scores, std::size_t k0) {
  const std::size_t stop = scores.size(), n = stop - k0;
  for (const bool clear : {false, true})
    for (const std::int32_t above : {zuq::search_parts::kNoScore, 60, 120}) {
      std::vector<std::int32_t> read(scores);
      std::vector<std::uint32_t> ids(n, 0);
      std::vector<double> gathered(n, 0);
      const std::size_t m = wide.gatherAbove(read.data(), k0, stop, above, ids.data(), gathered.data(), clear);
      std::vector<std::uint32_t> plainIds;
      std::vector<double> plainScores;
      for (std::size_t k = k0; k < stop; ++k)
        if (scores[k] > above) {
          plainIds.push_back(static_cast<std::uint32_t>(k));
          plainScores.push_back(scores[k]);
        }
      ASSERT_EQ(m, plainIds.size()) << "above " << above << " clear " << clear;
      ids.resize(m);
      gathered.resize(m);
      EXPECT_EQ(ids, plainIds);
      EXPECT_EQ(gathered, plainScores);
      for (std::size_t k = 0; k < stop; ++k) EXPECT_EQ(read[k], clear && k >= k0 ? 0 : scores[k]) << k;
    }
}

// The scores left in place of the sums, with or without rows' sums added:
// those of the statements that reach the minimum and are not skipped
// (unknown traits, 0, stay in), kNoScore for the others, the weights
// cleared; then the statements above a score gathered from them.
TEST(WideSums, ScoreInPlaceAndGatherAsThePlainLoopsDo) {
  using zuq::search_parts::kNoScore;
  struct Terms {
    double base, weightBase, cap, least;
  };
  const Terms given[] = {{2, 1, 100, 30.5}, {2, 1, 100, 31}, {-3, 0, 100, -0.5}};
  // Capped and exact rows: none, as many of each as the loops hold in
  // registers, more of either kind, and so many that the capped rows' sums
  // pass what a byte holds.
  const std::pair<std::size_t, std::size_t> kRowCounts[] = {{0, 0}, {2, 2}, {1, 3}, {4, 2}, {6, 5}, {30, 12}};
  ForEachWide([&](const WideSums& wide) {
    if (!wide.scoreInPlace) return;
    std::mt19937 rng(13);
    for (const std::size_t n : kLengths)
      for (const std::uint8_t skipped : {0, 4})
        for (const Terms& t : given)
          for (const auto& [rows, exactCount] : kRowCounts) {
            SCOPED_TRACE(testing::Message() << n << " statements, skipped " << int{skipped} << ", base " << t.base
                                            << ", least " << t.least << ", rows " << rows << " and " << exactCount);
            const std::size_t k0 = 3, stop = n + 3;
            std::vector<std::int32_t> other(stop), weight(stop);
            std::vector<std::uint8_t> checked(stop);
            std::vector<std::vector<std::uint8_t>> capped(rows, std::vector<std::uint8_t>(stop));
            std::vector<std::vector<std::int16_t>> exact(exactCount, std::vector<std::int16_t>(stop));
            std::vector<const std::uint8_t*> cappedRows;
            std::vector<const std::int16_t*> exactRows;
            for (std::size_t r = 0; r < rows; ++r) {
              for (auto& v : capped[r]) v = static_cast<std::uint8_t>(rng() % 101);
              cappedRows.push_back(capped[r].data());
            }
            for (std::size_t r = 0; r < exactCount; ++r) {
              for (auto& v : exact[r]) v = static_cast<std::int16_t>(static_cast<int>(rng() % 61) - 30);
              exactRows.push_back(exact[r].data());
            }
            std::vector<std::int32_t> plain(stop);
            std::size_t plainReached = 0;
            bool unknown = false;
            for (std::size_t k = 0; k < stop; ++k) {
              other[k] = static_cast<std::int32_t>(rng() % 40) - 5;
              weight[k] = static_cast<std::int32_t>(rng() % 150);
              checked[k] = static_cast<std::uint8_t>(k % 29 == 5 ? 0 : 1 | (rng() % 3 == 0 ? 4 : 0));
              double sum = other[k], weights = weight[k];
              for (std::size_t r = 0; r < rows; ++r) weights += capped[r][k];
              for (std::size_t r = 0; r < exactCount; ++r) sum += exact[r][k];
              const double score = t.base + sum + std::min(t.cap, t.weightBase + weights);
              bool in = t.least <= score;
              if (in && skipped != 0) {
                unknown = unknown || (k >= k0 && checked[k] == 0);
                in = (checked[k] & skipped) == 0;
              }
              plain[k] = k < k0 ? other[k] : in ? static_cast<std::int32_t>(score) : kNoScore;
              plainReached += k >= k0 && in ? 1 : 0;
            }
            JudgeTerms terms{t.base, t.weightBase, t.cap, t.least, checked.data(), skipped};
            terms.capped = cappedRows.data();
            terms.cappedRows = rows;
            terms.exact = exactRows.data();
            terms.exactRows = exactCount;
            ASSERT_TRUE(zuq::search_parts::WholeTerms(terms));
            std::vector<std::int32_t> o = other, w = weight;
            EXPECT_EQ(wide.scoreInPlace(o.data(), w.data(), k0, stop, terms), plainReached);
            EXPECT_EQ(terms.unknown, unknown);
            EXPECT_EQ(o, plain);
            for (std::size_t k = 0; k < stop; ++k) EXPECT_EQ(w[k], k < k0 ? weight[k] : 0) << k;
            ExpectGatheredAsPlain(wide, o, k0);
          }
  });
}

// A long row's sums over a dense cell's bit words: capped ones that stop at
// the cap however large the weight, and exact 16-bit ones that wrap.
TEST(WideSums, AddRowCellsAsThePlainLoopsDo) {
  ForEachWide([](const WideSums& wide) {
    if (!wide.addCappedBits) return;
    std::mt19937 rng(17);
    for (const std::size_t words : {0, 1, 3, 17})
      for (const int weight : {0, 7, 99, 100, 250}) {
        SCOPED_TRACE(testing::Message() << words << " words, weight " << weight);
        std::vector<std::uint64_t> bits(words);
        for (auto& b : bits) b = std::uint64_t{rng()} << 32 | rng();
        std::vector<std::uint8_t> capped(words * 64);
        std::vector<std::int16_t> exact(words * 64);
        for (std::size_t k = 0; k < words * 64; ++k) {
          capped[k] = static_cast<std::uint8_t>(rng() % 101);
          exact[k] = static_cast<std::int16_t>(k % 5 == 0 ? 32767 - weight / 2 : static_cast<int>(rng() % 2001) - 1000);
        }
        std::vector<std::uint8_t> plainCapped = capped;
        std::vector<std::int16_t> plainExact = exact;
        for (std::size_t k = 0; k < words * 64; ++k)
          if (bits[k / 64] >> (k % 64) & 1) {
            plainCapped[k] = static_cast<std::uint8_t>(std::min(plainCapped[k] + weight, 100));
            plainExact[k] = static_cast<std::int16_t>(plainExact[k] + weight);
          }
        wide.addCappedBits(bits.data(), words, capped.data(), static_cast<std::uint8_t>(std::min(weight, 100)), 100);
        wide.addExactBits(bits.data(), words, exact.data(), static_cast<std::int16_t>(weight));
        EXPECT_EQ(capped, plainCapped);
        EXPECT_EQ(exact, plainExact);
      }
  });
}

TEST(WideSums, FindTheNextScoreThatReaches) {
  ForEachWide([](const WideSums& wide) {
    std::mt19937 rng(3);
    for (const std::size_t n : kLengths) {
      std::vector<double> scores(n);
      for (double& s : scores) s = rng() % 10 == 0 ? 50 : 20;
      for (std::size_t from = 0; from <= n; from += 1 + n / 7) {
        std::size_t plain = from;
        while (plain < n && !(scores[plain] >= 50)) ++plain;
        EXPECT_EQ(wide.nextReaching(scores.data(), from, n, 50), plain) << n << " from " << from;
      }
    }
  });
}

// Whole scores close together (counted by value) and others (selected by
// comparison), each taken at the highest, the lowest, a place inside a run
// of ties and the rest, against std::nth_element.
TEST(WideSums, NthHighestAsNthElement) {
  using zuq::search_parts::NthHighest;
  struct Drawn {
    const char* name;
    std::function<double(std::mt19937&)> draw;
  };
  const Drawn kinds[] = {
      {"few values, many ties", [](std::mt19937& rng) { return static_cast<double>(rng() % 6) * 10; }},
      {"below and above 0", [](std::mt19937& rng) { return static_cast<double>(rng() % 400) - 250; }},
      {"just within the counted span",
       [](std::mt19937& rng) { return rng() % 3 == 0 ? 2047.0 + 15 : 15.0 + static_cast<double>(rng() % 9); }},
      {"just past it",
       [](std::mt19937& rng) { return rng() % 3 == 0 ? 2048.0 + 15 : 15.0 + static_cast<double>(rng() % 9); }},
      {"far apart", [](std::mt19937& rng) { return static_cast<double>(rng() % 1000000) * 3; }},
      {"halves", [](std::mt19937& rng) { return static_cast<double>(rng() % 40) / 2; }},
  };
  std::mt19937 rng(11);
  std::vector<double> spare;
  for (const Drawn& kind : kinds)
    for (const std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{37}, std::size_t{1500}}) {
      std::vector<double> values(n);
      for (double& v : values) v = kind.draw(rng);
      const std::vector<double> given(values);
      for (const std::size_t rank : {std::size_t{0}, n / 3, n / 2, n - 1}) {
        std::vector<double> sorted(given);
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank), sorted.end(),
                         std::greater<>());
        EXPECT_EQ(NthHighest(values, rank, spare), sorted[rank]) << kind.name << ", " << n << " values, rank " << rank;
      }
    }
}

}  // namespace
