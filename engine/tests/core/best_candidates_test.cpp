#include "core/best_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using zuq::search_parts::RanksBefore;
using zuq::search_parts::ScoredStatement;
using zuq::search_parts::SortByRank;

// SortByRank counts a range's best into place when they come in memory
// order with whole scores close together, and sorts the others: either way
// the order is the sort's, ties in memory order.
TEST(BestCandidates, SortByRankGivesTheSortsOrder) {
  struct Case {
    const char* what;
    double low, span;  // scores low + [0, span)
    bool whole, inOrder;
  };
  const Case cases[] = {
      {"counted, many ties", 0, 4, true, true},   {"counted, below zero", -700, 900, true, true},
      {"too wide to count", 0, 5000, true, true}, {"not whole", 0, 8, false, true},
      {"not in memory order", 0, 8, true, false}, {"counted, one score", 42, 1, true, true},
  };
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    for (const std::size_t n : {0, 1, 17, 400, 1601}) {
      std::vector<ScoredStatement> statements;
      std::uint32_t id = 0;
      for (std::size_t i = 0; i < n; ++i) {
        double score = c.low + std::uniform_real_distribution<double>(0, c.span)(rng);
        if (c.whole) score = std::floor(score);
        id += 1 + rng() % 5;
        statements.emplace_back(score, id);
      }
      if (!c.inOrder) std::shuffle(statements.begin(), statements.end(), rng);
      std::vector<ScoredStatement> expected = statements;
      std::sort(expected.begin(), expected.end(), RanksBefore);
      SortByRank(statements);
      EXPECT_EQ(statements, expected) << c.what << ", " << n << " statements";
    }
  }
}

}  // namespace
