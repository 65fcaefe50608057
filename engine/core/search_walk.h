// The walk of one statement search over the memory statements: scored (by
// a scan, or group by group over the whole list), judged by the skip rules
// and taken into the candidate tables in memory order, stretch by stretch
// between two pumps of the host's events.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "core/search_scratch.h"
#include "core/statement_scorer.h"
#include "core/statement_traits.h"
#include "core/workerpool.h"

namespace zuq::search_parts {

// Ranks of the last search in the tables: every candidate's, or only the
// best ones' (FindStatetment's `ranks`).
extern int g_rankedCandidates;

// Writes the candidates reachedIds[0, walked) (texts at `texts`: a search
// whose skip rules went by the traits alone, which dropped the others from
// the list already) into the tables from place 0 on, as the walk does, and
// returns their count; `span` takes them in.
int WriteCandidates(const SearchScratch& scratch, const std::string_view* texts, std::size_t walked, ScoreSpan& span);

class StatementWalk {
 public:
  // A walk for the scorer and rules of this turn, built already; `ranks` as
  // FindStatetment's, `kept` whether the scratch is the one kept between
  // searches.
  StatementWalk(SearchScratch& scratch, WorkerPool& pool, const SkipRules& rules, int ranks, bool kept);

  // Walks the statements until every one is judged, the table is full or
  // the stop flag is set, then ranks the candidates.
  void Run();

 private:
  // Follows the statement list as it is now: its index, and what the
  // scoring marks or adds up over it.
  void FollowList();
  // The stretches of each way of judging; false when the walk ends at once.
  bool CountLean();
  bool WalkReached();
  bool ScoreBatch();
  // Judges the batch's statements, scoring them first when by a scan.
  void JudgeBatch(std::size_t bytes);
  // The walk's next stretch after one that took `took`.
  void GrowStretch(std::chrono::steady_clock::duration took);
  // Puts the candidates into the tables and ranks them.
  void Finish();

  SearchScratch& scratch_;
  WorkerPool& pool_;
  StatementScorer& scorer_;
  const SkipRules& rules_;
  const int ranks_;
  const bool kept_;
  const std::size_t threads_;
  std::size_t pumpEveryStatements_;
  std::size_t pumpEveryBytes_;
  // With exact sums the statements are scored group by group, over the
  // statements that hold each group's texts, once for the list; the walk
  // then judges those that reached the minimum. Otherwise the index marks
  // the statements that can reach it, and the walk scores them by a scan.
  const bool inverted_;
  std::size_t reachedAt_ = 0;  // the first of them not judged yet
  bool marked_ = false;
  std::uint64_t indexed_ = 0;  // the version of the list `reach` was marked for
  std::size_t walkEnd_ = 0;    // the first empty statement ends the walk
  int n_ = 0;
  // The span of the candidates' scores, when every one of them is recorded
  // by the walk over the statements that reached the minimum.
  ScoreSpan span_;
  const bool spanKnown_;
  // With only the best candidates ranked, the scoring keeps the best of the
  // statements it judges (every one it keeps is a candidate), the walk
  // counts them, and the best go into the tables at the end; the others
  // reach the tables only when asked for (RankEveryCandidate).
  bool lean_;
  const std::string_view* walkTexts_ = nullptr;  // the texts of the list the walk goes through
  const std::uint8_t skipped_;
  std::size_t next_ = 0;  // the first statement not judged yet
  bool more_ = true;
};

}  // namespace zuq::search_parts
