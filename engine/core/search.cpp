// The statement search's turn: the passes of the turn's texts, the scorer
// built for the message, then the walk over the statements (search_walk.cpp).
#include "core/search.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "base/hooks.h"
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

}  // namespace

int RankedCandidates() { return g_rankedCandidates; }

void RankEveryCandidate() {
  ScratchLease lease;
  SearchScratch& scratch = *lease;
  if (!lease.Kept() || !scratch.leanPending || scratch.leanVersion != g_memoryStatements.Version()) return;
  scratch.leanPending = false;
  StatementScorer::Join(scratch.sums, scratch.reachedIds, scratch.reachedScores);
  ScoreSpan span;
  const int n = WriteCandidates(scratch, scratch.leanTexts, scratch.leanWalked, span);
  RankCandidates(scratch.rank, n, &span);
  g_rankedCandidates = n;
}

bool HasSelfReference(std::string_view text) {
  for (std::string_view form : {" me ", "My", "my", " me?", " me.", "I"})
    if (Contains(text, form)) return true;
  return false;
}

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

void FindStatetment(Text message, int ranks) {
  ScratchLease lease;
  SearchScratch& scratch = *lease;
  scratch.leanPending = false;
  g_rankedCandidates = 0;

  ClassifyInputPersons(message);
  WorkerPool& pool = WorkerPool::Shared();
  struct Sleep {
    WorkerPool& pool;
    ~Sleep() { pool.EndWakeAhead(); }
  } sleepAfter{pool};
  // The statements are scored in ranges shared out among the pool's
  // threads, after the passes and the look-ups of the turn's texts: the
  // threads are woken now, so that they are awake to share the look-ups
  // and the ranges when they come (a thread woken only then comes a good
  // part of a range's time late). Awake, they give their processors to any
  // other thread that wants one, until the ranges are scored or for a few
  // milliseconds at the most.
  if (const std::size_t ranges = RangeTasks(g_memoryStatements.size(), pool); ranges > 1)
    pool.WakeAhead(ranges, kWakeAheadAtMost);
  // The three passes run here, one after another: kept tables make each
  // take some tens of microseconds a turn even at a large memory's texts,
  // less than waking the pool's threads for them costs (a woken thread,
  // its caches cold, took longer over a pass than this thread over all
  // three). A pass that fails is reported once all have ended, in this
  // order.
  std::array<bool, 3> failed{};
  for (std::size_t task = 0; task < 3; ++task) {
    try {
      if (task == 0 && g_wordWeightsEnabled) BuildWordWeightTables(message, scratch.weights);
      if (task == 1 && g_relatedEnabled) ExpandRelatedWords(message);
      if (task == 2 && g_emotionChipEnabled) BuildEmotionChipTables(message, scratch.chip);
    } catch (...) {
      failed[task] = true;
      vexa::LogWarning("zuqai.core",
                       "search pass " + std::to_string(task) + " skipped: " + vexa::CurrentExceptionText());
    }
  }
  if (failed[1]) ShowSearchError("Error #1 in FindStatetment Function. *Please* report!");
  if (failed[0]) ShowSearchError("Error #2 in FindStatetment Function. *Please* report!");
  if (failed[2]) ShowSearchError("Error #3 in FindStatetment Function. *Please* report!");
  TokenizeSentence(message, scratch.tokens);

  StatementScorer& scorer = scratch.scorer;
  scorer.Build(scratch.tokens, scratch.weights, scratch.chip);
  const SkipRules rules(message);
  StatementWalk(scratch, pool, rules, ranks, lease.Kept()).Run();
}

}  // namespace zuq
