// The score of a statement for one message. Every score item (a hard-match
// word, a token, a related word, a weight word, a chip word) becomes a group
// that adds its value once when any of its texts (the word, or also its
// capitalised form) occurs in the statement; items with the same key share a
// group whose value is their sum.
//
// A turn is scored one of two ways: by a scan of each statement that may
// reach the minimum (Score, after MarkReach), or, when every sum is exact in
// any order, group by group over the statements that hold each group's
// texts (ScoreHolders, in group_sums.cpp, with the long rows of row_sums.cpp).
// The turn's items are collected in score_items.cpp.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/pattern_automaton.h"
#include "core/row_sums.h"
#include "core/search_basics.h"
#include "core/state.h"
#include "core/statement_index.h"
#include "core/statement_traits.h"
#include "core/wordweights_pass.h"

namespace zuq::search_parts {

class StatementScorer {
 public:
  // What one thread's scoring writes; the scorer itself is only read while
  // statements are scored, by as many threads as have a tally each.
  struct Tally {
    PatternAutomaton::Cursor cursor;
    std::vector<std::uint32_t> groupStamp;  // group -> stamp of the last statement that hit it
    std::uint32_t stamp = 0;
    std::array<double, kPartCount> parts{};
    bool weightHit = false;
  };

  // Builds the scorer for this turn's items; a turn whose items are those of
  // the last one (the same message again, say) keeps the matcher it has.
  void Build(std::span<const Text> tokens, const WeightTableSet& weights, const WeightTableSet& chip);

  // Marks (a bit per statement) the statements that can reach `minimum`: a
  // statement whose score is below it is no candidate whatever else holds,
  // so only statements that may hold some text of a group that could lift
  // them there need scoring. `tally` is a prepared one (Prepare).
  void MarkReach(const StatementIndex& index, double minimum, Tally& tally, std::span<std::uint64_t> bits) const;

  // Whether ScoreHolders can score this turn (else Score, after MarkReach).
  bool Invertible() const { return invertible_; }

  // A group's statements as ScoreHolders adds them: a bit per statement
  // (`count` words) or their numbers (`count` of them).
  struct List {
    const std::uint64_t* bits = nullptr;
    const std::uint32_t* ids = nullptr;
    std::uint32_t count = 0;
    ScorePart part = kTopicPart;
    bool negative = false;
    double value = 0, bound = 0;
  };

