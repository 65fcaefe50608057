#include "core/statement_scorer.h"

#include <algorithm>
#include <cmath>

namespace zuq::search_parts {

void StatementScorer::Build(std::span<const Text> tokens, const WeightTableSet& weights, const WeightTableSet& chip) {
  CollectItems(tokens, weights, chip);
  if (!built_ || items_ != builtItems_ || itemTexts_ != builtItemTexts_) BuildGroups();
  // A turn with long rows is scored through ScoreHolders: their
  // collection made sure that every sum stays exact.
  invertible_ = rows_.empty() ? itemsInvertible_ : true;
}

void StatementScorer::BuildGroups() {
  built_ = false;
  automaton_.Reset();
  links_.clear();
  groups_.clear();
  alwaysGroups_.clear();
  weightCells_.clear();
  for (auto& groups : groupOfText_) groups.clear();
  emptyGroup_.fill(-1);
  weightsInOrder_ = false;
  wholeValues_ = true;
  magnitude_ = 0;
  for (const Item& item : items_) {
    const int group = AddItem(item.part, ItemWord(itemTexts_, item), ItemCapitalised(itemTexts_, item), item.value);
    if (item.part == kWeightPart) {
      weightCells_.emplace_back(group, item.value);
      if (item.value < 0) weightsInOrder_ = true;
    }
  }

  // Whole values whose magnitudes add up to less than 2^52 give exact
  // sums in any order: then a statement's score can be added up group by
  // group over the statements that hold each group's texts.
  itemsInvertible_ = wholeValues_ && magnitude_ < 0x1p52 && !Constant();
  textsBegin_.assign(groups_.size() + 1, 0);
  for (const auto& [text, group] : links_) ++textsBegin_[static_cast<std::size_t>(group) + 1];
  for (std::size_t g = 0; g < groups_.size(); ++g) textsBegin_[g + 1] += textsBegin_[g];
  textsOf_.resize(links_.size());
  groupsFill_.assign(textsBegin_.begin(), textsBegin_.end() - 1);
  for (const auto& [text, group] : links_)
    textsOf_[static_cast<std::size_t>(groupsFill_[static_cast<std::size_t>(group)]++)] = text;
  if (itemsInvertible_) {
    std::swap(builtItems_, items_);
    std::swap(builtItemTexts_, itemTexts_);
    built_ = true;
    return;
  }

  automaton_.Compile();
  // Groups of each text, by text id. Links are made only for a new group,
  // the highest so far, and never twice for one text and group: placed by
  // text in the order made, each text's groups are ascending and distinct.
  groupsBegin_.assign(automaton_.PatternCount() + 1, 0);
  for (const auto& [text, group] : links_) ++groupsBegin_[text + 1];
  for (int p = 0; p < automaton_.PatternCount(); ++p) groupsBegin_[p + 1] += groupsBegin_[p];
  groupsOf_.resize(links_.size());
  groupsFill_.assign(groupsBegin_.begin(), groupsBegin_.end() - 1);
  for (const auto& [text, group] : links_) groupsOf_[groupsFill_[text]++] = group;
  automaton_.AttachValues(groupsBegin_, groupsOf_);
  std::swap(builtItems_, items_);
  std::swap(builtItemTexts_, itemTexts_);
  built_ = true;
}

void StatementScorer::MarkReach(const StatementIndex& index, double minimum, Tally& tally,
                                std::span<std::uint64_t> bits) const {
  // A statement that holds none of the texts scores as the empty one.
  NextStamp(tally);
  if (!(Finish(tally) < minimum)) {
    index.MarkAll(bits);
    return;
  }
  // With whole values the sums are exact, and the groups whose bounds add
  // up to less than `minimum` (with the always-found ones) can never lift
  // a statement there on their own: only the others need looking up.
  weak_.assign(groups_.size(), false);
  if (wholeValues_) {
    double reach = 0;
    order_.clear();
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      if (groups_[g].always)
        reach += groups_[g].bound;
      else
        order_.push_back(static_cast<int>(g));
    }
    std::stable_sort(order_.begin(), order_.end(), [&](int x, int y) {
      return groups_[static_cast<std::size_t>(x)].bound < groups_[static_cast<std::size_t>(y)].bound;
    });
    for (int g : order_) {
      const double bound = groups_[static_cast<std::size_t>(g)].bound;
      if (!(reach + bound < minimum)) break;
      reach += bound;
      weak_[static_cast<std::size_t>(g)] = true;
    }
  }
  for (int id = 0; id < automaton_.PatternCount(); ++id) {
    bool lifts = false;
    for (int k = groupsBegin_[id]; k < groupsBegin_[id + 1] && !lifts; ++k)
      lifts = !weak_[static_cast<std::size_t>(groupsOf_[static_cast<std::size_t>(k)])];
    if (lifts) index.MarkHolders(automaton_.Pattern(id), bits);
  }
}

