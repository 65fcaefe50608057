// What a statement search keeps from one search to the next: its scratch,
// lent to one search at a time, and the index of the statement list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/candidate_rank.h"
#include "core/state.h"
#include "core/statement_index.h"
#include "core/statement_scorer.h"
#include "core/statement_traits.h"
#include "core/wordweights_pass.h"

namespace zuq::search_parts {

constexpr int kMessageTokens = 101;

// The index of the statement list, brought up to the list as it is now.
const StatementIndex& CurrentStatementIndex();
// Starts bringing it up to the list on a thread of its own, and working out
// every statement's traits after it; CurrentStatementIndex, TakeTraitsAhead
// and every change of the list wait for it.
void IndexStatementsAhead();
// Hands over the traits (kTraitsKnown set) of every statement of the list of
// `version` into `bits`, when the thread above worked them out for that
// list and no search took them yet; false, `bits` as it was, when not.
bool TakeTraitsAhead(std::uint64_t version, std::vector<std::uint8_t>& bits);
// Hands over into `holders` the statements of the memory's common words
// (HolderCache::FindAhead), when the thread above found them for the list of
// `version` and no search took them yet; false, `holders` as it was, when
// not.
bool TakeHoldersAhead(std::uint64_t version, HolderCache& holders);

// One share of a walk over the statements that reached the minimum, when
// the walk is shared out: a line of its own, as each thread writes it.
struct alignas(64) WalkShare {
  std::size_t take = 0;   // of its candidates, those the table takes
  std::size_t after = 0;  // the statement after the last one taken
  bool stopped = false;   // it found the stop flag set, and took none
  ScoreSpan span;         // of those taken
};

// Scratch of the search, kept between searches so that a search reuses the
// storage and the statement traits of the last one.
struct SearchScratch {
  WeightTableSet weights;
  WeightTableSet chip;
  StatementScorer scorer;
  std::vector<Text> tokens = std::vector<Text>(kMessageTokens);
  std::vector<StatementTraits> traits;  // by statement index
  // By statement index: its traits (kTraitsKnown set) once checked for the
  // list of traitsVersion, else 0; the walk reads only these.
  std::vector<std::uint8_t> checked;
  RankScratch rank;
  // The statements between two pumps, shared out among the pool's threads.
  std::vector<StatementScorer::Tally> tallies;  // one per thread
  std::vector<std::string_view> batch;
  std::vector<std::size_t> batchIds;  // the statement numbers of the batch
  std::vector<double> batchScores;
  std::vector<std::uint64_t> reach;    // a bit per statement: it may reach the minimum
  std::vector<std::uint8_t> verdicts;  // a Verdict per statement of the batch
  // Scoring group by group: the statements of each set of texts, the sums,
  // and the statements that reach the minimum with their scores.
  HolderCache holders;
  RowSumCache rowSums;
  StatementScorer::Sums sums;
  StatementIds reachedIds;
  StatementScores reachedScores;
  std::vector<WalkShare> walkShares;
  std::vector<std::size_t> walkAt;  // by share: where its candidates go in the table
  // The candidates of each share of kWalkShare statements of the reached
  // list from walkFrom on, counted for the shared walk (walkFrom is npos
  // until they are, for the list as it is now).
  std::vector<std::uint32_t> walkKept;
  std::size_t walkFrom = std::string_view::npos;
  // A search that ranked only its best candidates (FindStatetment's
  // `ranks`): reachedIds[0, leanWalked) of the list of leanVersion (its
  // texts at leanTexts) are its candidates.
  bool leanPending = false;
  // The learnt lines of the list (StatementList::Learn) that are candidates
  // of the last search, in memory order, with what ranking them among the
  // list's candidates works in.
  struct Learnt {
    std::string_view text;
    double score;
    bool inFront;
  };
  std::vector<Learnt> learnt;
  // The learnt lines as a list of their own, indexed, scored as the
  // memory's statements are. The index numbers them in the order they were
  // learnt, each new one added to it as it comes; a line taken out again
  // (learnt anew) keeps its number until the index is next built whole.
  struct LearntList {
    static constexpr std::uint32_t kGone = 0xFFFFFFFF;
    std::vector<const Text*> lines;  // those in front, then those after
    std::size_t inFront = 0;
    std::uint64_t madeFor = 0;  // the learnt version they were taken from
    std::uint64_t listVersion = 0;
    std::size_t seen = 0;              // of the list's learnt texts, those indexed or gone before
    std::vector<const Text*> indexed;  // by index number
    std::vector<std::uint32_t> place;  // by index number: its place in `lines`, or kGone
    std::unordered_map<const Text*, std::uint32_t> numberOf;
    StatementIndex index;
    HolderCache holders;
    RowSumCache rowSums;
    StatementScorer::Sums sums;
    StatementScorer::Tally tally;
    StatementIds ids;  // by index number while scored, then places in `lines`
    StatementScores scores;
    std::vector<std::string_view> texts;