  // What ScoreHolders adds up, by statement; between calls every entry is
  // back at 0 and every bit clear.
  struct Sums {
    template <class T>
    struct Columns {
      std::vector<T> other;   // the groups of every part but the weights
      std::vector<T> weight;  // the weight groups' values
      std::vector<T> bound;   // their positive items (kept when some weight is negative)
    };
    // 32-bit sums when every sum fits one (half the memory to walk through),
    // else doubles; both are exact for whole values.
    Columns<std::int32_t> narrow;
    Columns<double> wide;
    std::vector<std::uint64_t> touched;                // a bit per statement that holds some group's text
    std::vector<std::uint64_t> negative;               // ... some weight group's with a negative item
    std::vector<const HolderCache::Holders*> holders;  // by group (null for the always-found ones)
    std::vector<std::string_view> texts;               // the groups' texts, group by group
    std::vector<std::uint32_t> textsBegin;             // by group: where its texts start
    std::vector<std::uint8_t> wholeWords;              // by group: 1 when its texts count as words only
    std::vector<StatementIds> rangeIds;                // by task: the statements it found reaching the minimum
    std::vector<StatementScores> rangeScores;          // ... and their scores
    std::vector<List> lists;                           // the groups' lists that can change a sum
    // The dense lists added together (Wide().addDenseMany): those of the
    // other groups, then those of the weight groups, as indexes into lists,
    // with their bits and values side by side.
    std::vector<std::uint32_t> denseLists;
    std::vector<const std::uint64_t*> denseBits;
    std::vector<std::int32_t> denseValues;
    std::size_t denseOther = 0;
    std::vector<std::vector<std::uint32_t>> cursors;       // by task and list: where its numbers go on
    std::vector<std::vector<std::uint32_t>> blockCursors;  // ... and where they stood as its block began
    std::vector<std::size_t> rangeAt;                      // by task: where its statements go in the whole list
    // With `best` asked for: by task, the best of its range, then the best
    // of all, best first, as (score, statement).
    std::vector<std::vector<std::pair<double, std::uint32_t>>> rangeBest;
    std::vector<std::pair<double, std::uint32_t>> best, bestSpare;
    // The ranks in `best` of the same statements in memory order, when the
    // ranges' best were counted into place together; else empty.
    std::vector<std::uint32_t> bestInMemoryOrder;
    std::atomic_flag bestBusy;  // held by the range merging its best into `best`
    // The statements that reached the minimum, and the ranges whose lists
    // are still to be joined into the caller's (0: none).
    std::size_t reached = 0;
    std::size_t unjoined = 0;
    // With `best` asked for, a range's list may keep only the statements
    // that can still be among its best. By task: the statements it found
    // reaching the minimum, and, once its list was cut to those, the score
    // a statement must pass to be written (kNoScore while not cut).
    std::vector<std::size_t> rangeReached;
    std::vector<std::int32_t> rangeAbove;
    std::vector<std::vector<double>> cutScores;    // by task: a cut's scratch, or its sample of scores
    std::vector<std::vector<double>> selectSpare;  // by task: what a selection among uneven scores copies
    std::vector<double> guessSample;               // the ranges' samples together
    std::vector<std::size_t> rangePassed;          // by task: its statements that passed the guess
    bool cut = false;                              // some range's list was cut: Complete judges again
    // What the last ScoreHolders judged by, for Complete.
    struct Judged {
      std::size_t statements = 0, end = 0, postings = 0;
      double minimum = 0;
      TraitFilter filter;
    } judged;
    // The long rows' sums, by statement.
    std::vector<const std::uint8_t*> cappedRows;  // weight rows
    std::vector<const std::int16_t*> exactRows;   // chip rows
    // Working out the rows not kept yet: their cells' texts, cell by cell,
    // and the statements that hold them.
    std::vector<const RowSumCache::Row*> foundRows;                  // by row
    std::vector<std::pair<std::size_t, RowSumCache::Row*>> newRows;  // (row, its place in the cache)
    std::vector<std::string_view> rowTexts;
    std::vector<std::uint32_t> rowTextsBegin;
    std::vector<const HolderCache::Holders*> rowHolders;
    std::string rowKey;
  };

  // Joins the ranges' lists of the last ScoreHolders, if they were left
  // apart, into `ids` and `scores`.
  static void Join(Sums& sums, StatementIds& ids, StatementScores& scores);
  // Sets `ids` and `scores` to every statement the last ScoreHolders (of
  // this scorer, with the holders and rows it found still kept) found
  // reaching the minimum: joined, or, where it kept only those that could
  // be among the best, judged again.
  void Complete(Sums& sums, StatementIds& ids, StatementScores& scores) const;

  // Scores statements [0, end) of the list the cache was begun for (it has
  // `statements` of them) group by group, each group over the statements
  // that hold one of its texts, and sets `ids` to those that reach
  // `minimum`, in memory order, and `scores` to their scores: the scores
  // Score gives, for an invertible scorer. What the two held before goes
  // (their storage is kept).
  void ScoreHolders(HolderCache& cache, RowSumCache& rowSums, std::size_t statements, std::size_t end, double minimum,
                    const TraitFilter& filter, std::size_t best, Sums& sums, StatementIds& ids,
                    StatementScores& scores) const;

  // Makes a tally ready for scoring with this scorer (after Build).
  void Prepare(Tally& tally) const;

