/*
 * Gathers the words that can score in this turn, each with its value, into one flat item list, and
 * sets long table rows aside to be summed whole where that stays exact. The items refer by offset
 * to one shared text buffer, so list and buffer have to grow and be cut back together. The trivial
 * texts are brought up to date first, since the word filter and the kept chip cells depend on
 * them.
 */
#include <algorithm>
#include <cmath>

#include "base/cp1252.h"
#include "core/related.h"
#include "core/statement_scorer.h"

namespace zuq::search_parts {
namespace {

constexpr int kHardAmounts[kHardMatchWords] = {100, 80, 60, 40, 20};
constexpr int kWeightRowLimit = 200;

}  // namespace

void StatementScorer::CollectItems(std::span<const Text> tokens, const WeightTableSet& weights,
                                   const WeightTableSet& chip) {
  // Only the count goes back to 0: last turn's entries stay in items_ for Collect to overwrite,
  // and the closing resize cuts off those left over.
  itemCount_ = 0;
  itemTexts_.clear();
  FollowTrivialTexts();

  if (g_hardMatchEnabled)
    for (int k = 0; k < kHardMatchWords; ++k)
      if (g_hardMatchWords[k].size() > 2) Collect(kHardPart, g_hardMatchWords[k], {}, kHardAmounts[k]);

  if (g_onTopicEnabled)
    for (const Text& token : tokens) {
      // An empty token ends the list; tokens behind it are not collected.
      if (token.empty()) break;
      if (!IsTrivial(token)) Collect(kTopicPart, token, {}, g_sameWordScore);
    }

  if (g_relatedEnabled)
    for (int row = 0; row < kRelatedRows && !RelatedCell(row, 0).empty(); ++row) {
      const int cells = std::min(g_relatedWordCounts[row], kRelatedCells);
      for (int c = 2; c < cells; ++c) {
        const Text& w = RelatedCell(row, c);
        if (IsTrivial(w)) continue;
        capitalised_.assign(w);
        if (!capitalised_.empty()) capitalised_[0] = vexa::Cp1252Upper(capitalised_[0]);
        Collect(kRelatedPart, w, capitalised_, g_relatedWordScore);
      }
    }

  const std::size_t firstWeightItem = itemCount_;
  CollectRows(weights, chip, firstWeightItem, true);
  if (!rows_.empty()) {
    // The rows are added up group by group, which needs every sum exact.
    double magnitude = rowsMagnitude_;
    bool whole = true;
    for (std::size_t i = 0; i < itemCount_; ++i) {
      const double v = items_[i].value;
      // NaN fails the first test and infinity the bound, so either sends the rows back to
      // cell-by-cell collection, as a value of 0.5 does.
      whole = whole && v == std::trunc(v) && std::abs(v) < 0x1p40;
      magnitude += std::abs(v);
    }
    // Below 2^52 every partial sum of whole numbers is exact in a double, so the groups may be
    // added in any order. The second pass redoes only the table items, from firstWeightItem on.
    if (!whole || !(magnitude < 0x1p52)) CollectRows(weights, chip, firstWeightItem, false);
  }
  items_.resize(itemCount_);
}

// A long row becomes one of rows_ when the sums stay exact that way:
// weights all at least 0 (a weight below 0 makes the order of the weights
// matter once the cap is reached), a chip row's magnitudes within 16 bits.
// Whether the other items' values allow it is known once they are all
// collected; if not, they are collected again without.
void StatementScorer::CollectRows(const WeightTableSet& weights, const WeightTableSet& chip,
                                  std::size_t firstWeightItem, bool split) {
  // The rows of a pass: each a message word's cells, up to the first row
  // without one.
  auto rowsOf = [](const WeightTableSet& set) {
    int rows = 0;
    while (rows < set.RowCount() && rows < kWeightRowLimit && !set.MessageWord(rows).empty()) ++rows;
    return rows;
  };
  itemCount_ = firstWeightItem;
  // The text buffer is cut to where the last kept item ends: with an offset of 12 and two sizes of
  // 4, to 20 bytes.
  if (firstWeightItem > 0) {
    const Item& last = items_[firstWeightItem - 1];
    itemTexts_.resize(last.at + last.wordSize + last.capitalisedSize);
  } else {
    itemTexts_.clear();
  }
  rows_.clear();
  rowPicks_.clear();
  rowsMagnitude_ = 0;
  // One negative weight in any row keeps all weight rows out of rows_. With the cap at 100, adding
  // 90, 20, -10 ends at 90, while 90, -10, 20 ends at 100.
  bool weightsAtLeastZero = true;
  if (g_wordWeightsEnabled)
    for (int row = 0, rows = rowsOf(weights); row < rows && weightsAtLeastZero; ++row)
      weightsAtLeastZero = !weights.RowHasNegative(row);
  if (g_wordWeightsEnabled)
    for (int row = 0, rows = rowsOf(weights); row < rows; ++row) {
      const std::span<const WeightCell> cells = weights.Row(row);
      if (split && weightsAtLeastZero && cells.size() >= kRowSumFrom && rows_.size() < kMostRowSums) {
        Row& taken = rows_.emplace_back();
        taken.part = kWeightPart;
        taken.cells = cells;
        // The 0 stands where a chip row puts trivialVersion_: a weight row takes all its cells,
        // whatever the trivial texts are.
        taken.source = {weights.Source(row), weights.MessageWord(row), 0};
        // A capped row adds at most the cap to a statement, however large its weights.
        rowsMagnitude_ += kWeightCap;
        continue;
      }
      for (const WeightCell& cell : cells)
        Collect(kWeightPart, cell.word, cell.capitalized, static_cast<double>(cell.weight));
    }
  if (g_emotionChipEnabled)
    for (int row = 0, rows = rowsOf(chip); row < rows; ++row) {
      double magnitude = 0;
      const std::span<const WeightCell> cells = chip.Row(row);
      const std::vector<std::uint16_t>& scoring = ChipScoringCells(chip, row);
      for (const std::uint16_t c : scoring) magnitude += std::abs(static_cast<double>(cells[c].weight));
      if (split && scoring.size() >= kRowSumFrom && magnitude < 0x1p15 && rows_.size() < kMostRowSums) {
        // The trivial texts choose which of the row's cells score.
        Row& taken = rows_.emplace_back();
        taken.part = kChipPart;
        taken.cells = cells;
        taken.picked = true;
        taken.begin = rowPicks_.size();
        rowPicks_.insert(rowPicks_.end(), scoring.begin(), scoring.end());
        taken.end = rowPicks_.size();
        taken.source = {chip.Source(row), chip.MessageWord(row), trivialVersion_};
        rowsMagnitude_ += magnitude;
        continue;
      }
      for (const std::uint16_t c : scoring) Collect(kChipPart, cells[c].word, cells[c].capitalized, cells[c].weight);
    }
}

// A row with source version 0 is worked out at every call; any other is kept under its message
// word and reused while its source and the trivial texts' version are unchanged.
const std::vector<std::uint16_t>& StatementScorer::ChipScoringCells(const WeightTableSet& chip, int row) {
  // Kept for some thousand words at most: a long conversation meets more.
  constexpr std::size_t kMostKept = 4096;
  const WeightTableSet::RowSource& source = chip.Source(row);
  const std::span<const WeightCell> cells = chip.Row(row);
  ScoringCells* scoring = &chipUnknown_;
  if (source.version != 0) {
    if (chipScoring_.size() >= kMostKept) chipScoring_.clear();
    scoring = &chipScoring_[chip.MessageWord(row)];
    if (scoring->source.version == source.version && scoring->source.from == source.from &&
        scoring->filter == trivialVersion_)
      return scoring->cells;
  }
  scoring->source = source;
  scoring->filter = trivialVersion_;
  scoring->cells.clear();
  for (std::size_t c = 0; c < cells.size(); ++c)
    if (!IsTrivial(cells[c].word)) scoring->cells.push_back(static_cast<std::uint16_t>(c));
  return scoring->cells;
}

void StatementScorer::FollowTrivialTexts() {
  const std::size_t a = g_trivString.size(), b = g_trivString2.size(), c = g_trivString3.size();
  // Only the joined text counts: "ab" and "c" changed to "a" and "bc" keep the version.
  if (trivial_.size() == a + b + c && trivial_.compare(0, a, g_trivString) == 0 &&
      trivial_.compare(a, b, g_trivString2) == 0 && trivial_.compare(a + b, c, g_trivString3) == 0)
    return;
  trivial_.assign(g_trivString);
  trivial_.append(g_trivString2);
  trivial_.append(g_trivString3);
  trivialVersion_ = NewStateVersion();
  trivialGroups_.reset();
  const std::string_view text = trivial_;
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) trivialGroups_[GroupOf(text.substr(i, 3))] = true;
}