    // Brings the lines and the index up to the learnt lines of `list`.
    void Follow(const StatementList& list);
    // Turns `ids` (and `scores` beside them) from index numbers into places
    // in `lines`, in order, leaving out the lines gone.
    void ToPlaces();

   private:
    void IndexWhole(const StatementList& list);
  };
  LearntList learntList;
  std::vector<std::size_t> learntByRank;
  std::vector<std::pair<double, int>> ranksBefore;
  std::vector<int> learntPlace;
  std::size_t leanWalked = 0;
  std::uint64_t leanVersion = 0;
  const std::string_view* leanTexts = nullptr;
  std::vector<std::pair<std::uint32_t, int>> bestByPlace;  // (statement, rank) of the best, in memory order
  std::vector<std::pair<std::uint32_t, int>> bestSpare;
  std::uint64_t traitsVersion = 0;   // the list whose statements the traits were last checked against
  bool traitsComplete = false;       // `checked` holds every statement of that list
  std::uint64_t walkEndVersion = 0;  // the list walkEnd was found for
  std::size_t walkEnd = 0;

  // The first empty statement of the list of `version` (the list's size
  // when none is): the walk ends there.
  std::size_t WalkEnd(std::uint64_t version) {
    if (version != walkEndVersion || version == 0) {
      walkEnd = 0;
      while (walkEnd < g_memoryStatements.size() && !g_memoryStatements[walkEnd].empty()) ++walkEnd;
      walkEndVersion = version;
    }
    return walkEnd;
  }

  // Statements [0, count) get a traits entry each; done before the threads
  // read and write their own entries. While `checked` holds every statement
  // of the list (traitsComplete), no statement reads its entry in `traits`,
  // which then takes no room for them.
  void CoverTraits(std::size_t count) {
    if (!traitsComplete && traits.size() < count) traits.resize(count);
    if (checked.size() < count) checked.resize(count, 0);
  }

  // From now on the traits are checked against the list of `version`: each
  // entry once, by its hash, while the list stays; or all of them at once,
  // when they were worked out ahead for the list. The statements of common
  // words found ahead for the list go into the holder cache.
  void CheckTraitsFor(std::uint64_t version) {
    if (version == traitsVersion) return;
    traitsVersion = version;
    traitsComplete = TakeTraitsAhead(version, checked);
    if (!traitsComplete) std::fill(checked.begin(), checked.end(), 0);
    TakeHoldersAhead(version, holders);
  }

  // Whether the traits of statement `index` need no work of their own.
  bool TraitsChecked(std::size_t index) const { return index < checked.size() && checked[index] != 0; }

  std::uint8_t Traits(std::size_t index, std::string_view s) {
    return TraitsAt(checked.data(), traits.data(), index, s);
  }
};

enum Verdict : std::uint8_t { kUnscored, kDropped, kCandidate };
// The shared scratch for one search. Turns never overlap, so it is free but
// for a search started from inside another (through the host's event
// handling); that one gets a fresh scratch of its own.
class ScratchLease {
 public:
  ScratchLease();
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  SearchScratch& operator*() { return *scratch_; }
  // Whether it is the scratch kept between searches.
  bool Kept() const { return lock_.owns_lock(); }

 private:
  std::unique_lock<std::mutex> lock_;
  std::unique_ptr<SearchScratch> own_;
  SearchScratch* scratch_ = nullptr;
};

}  // namespace zuq::search_parts