  // Nothing in a statement can score: every statement gets the same score.
  bool Constant() const { return automaton_.PatternCount() == 0; }

  // Scores every statement: scores[k] for statements[k].
  void Score(Tally& tally, std::span<const std::string_view> statements, std::span<double> scores) const;

 private:
  // The groups and matcher of this turn's items.
  void BuildGroups();

  // Sets sums.cappedRows and sums.exactRows to the sums of this turn's long
  // rows over the list the caches were begun for (`statements` of them):
  // kept ones, and the others worked out from the statements that hold each
  // cell's texts and kept.
  void FindRowSums(HolderCache& cache, RowSumCache& rowSums, std::size_t statements, Sums& sums) const;
  // Works out the sums of the rows FindRowSums did not find kept.
  void AddNewRows(HolderCache& cache, std::size_t statements, Sums& sums) const;

  // The adding and judging of ScoreHolders over sums of type T (group_sums.cpp).
  template <class T>
  struct RangeJob;
  // `columns` holds sums of type T; every sum of some items' values lies
  // within magnitude_, which T holds exactly.
  template <class T>
  void RunRanges(RangeJob<T>& job, std::size_t postings, StatementIds& ids, StatementScores& scores) const;
  template <class T>
  void ScoreThenGather(RangeJob<T>& job, std::size_t tasks) const;
  template <class T>
  void AddAndJudge(HolderCache& cache, std::size_t statements, std::size_t end, double minimum,
                   const TraitFilter& filter, std::size_t best, Sums& sums, Sums::Columns<T>& columns,
                   StatementIds& ids, StatementScores& scores) const;

  // An item's word and capitalised form lie end to end in the texts of its
  // list (items_ in itemTexts_, builtItems_ in builtItemTexts_), from `at`
  // on: a turn's items are some hundreds, and a copy onto the end of one
  // buffer costs a good deal less than filling two strings of their own.
  // Two lists hold the same items when the items and their texts are equal.
  struct Item {
    ScorePart part;
    std::uint32_t at, wordSize, capitalisedSize;
    double value;
    bool operator==(const Item&) const = default;
  };
  static std::string_view ItemWord(const Text& texts, const Item& item) {
    return std::string_view(texts).substr(item.at, item.wordSize);
  }
  static std::string_view ItemCapitalised(const Text& texts, const Item& item) {
    return std::string_view(texts).substr(item.at + item.wordSize, item.capitalisedSize);
  }

  // This turn's score items, in the order the score adds them.
  void CollectItems(std::span<const Text> tokens, const WeightTableSet& weights, const WeightTableSet& chip);
  // CollectItems's weight-word and chip rows, from the first weight item
  // on: the long ones become rows_ when `split`.
  void CollectRows(const WeightTableSet& weights, const WeightTableSet& chip, std::size_t firstWeightItem, bool split);

  // trivial_ as the three trivial texts make it now, with the filter of its
  // letter groups.
  void FollowTrivialTexts();

  // A filter of the letter groups of trivial_: most words hold some group
  // that it does not, and need no search through it.
  static std::size_t GroupOf(std::string_view three);
  bool MayBeTrivial(std::string_view w) const;
  bool IsTrivial(std::string_view w) const { return MayBeTrivial(w) && Contains(trivial_, w); }

  // Appends an item, reusing the storage of the list's earlier fills.
  void Collect(ScorePart part, std::string_view word, std::string_view capitalised, double value);

  // Starts a statement: a fresh stamp, the parts at 0, the always-found items.
  std::uint32_t NextStamp(Tally& tally) const;

  // The statement's score from its parts (NextStamp first for a constant scorer).
  double Finish(Tally& tally) const;

  // Adds a score item (its word, and its capitalised form when that is
  // another text); returns its group, the same for every item of the part
  // with the same word.
  int AddItem(ScorePart part, std::string_view word, std::string_view capitalised, double value);

  void Hit(Tally& tally, int group) const;

