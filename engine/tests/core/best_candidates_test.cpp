#include "core/best_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using zuq::search_parts::BestOfLists;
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

// The ranges' lists, each in memory order and before the next, ranked
// together into the first `most` of them all: the sort's order over every
// statement, ties across lists in memory order, whether the scores are
// counted into place or sorted, and whether some lists are empty. Counted
// into place, the ranks also come in the memory order of their statements.
TEST(BestCandidates, BestOfListsTakesTheFirstOfAllTheLists) {
  struct Case {
    const char* what;
    std::size_t lists, perList, most;
    double low, span;  // scores low + [0, span)
    bool whole, someEmpty;
  };
  const Case cases[] = {
      {"no lists", 0, 0, 10, 0, 4, true, false},
      {"one list", 1, 50, 20, 0, 100, true, false},
      {"ties across lists", 12, 150, 400, 0, 3, true, false},
      {"below zero", 12, 150, 400, -700, 900, true, false},
      {"fewer than asked", 5, 7, 400, 0, 50, true, false},
      {"some lists empty", 9, 30, 100, 0, 20, true, true},
      {"one asked", 12, 30, 1, 0, 2, true, false},
      {"too wide to count", 12, 100, 400, 0, 5000, true, false},
      {"not whole", 12, 100, 400, 0, 8, false, false},
  };
  auto counted = [](const Case& c) { return c.whole && c.span < 1000; };
  std::mt19937 rng(3);
  for (const Case& c : cases) {
    std::vector<zuq::search_parts::StatementIds> ids(c.lists + 2);  // the two past `lists` are not read
    std::vector<zuq::search_parts::StatementScores> scores(c.lists + 2);
    std::vector<ScoredStatement> all;
    std::uint32_t id = 0;
    for (std::size_t l = 0; l < ids.size(); ++l) {
      const std::size_t n = c.someEmpty && l % 3 == 1 ? 0 : c.perList + rng() % 5;
      for (std::size_t i = 0; i < n; ++i) {
        double score = c.low + std::uniform_real_distribution<double>(0, c.span)(rng);
        if (c.whole) score = std::floor(score);
        id += 1 + rng() % 3;
        ids[l].push_back(id);
        scores[l].push_back(score);
        if (l < c.lists) all.emplace_back(score, id);
      }
    }
    std::sort(all.begin(), all.end(), RanksBefore);
    all.resize(std::min(all.size(), c.most));
    std::vector<ScoredStatement> best = {{1.0, 1}};  // what was there is replaced
    std::vector<std::uint32_t> inMemoryOrder = {7};
    BestOfLists(ids, scores, c.lists, c.most, best, &inMemoryOrder);
    EXPECT_EQ(best, all) << c.what;
    std::vector<std::uint32_t> expected;
    if (counted(c)) {
      std::vector<ScoredStatement> byStatement = all;
      std::sort(byStatement.begin(), byStatement.end(),
                [](const ScoredStatement& a, const ScoredStatement& b) { return a.second < b.second; });
      for (const ScoredStatement& s : byStatement)
        expected.push_back(static_cast<std::uint32_t>(std::find(all.begin(), all.end(), s) - all.begin()));
    }
    EXPECT_EQ(inMemoryOrder, expected) << c.what;
  }
}

}  // namespace