std::size_t StatementScorer::GroupOf(std::string_view three) {
  const std::uint32_t key = static_cast<std::uint32_t>(static_cast<unsigned char>(three[0])) << 16 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(three[1])) << 8 |
                            static_cast<unsigned char>(three[2]);
  return (key * 0x9E3779B1u) >> (32 - kTrivialGroupBits);
}

// False is certain, true only a maybe: every group of a word inside trivial_ is marked, but marks
// also come from other places or colliding hashes. With "abcx bcd" as the trivial text, "abcd"
// passes without being in it. A word under three bytes has no group to test and gives true.
bool StatementScorer::MayBeTrivial(std::string_view w) const {
  for (std::size_t i = 0; i + 3 <= w.size(); ++i)
    if (!trivialGroups_[GroupOf(w.substr(i, 3))]) return false;
  return true;
}

// Offsets stay right when itemTexts_ moves as it grows. The capitalised form follows the word
// directly: "cat" and "Cat" added at 7 take bytes 7 to 9 and 10 to 12.
void StatementScorer::Collect(ScorePart part, std::string_view word, std::string_view capitalised, double value) {
  if (items_.size() <= itemCount_) items_.resize(itemCount_ + 1);
  Item& item = items_[itemCount_++];
  item.part = part;
  item.at = static_cast<std::uint32_t>(itemTexts_.size());
  item.wordSize = static_cast<std::uint32_t>(word.size());
  item.capitalisedSize = static_cast<std::uint32_t>(capitalised.size());
  item.value = value;
  itemTexts_.append(word);
  itemTexts_.append(capitalised);
}

}  // namespace zuq::search_parts