  // The word of a group (its first text).
  std::string_view GroupWord(int group) const;

  PatternAutomaton automaton_;
  std::array<std::vector<int>, kPartCount> groupOfText_;  // by part and text id: its group, or -1
  std::array<int, kPartCount> emptyGroup_{};              // by part: the group of the empty word, or -1
  Text trivial_, capitalised_;                            // scratch
  std::uint64_t trivialVersion_ = NewStateVersion();      // another for each other trivial_
  static constexpr int kTrivialGroupBits = 15;
  std::bitset<std::size_t{1} << kTrivialGroupBits> trivialGroups_;  // of trivial_, by GroupOf
  std::vector<std::pair<int, int>> links_;                          // (text id, group)
  std::vector<int> groupsBegin_, groupsOf_, groupsFill_;
  struct Group {
    double value;
    double bound;  // the most it can add: its items' positive values
    ScorePart part;
    bool always;    // the empty word's: found in every statement
    bool negative;  // some item of it is below 0
  };
  std::vector<Group> groups_;
  std::vector<int> alwaysGroups_;
  std::vector<std::pair<int, double>> weightCells_;  // (group, weight) in table order
  bool weightsInOrder_ = false;
  bool wholeValues_ = true;                // every item value a whole number of modest size
  double magnitude_ = 0;                   // the items' values, all taken positive, added up
  bool invertible_ = false;                // scored through ScoreHolders, not by a scan
  std::vector<int> textsBegin_, textsOf_;  // by group: its text ids, word first
  std::vector<Item> items_, builtItems_;   // this turn's items; those the matcher was built for
  Text itemTexts_, builtItemTexts_;        // ... and their texts
  bool itemsInvertible_ = false;           // the items alone could be scored through ScoreHolders
  // This turn's long rows (kRowSumFrom), added up as a whole: each its part
  // (weights or chip) and its scoring cells (RowCell). The cells are those
  // of the pass's own table, which stays as it is while the turn scores.
  struct Row {
    ScorePart part;
    std::span<const WeightCell> cells;  // the pass's row
    // A chip row scores the cells rowPicks_[begin, end) name, by place in
    // `cells`; a weight row every cell.
    bool picked = false;
    std::size_t begin = 0, end = 0;
    // What makes its cells, when its pass knows: then they are not read to
    // know the row again.
    struct Source {
      WeightTableSet::RowSource pass;
      std::string_view word;
      std::uint64_t filter = 0;  // the version of what picks the scoring cells
    } source;
  };
  std::vector<Row> rows_;
  std::vector<std::uint16_t> rowPicks_;
  std::size_t RowSize(const Row& row) const { return row.picked ? row.end - row.begin : row.cells.size(); }
  const WeightCell& RowCell(const Row& row, std::size_t i) const {
    return row.picked ? row.cells[rowPicks_[row.begin + i]] : row.cells[i];
  }
  // The scoring cells of the chip rows met lately, by message word: a row
  // from the same source holds the same cells, and the same trivial texts
  // pick the same ones among them, so a turn that meets the row again does
  // not test each of its words against them.
  struct ScoringCells {
    WeightTableSet::RowSource source;
    std::uint64_t filter = 0;          // trivialVersion_ they were picked by
    std::vector<std::uint16_t> cells;  // by place in the row
  };
  std::unordered_map<Text, ScoringCells> chipScoring_;
  ScoringCells chipUnknown_;  // a row of no known source
  // The chip row's cells that score (not trivial), from chipScoring_ when known.
  const std::vector<std::uint16_t>& ChipScoringCells(const WeightTableSet& chip, int row);
  double rowsMagnitude_ = 0;  // what the rows can add to a statement at most, taken positive
  std::size_t itemCount_ = 0;
  bool built_ = false;
  mutable std::vector<bool> weak_;  // MarkReach's scratch
  mutable std::vector<int> order_;
};

}  // namespace zuq::search_parts
