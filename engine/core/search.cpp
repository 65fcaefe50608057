// The statement search's turn: the passes of the turn's texts, the scorer
// built for the message, then the walk over the statements (search_walk.cpp).
#include "core/search.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <numeric>
#include <string>
#include <string_view>

#include "base/hooks.h"
#include "core/checks.h"
#include "core/related.h"
#include "core/search_scratch.h"
#include "core/search_walk.h"
#include "core/statement_traits.h"
#include "core/tokenizers.h"
#include "core/wordweights_pass.h"
#include "core/workerpool.h"

namespace zuq {
namespace {

using namespace search_parts;

// How long the pool's threads woken for a search look for its ranges.
constexpr auto kWakeAheadAtMost = std::chrono::milliseconds(2);

void ShowSearchError(const char* text) { vexa::ShowMessageBox(text, "Error", vexa::kMbOk); }

// Scores the learnt lines as a list of their own: scratch.learntList's ids
// and scores are then those that reach the minimum.
void ScoreLearntList(SearchScratch& scratch) {
  auto& learnt = scratch.learntList;
  learnt.Follow(g_memoryStatements);
  const std::size_t n = learnt.index.Size();
  const StatementScorer& scorer = scratch.scorer;
  if (scorer.Invertible()) {
    learnt.holders.Begin(learnt.index);
    learnt.rowSums.Begin(learnt.index.Version());
    scorer.ScoreHolders(learnt.holders, learnt.rowSums, n, n, g_minimumRelevance, TraitFilter{}, 0, learnt.sums,
                        learnt.ids, learnt.scores);
    StatementScorer::Join(learnt.sums, learnt.ids, learnt.scores);
    learnt.ToPlaces();
    return;
  }
  learnt.texts.clear();
  for (const Text* line : learnt.indexed) learnt.texts.push_back(*line);
  learnt.scores.resize(n);
  scorer.Prepare(learnt.tally);
  scorer.Score(learnt.tally, learnt.texts, learnt.scores);
  learnt.ids.clear();
  std::size_t kept = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (g_minimumRelevance <= learnt.scores[k]) {
      learnt.ids.push_back(static_cast<std::uint32_t>(k));
      learnt.scores[kept++] = learnt.scores[k];
    }
  learnt.scores.resize(kept);
  learnt.ToPlaces();
}

// The learnt lines that are candidates of this search: scored and judged as
// the list's statements are, in memory order.
void JudgeLearnt(SearchScratch& scratch, const SkipRules& rules) {
  scratch.learnt.clear();
  scratch.learntByRank.clear();
  if (g_memoryStatements.LearntInFront().empty() && g_memoryStatements.LearntAfter().empty()) return;
  ScoreLearntList(scratch);
  // An empty statement ends the walk before the lines after the list.
  const bool after = scratch.WalkEnd(g_memoryStatements.Version()) == g_memoryStatements.size();
  const auto& learnt = scratch.learntList;
  for (std::size_t i = 0; i < learnt.ids.size(); ++i) {
    const std::size_t k = learnt.ids[i];
    const Text& line = *learnt.lines[k];
    const bool inFront = k < learnt.inFront;
    if ((inFront || after) && !rules.Skips(line, TraitsOf(line)))
      scratch.learnt.push_back({line, learnt.scores[i], inFront});
  }
  scratch.learntByRank.resize(scratch.learnt.size());
  std::iota(scratch.learntByRank.begin(), scratch.learntByRank.end(), std::size_t{0});
  std::stable_sort(scratch.learntByRank.begin(), scratch.learntByRank.end(),
                   [&](std::size_t a, std::size_t b) { return scratch.learnt[a].score > scratch.learnt[b].score; });
}

// Takes the learnt candidates into the tables beside the list's
// `listCandidates`, whose RankedCandidates() best are ranked there: the
// tables then read as those of a search of a list that held the learnt
// lines where learning put them, in front of the list's statements or after
// them. While only the best of the list's candidates are ranked, a learnt
// line that would rank after all of those waits for RankEveryCandidate.
void TakeLearnt(SearchScratch& scratch, int listCandidates) {
  if (scratch.learnt.empty()) return;
  const int ranked = g_rankedCandidates;
  const bool partial = ranked < listCandidates;
  const int room = std::max(0, kMaxCandidates - listCandidates);
  const int taken = std::min(room, static_cast<int>(scratch.learnt.size()));
  // The ranks in order, as (score, list rank) or (score, -1 - its learnt line).
  auto& ranks = scratch.ranksBefore;
  ranks.clear();
  auto& place = scratch.learntPlace;
  place.assign(scratch.learnt.size(), -1);
  std::size_t j = 0;
  int a = 0, used = 0, inFront = 0;
  while (a < ranked || j < scratch.learntByRank.size()) {
    const std::size_t l = j < scratch.learntByRank.size() ? scratch.learntByRank[j] : 0;
    bool learntFirst = a == ranked;
    if (learntFirst && partial) break;
    if (!learntFirst && j < scratch.learntByRank.size()) {
      const double s = g_candidateScores[a];
      learntFirst = scratch.learnt[l].score > s || (scratch.learnt[l].score == s && scratch.learnt[l].inFront);
    }
    if (!learntFirst) {
      ranks.emplace_back(g_candidateScores[a], g_candidateOrder[a]);
      ++a;
      continue;
    }
    ++j;
    if (used == taken) continue;
    ++used;
    place[l] = 0;
    inFront += scratch.learnt[l].inFront;
    ranks.emplace_back(scratch.learnt[l].score, -1 - static_cast<int>(l));
  }
  // The places in memory order: the learnt lines in front, the list's
  // ranked candidates, the learnt lines after.
  if (inFront > 0)
    std::move_backward(g_candidates.begin(), g_candidates.begin() + ranked, g_candidates.begin() + ranked + inFront);
  int front = 0, after = inFront + ranked;
  for (std::size_t l = 0; l < scratch.learnt.size(); ++l) {
    if (place[l] < 0) continue;
    place[l] = scratch.learnt[l].inFront ? front++ : after++;
    g_candidates[static_cast<std::size_t>(place[l])] = scratch.learnt[l].text;
  }
  for (std::size_t r = 0; r < ranks.size(); ++r) {
    const int entry = ranks[r].second;
    g_candidateScores[r] = ranks[r].first;
    g_candidateOrder[r] = entry >= 0 ? entry + inFront : place[static_cast<std::size_t>(-1 - entry)];
  }
  g_rankedCandidates = static_cast<int>(ranks.size());
  g_recordCounter = listCandidates + taken;
}

}  // namespace

int RankedCandidates() { return g_rankedCandidates; }

void RankEveryCandidate() {
  ScratchLease lease;
  SearchScratch& scratch = *lease;
  if (!lease.Kept() || !scratch.leanPending || scratch.leanVersion != g_memoryStatements.Version()) return;
  scratch.leanPending = false;
  scratch.scorer.Complete(scratch.sums, scratch.reachedIds, scratch.reachedScores);
  ScoreSpan span;
  const int n = WriteCandidates(scratch, scratch.leanTexts, scratch.leanWalked, span);
  RankCandidates(scratch.rank, n, &span);
  g_rankedCandidates = n;
  TakeLearnt(scratch, n);
}

bool HasSelfReference(std::string_view text) { return KindsOf(text).self; }

bool IsSelfBeforeYou(std::string_view text) {
  const std::size_t you = text.find("you");
  std::size_t self = std::string_view::npos;
  for (std::string_view form : {"I", " me ", " me.", " me?", "my", "My"}) {
    const std::size_t at = text.find(form);
    if (at != std::string_view::npos) self = at;
  }
  return you != std::string_view::npos && self != std::string_view::npos && self < you;
}

void ClassifyInputPersons(std::string_view text) {
  g_inMentionsYou = Contains(text, "you");
  g_inMentionsSelf = false;
  for (std::string_view form : {" me ", "my", " me?", " me.", "I"})
    if (Contains(text, form)) g_inMentionsSelf = true;
}

void IndexMemoryStatements() { CurrentStatementIndex(); }

void IndexMemoryStatementsAhead() { IndexStatementsAhead(); }

void FindStatetment(const Text& message, int ranks) {
  ScratchLease lease;
  SearchScratch& scratch = *lease;
  scratch.leanPending = false;
  g_rankedCandidates = 0;

  ClassifyInputPersons(message);
  WorkerPool& pool = WorkerPool::Shared();
  struct Sleep {
    WorkerPool& pool;
    ~Sleep() { pool.Rest(); }
  } sleepAfter{pool};
  // The statements are scored in ranges shared out among the pool's
  // threads, after the passes and the look-ups of the turn's texts: the
  // threads are woken now, so that they are awake to share the look-ups
  // and the ranges when they come (a thread woken only then comes a good
  // part of a range's time late). Awake, they give their processors to any
  // other thread that wants one, until the ranges are scored or for a few
  // milliseconds at the most; once the search is done they sleep at once,
  // since no job of theirs follows soon.
  const std::size_t ranges = RangeTasks(g_memoryStatements.size(), pool);
  if (ranges > 1) pool.WakeAhead(ranges, kWakeAheadAtMost);
  // The three passes read the message and texts of their own, and each
  // writes tables of its own; kept tables make each take some tens of
  // microseconds a turn even at a large memory's texts. A thread just woken
  // comes some microseconds late, and then takes longer over a pass than
  // this thread (its processor and caches are cold): with the pool's
  // threads woken, the related words run on the first of them, beside the
  // word weights and the emotion chip here, which take longer together
  // than the related words take it with its lateness. A pass that fails is
  // reported once all have ended, in this order.
  std::array<bool, 3> failed{};
  auto pass = [&](std::size_t task) {
    try {
      if (task == 0 && g_wordWeightsEnabled) BuildWordWeightTables(message, scratch.weights);
      if (task == 1 && g_relatedEnabled) ExpandRelatedWords(message);
      if (task == 2 && g_emotionChipEnabled) BuildEmotionChipTables(message, scratch.chip);
    } catch (...) {
      failed[task] = true;
      vexa::LogWarning("zuqai.core",
                       "search pass " + std::to_string(task) + " skipped: " + vexa::CurrentExceptionText());
    }
  };
  if (ranges > 1) {
    pool.Run(2, [&](std::size_t task, int) {
      if (task == 1) return pass(1);
      pass(0);
      pass(2);
    });
  } else {
    for (std::size_t task = 0; task < failed.size(); ++task) pass(task);
  }
  if (failed[1]) ShowSearchError("Error #1 in FindStatetment Function. *Please* report!");
  if (failed[0]) ShowSearchError("Error #2 in FindStatetment Function. *Please* report!");
  if (failed[2]) ShowSearchError("Error #3 in FindStatetment Function. *Please* report!");
  TokenizeSentence(message, scratch.tokens);

  StatementScorer& scorer = scratch.scorer;
  scorer.Build(scratch.tokens, scratch.weights, scratch.chip);
  const SkipRules rules(message);
  const std::uint64_t version = g_memoryStatements.Version();
  StatementWalk(scratch, pool, rules, ranks, lease.Kept()).Run();
  // A stopped walk, or a list the host replaced meanwhile (its text holds
  // the learnt lines), takes none of them.
  scratch.learnt.clear();
  if (!g_forceReturn.load(std::memory_order_relaxed) && version == g_memoryStatements.Version())
    JudgeLearnt(scratch, rules);
  TakeLearnt(scratch, g_recordCounter);
}

}  // namespace zuq
