// The ranking of a search's candidates: g_candidateScores and
// g_candidateOrder put in order of score, highest first.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace zuq::search_parts {

// What ranking needs to know of a run of candidates' scores.
struct ScoreSpan {
  double low = 0, high = 0;
  bool whole = true;
  bool inOrder = true;  // each candidate still at its own place, none scoring -0
  bool any = false;

  // Takes in candidate k, of score v and order entry `order`.
  void Add(std::size_t k, double v, int order) {
    whole = whole && v == static_cast<double>(static_cast<long long>(v));
    inOrder = inOrder && order == static_cast<int>(k) && !(v == 0 && std::signbit(v));
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  }

  // Takes in the span of the candidates that follow.
  void Add(const ScoreSpan& after) {
    if (!after.any) return;
    whole = whole && after.whole;
    inOrder = inOrder && after.inOrder;
    low = any ? std::min(low, after.low) : after.low;
    high = any ? std::max(high, after.high) : after.high;
    any = true;
  }
};

// Storage the ranking keeps from one search to the next.
struct RankScratch {
  std::vector<std::pair<double, int>> ranking;
  std::vector<int> counts;
  std::vector<int> starts;
};

// Ranks candidates 0..n-1 by score, highest first; equal scores keep their
// order. Scores are sums of whole numbers as a rule: then a counting sort,
// shared out when the table is long, otherwise a stable sort.
// `known`, when given, is the span of all n candidates, taken in while they
// were recorded.
void RankCandidates(RankScratch& scratch, int n, const ScoreSpan* known = nullptr);

}  // namespace zuq::search_parts