void StatementScorer::Prepare(Tally& tally) const {
  tally.groupStamp.assign(groups_.size(), 0);
  tally.stamp = 0;
}

void StatementScorer::Score(Tally& tally, std::span<const std::string_view> statements,
                            std::span<double> scores) const {
  if (Constant()) {
    for (std::size_t k = 0; k < statements.size(); ++k) scores[k] = Finish(tally);
    return;
  }
  automaton_.ScanAll(tally.cursor, statements, [&](std::size_t k, int lane) {
    NextStamp(tally);
    automaton_.ReportLane(tally.cursor, lane, [&](int group) {
      // A hard-match word counts only as a word of its own: the scan finds
      // it inside longer words too.
      if (groups_[static_cast<std::size_t>(group)].part == kHardPart &&
          (tally.groupStamp[group] == tally.stamp || !HoldsWord(statements[k], GroupWord(group))))
        return;
      Hit(tally, group);
    });
    scores[k] = Finish(tally);
  });
}

std::uint32_t StatementScorer::NextStamp(Tally& tally) const {
  if (++tally.stamp == 0) {  // the stamps wrapped: forget every earlier statement
    std::fill(tally.groupStamp.begin(), tally.groupStamp.end(), 0);
    tally.stamp = 1;
  }
  tally.parts.fill(0);
  tally.weightHit = false;
  for (int group : alwaysGroups_) Hit(tally, group);
  return tally.stamp;
}

double StatementScorer::Finish(Tally& tally) const {
  if (Constant()) NextStamp(tally);
  const auto& parts = tally.parts;
  double weight = std::min(kWeightCap, parts[kWeightPart]);
  if (weightsInOrder_ && tally.weightHit) {
    // A negative weight after the cap was reached lowers the part again:
    // add the weights in table order, capping after each.
    weight = 0;
    for (const auto& [group, value] : weightCells_)
      if (tally.groupStamp[group] == tally.stamp) weight = std::min(kWeightCap, weight + value);
  }
  return parts[kTopicPart] + parts[kHardPart] + parts[kRelatedPart] + weight + parts[kChipPart];
}

int StatementScorer::AddItem(ScorePart part, std::string_view word, std::string_view capitalised, double value) {
  int id = -1;
  int group = emptyGroup_[part];
  if (!word.empty()) {
    id = automaton_.Add(word);
    std::vector<int>& groupOf = groupOfText_[part];
    if (groupOf.size() <= static_cast<std::size_t>(id)) groupOf.resize(static_cast<std::size_t>(id) + 1, -1);
    group = groupOf[static_cast<std::size_t>(id)];
  }
  // What an item can add at most, and whether the sums stay exact.
  const double bound = std::max(0.0, value);
  if (!(value == std::trunc(value) && std::abs(value) < 0x1p40)) wholeValues_ = false;
  magnitude_ += std::abs(value);
  if (group >= 0) {
    groups_[static_cast<std::size_t>(group)].value += value;
    groups_[static_cast<std::size_t>(group)].bound += bound;
    groups_[static_cast<std::size_t>(group)].negative |= value < 0;
    return group;
  }
  group = static_cast<int>(groups_.size());
  groups_.push_back({value, bound, part, word.empty(), value < 0});
  if (word.empty()) {  // the empty text occurs in every statement
    emptyGroup_[part] = group;
    alwaysGroups_.push_back(group);
    return group;
  }
  groupOfText_[part][static_cast<std::size_t>(id)] = group;
  links_.emplace_back(id, group);
  if (!capitalised.empty() && capitalised != word) links_.emplace_back(automaton_.Add(capitalised), group);
  return group;
}

std::string_view StatementScorer::GroupWord(int group) const {
  return automaton_.Pattern(textsOf_[static_cast<std::size_t>(textsBegin_[static_cast<std::size_t>(group)])]);
}

void StatementScorer::Hit(Tally& tally, int group) const {
  if (tally.groupStamp[group] == tally.stamp) return;
  tally.groupStamp[group] = tally.stamp;
  const Group& g = groups_[static_cast<std::size_t>(group)];
  tally.parts[g.part] += g.value;
  if (g.part == kWeightPart) tally.weightHit = true;
}

}  // namespace zuq::search_parts
