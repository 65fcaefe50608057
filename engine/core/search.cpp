#include "core/search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/cp1252.h"
#include "base/hooks.h"
#include "core/checks.h"
#include "core/helpers.h"
#include "core/related.h"
#include "core/tokenizers.h"
#include "core/wordweights_pass.h"

namespace zuq {
namespace {

constexpr int kMessageTokens = 101;
constexpr int kHardAmounts[kHardMatchWords] = {100, 80, 60, 40, 20};
constexpr int kWeightRowLimit = 200;
constexpr double kWeightCap = 100;

// The host's events are handled between statements, but asking the throttled
// pump before every statement would cost more than scoring a short one. Ask
// every so many statements, or sooner after long ones.
constexpr int kPumpEveryStatements = 256;
constexpr std::size_t kPumpEveryBytes = 64 * 1024;

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Whether LowerCopy(text) contains `part`, without building the copy.
bool LoweredContains(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < part.size() && vexa::Cp1252Lower(text[at + k]) == part[k]) ++k;
    if (k == part.size()) return true;
  }
  return false;
}

Text Capitalised(const Text& word) {
  if (word.empty()) return word;
  return UpperCopy(std::string_view(word).substr(0, 1)) + word.substr(1);
}

void ShowSearchError(const char* text) { vexa::ShowMessageBox(text, "Error", vexa::kMbOk); }

// Finds which of a set of texts occur in a statement, in one pass over it: an
// Aho-Corasick automaton compiled into a dense table over the byte classes the
// texts use. States with a match are numbered last, so the inner loop tests
// one comparison per byte.
class PatternAutomaton {
 public:
  void Reset() {
    ids_.clear();
    patterns_.clear();
  }

  // The id of a non-empty text, the same for equal texts.
  int Add(std::string_view text) {
    auto [it, fresh] = ids_.try_emplace(Text(text), static_cast<int>(patterns_.size()));
    if (fresh) patterns_.push_back(&it->first);
    return it->second;
  }

  int PatternCount() const { return static_cast<int>(patterns_.size()); }

  void Compile() {
    // Byte classes: 0 for bytes no text uses, one class per byte that one does.
    classOf_.fill(0);
    int classes = 1;
    for (const Text* p : patterns_)
      for (unsigned char b : *p)
        if (classOf_[b] == 0) classOf_[b] = static_cast<std::uint16_t>(classes++);
    shift_ = 0;
    while ((1 << shift_) < classes) ++shift_;
    const std::size_t stride = std::size_t{1} << shift_;

    // Trie; node 0 is the root and an entry 0 means "no child" while building.
    std::vector<std::uint32_t>& table = build_;
    table.assign(stride, 0);
    std::vector<int>& term = term_;
    term.assign(1, -1);
    for (int id = 0; id < PatternCount(); ++id) {
      std::uint32_t node = 0;
      for (unsigned char b : *patterns_[id]) {
        std::uint32_t& next = table[node * stride + classOf_[b]];
        if (next == 0) {
          next = static_cast<std::uint32_t>(term.size());
          term.push_back(-1);
          table.resize(table.size() + stride, 0);
        }
        node = table[node * stride + classOf_[b]];
      }
      term[node] = id;
    }
    const std::size_t nodes = term.size();

    // Breadth-first: failure links, then the missing transitions follow them.
    std::vector<std::uint32_t> fail(nodes, 0), dict(nodes, 0), queue;
    queue.reserve(nodes);
    for (std::size_t c = 0; c < stride; ++c)
      if (table[c] != 0) queue.push_back(table[c]);
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::uint32_t u = queue[head];
      const std::uint32_t f = fail[u];
      dict[u] = term[f] >= 0 ? f : dict[f];
      for (std::size_t c = 0; c < stride; ++c) {
        std::uint32_t& next = table[u * stride + c];
        if (next != 0) {
          fail[next] = table[f * stride + c];
          queue.push_back(next);
        } else {
          next = table[f * stride + c];
        }
      }
    }

    // Renumber: states where some text ends (themselves or through a suffix)
    // go last.
    std::vector<std::uint32_t> renum(nodes);
    std::uint32_t next = 0;
    auto hasOutput = [&](std::size_t n) { return term[n] >= 0 || dict[n] != 0; };
    for (std::size_t n = 0; n < nodes; ++n)
      if (!hasOutput(n)) renum[n] = next++;
    outputStart_ = next << shift_;
    for (std::size_t n = 0; n < nodes; ++n)
      if (hasOutput(n)) renum[n] = next++;

    delta_.assign(nodes * stride, 0);
    chain_.assign(nodes, 0);
    chainNext_.assign(nodes, 0);
    chainPattern_.assign(nodes, -1);
    for (std::size_t n = 0; n < nodes; ++n) {
      const std::uint32_t r = renum[n];
      for (std::size_t c = 0; c < stride; ++c) delta_[r * stride + c] = renum[table[n * stride + c]] << shift_;
      chainPattern_[r] = term[n];
      chainNext_[r] = dict[n] != 0 ? renum[dict[n]] : 0;
      chain_[r] = term[n] >= 0 ? r : chainNext_[r];
    }
    stamps_.assign(patterns_.size(), 0);
  }

  void ClearStamps() { std::fill(stamps_.begin(), stamps_.end(), 0); }

  // Calls first(id) once for every text that occurs in `text`, at its first
  // end. `stamp` must differ from the one of the previous scan.
  template <class F>
  void Scan(std::string_view text, std::uint32_t stamp, F&& first) {
    const std::uint32_t* delta = delta_.data();
    const std::uint16_t* classOf = classOf_.data();
    const std::uint32_t outputStart = outputStart_;
    std::uint32_t state = 0;
    for (unsigned char b : text) {
      state = delta[state + classOf[b]];
      if (state >= outputStart) [[unlikely]] {
        // Once a text has been seen, so have all the shorter ones its chain
        // leads to: stop at the first seen one.
        for (std::uint32_t n = chain_[state >> shift_]; n != 0; n = chainNext_[n]) {
          const int id = chainPattern_[n];
          if (stamps_[id] == stamp) break;
          stamps_[id] = stamp;
          first(id);
        }
      }
    }
  }

 private:
  std::unordered_map<Text, int> ids_;
  std::vector<const Text*> patterns_;
  std::array<std::uint16_t, 256> classOf_{};
  int shift_ = 0;
  std::uint32_t outputStart_ = 0;
  std::vector<std::uint32_t> build_;
  std::vector<int> term_;
  std::vector<std::uint32_t> delta_;         // state offset -> next state offset
  std::vector<std::uint32_t> chain_;         // state -> first state of its match chain (0: none)
  std::vector<std::uint32_t> chainNext_;     // state -> next shorter match state (0: none)
  std::vector<int> chainPattern_;            // state -> text ending there (-1: none)
  std::vector<std::uint32_t> stamps_;        // text -> stamp of the last scan that saw it
};

enum ScorePart : std::uint8_t { kHardPart, kTopicPart, kRelatedPart, kWeightPart, kChipPart, kPartCount };

// The score of a statement for one message. Every score item (a hard-match
// word, a token, a related word, a weight word, a chip word) becomes a group
// that adds its value once when any of its texts (the word, or also its
// capitalised form) occurs in the statement; items with the same key share a
// group whose value is their sum.
class StatementScorer {
 public:
  void Build(std::span<const Text> tokens, const WeightTableSet& weights, const WeightTableSet& chip) {
    automaton_.Reset();
    links_.clear();
    groupPart_.clear();
    groupValue_.clear();
    alwaysGroups_.clear();
    weightCells_.clear();
    for (auto& keys : groupKeys_) keys.clear();
    weightsInOrder_ = false;

    const Text trivial = g_trivString + g_trivString2 + g_trivString3;
    auto isTrivial = [&](std::string_view w) { return Contains(trivial, w); };

    if (g_hardMatchEnabled)
      for (int k = 0; k < kHardMatchWords; ++k)
        if (g_hardMatchWords[k].size() > 2) AddItem(kHardPart, g_hardMatchWords[k], false, kHardAmounts[k]);

    if (g_onTopicEnabled)
      for (const Text& token : tokens) {
        if (token.empty()) break;
        if (!isTrivial(token)) AddItem(kTopicPart, token, false, g_sameWordScore);
      }

    if (g_relatedEnabled)
      for (int row = 0; row < kRelatedRows && !RelatedCell(row, 0).empty(); ++row) {
        const int cells = std::min(g_relatedWordCounts[row], kRelatedCells);
        for (int c = 2; c < cells; ++c) {
          const Text& w = RelatedCell(row, c);
          if (!isTrivial(w)) AddItem(kRelatedPart, w, true, g_relatedWordScore);
        }
      }

    if (g_wordWeightsEnabled)
      for (int row = 0; row < weights.RowCount() && row < kWeightRowLimit; ++row) {
        if (weights.MessageWord(row).empty()) break;
        for (const WeightCell& cell : weights.Row(row)) {
          const int group = AddItem(kWeightPart, cell.word, true, cell.weight);
          weightCells_.emplace_back(group, static_cast<double>(cell.weight));
          if (cell.weight < 0) weightsInOrder_ = true;
        }
      }

    if (g_emotionChipEnabled)
      for (int row = 0; row < chip.RowCount() && row < kWeightRowLimit; ++row) {
        if (chip.MessageWord(row).empty()) break;
        for (const WeightCell& cell : chip.Row(row))
          if (!isTrivial(cell.word)) AddItem(kChipPart, cell.word, true, cell.weight);
      }

    automaton_.Compile();
    // Groups of each text, by text id.
    std::sort(links_.begin(), links_.end());
    links_.erase(std::unique(links_.begin(), links_.end()), links_.end());
    groupsBegin_.assign(automaton_.PatternCount() + 1, 0);
    groupsOf_.resize(links_.size());
    for (std::size_t i = 0; i < links_.size(); ++i) {
      ++groupsBegin_[links_[i].first + 1];
      groupsOf_[i] = links_[i].second;
    }
    for (int p = 0; p < automaton_.PatternCount(); ++p) groupsBegin_[p + 1] += groupsBegin_[p];
    groupStamp_.assign(groupPart_.size(), 0);
    stamp_ = 0;
  }

  // Nothing in a statement can score: every statement gets the same score.
  bool Constant() const { return automaton_.PatternCount() == 0; }

  double Score(std::string_view statement) {
    if (++stamp_ == 0) {  // the stamps wrapped: forget every earlier scan
      automaton_.ClearStamps();
      std::fill(groupStamp_.begin(), groupStamp_.end(), 0);
      stamp_ = 1;
    }
    parts_.fill(0);
    for (int group : alwaysGroups_) Hit(group);
    if (!Constant())
      automaton_.Scan(statement, stamp_, [this](int id) {
        for (int i = groupsBegin_[id]; i < groupsBegin_[id + 1]; ++i) Hit(groupsOf_[i]);
      });

    double weight = std::min(kWeightCap, parts_[kWeightPart]);
    if (weightsInOrder_ && weightHit_) {
      // A negative weight after the cap was reached lowers the part again:
      // add the weights in table order, capping after each.
      weight = 0;
      for (const auto& [group, value] : weightCells_)
        if (groupStamp_[group] == stamp_) weight = std::min(kWeightCap, weight + value);
    }
    weightHit_ = false;
    return parts_[kTopicPart] + parts_[kHardPart] + parts_[kRelatedPart] + weight + parts_[kChipPart];
  }

 private:
  // Adds a score item; returns its group.
  int AddItem(ScorePart part, const Text& word, bool capitalisedToo, double value) {
    auto [it, fresh] = groupKeys_[part].try_emplace(word, static_cast<int>(groupPart_.size()));
    const int group = it->second;
    if (!fresh) {
      groupValue_[group] += value;
      return group;
    }
    groupPart_.push_back(part);
    groupValue_.push_back(value);
    if (word.empty()) {  // the empty text occurs in every statement
      alwaysGroups_.push_back(group);
      return group;
    }
    links_.emplace_back(automaton_.Add(word), group);
    if (capitalisedToo) {
      const Text cap = Capitalised(word);
      if (cap != word) links_.emplace_back(automaton_.Add(cap), group);
    }
    return group;
  }

  void Hit(int group) {
    if (groupStamp_[group] == stamp_) return;
    groupStamp_[group] = stamp_;
    parts_[groupPart_[group]] += groupValue_[group];
    if (groupPart_[group] == kWeightPart) weightHit_ = true;
  }

  PatternAutomaton automaton_;
  std::array<std::unordered_map<Text, int>, kPartCount> groupKeys_;
  std::vector<std::pair<int, int>> links_;  // (text id, group)
  std::vector<int> groupsBegin_, groupsOf_;
  std::vector<std::uint8_t> groupPart_;
  std::vector<double> groupValue_;
  std::vector<std::uint32_t> groupStamp_;
  std::vector<int> alwaysGroups_;
  std::vector<std::pair<int, double>> weightCells_;  // (group, weight) in table order
  bool weightsInOrder_ = false;
  bool weightHit_ = false;
  std::uint32_t stamp_ = 0;
  std::array<double, kPartCount> parts_{};
};

// The skip rules of one search: which kinds of statement this turn excludes.
class SkipRules {
 public:
  explicit SkipRules(std::string_view message) {
    libido_ = (g_libidoBehave && !g_inLibidoFlag) || g_libidoGate == 1;
    love_ = g_loveGate == 1 || (g_loveBehave && !g_inLoveFlag);
    egoGate_ = g_egoGate == 1;
    egoBehave_ = g_egoBehave && !g_inMentionsSelf && MatchesPattern(message, "*[!?]");
    ideasOnly_ = g_ideasOnly;
    for (int k = 0; k < kIdeas; ++k) {
      const Text& idea = g_ideaText[k];
      if (idea.size() > 1 && g_ideaGate[k] == 1) gatedIdeas_.push_back(idea);
      if (!idea.empty()) ideas_.push_back(idea);
    }
  }

  bool Skips(std::string_view s) const {
    const bool self = HasSelfReference(s);
    // A question about the speaker ("Do I love you?", "Am I happy?").
    if (self && Contains(s, "?") &&
        ((!Contains(s, "you") && !Contains(s, "You")) || IsSelfBeforeYou(s)))
      return true;
    if (libido_ && HasLibidoWord(s)) return true;
    if (egoGate_ && self) return true;
    if (love_ && HasLoveWord(s)) return true;
    for (const Text& idea : gatedIdeas_)
      if (Contains(s, idea)) return true;
    if (ideasOnly_ && std::none_of(ideas_.begin(), ideas_.end(),
                                   [&](const Text& idea) { return LoweredContains(s, idea); }))
      return true;
    if (egoBehave_ && self) return true;
    return false;
  }

 private:
  bool libido_ = false, love_ = false, egoGate_ = false, egoBehave_ = false, ideasOnly_ = false;
  std::vector<Text> gatedIdeas_, ideas_;
};

// Per-thread scratch of the search, kept between searches so that a search
// reuses the storage of the last one.
struct SearchScratch {
  WeightTableSet weights;
  WeightTableSet chip;
  StatementScorer scorer;
  std::vector<Text> tokens = std::vector<Text>(kMessageTokens);
  std::vector<std::pair<double, int>> ranking;
};

thread_local std::unique_ptr<SearchScratch> t_scratch;

// Takes the thread's scratch for one search and gives it back at the end; a
// search started from inside another (through the host's event handling)
// gets a fresh one.
class ScratchLease {
 public:
  ScratchLease() : scratch_(std::move(t_scratch)) {
    if (!scratch_) scratch_ = std::make_unique<SearchScratch>();
  }
  ~ScratchLease() {
    if (!t_scratch) t_scratch = std::move(scratch_);
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  SearchScratch& operator*() { return *scratch_; }

 private:
  std::unique_ptr<SearchScratch> scratch_;
};

// Ranks candidates 0..n-1 by score, highest first; equal scores keep their order.
void RankCandidates(std::vector<std::pair<double, int>>& ranking, int n) {
  if (n < 2) return;
  ranking.clear();
  for (int k = 0; k < n; ++k) ranking.emplace_back(g_candidateScores[k], g_candidateOrder[k]);
  std::stable_sort(ranking.begin(), ranking.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (int k = 0; k < n; ++k) {
    g_candidateScores[k] = ranking[k].first;
    g_candidateOrder[k] = ranking[k].second;
  }
}

}  // namespace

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

void FindStatetment(Text message) {
  ScratchLease lease;
  SearchScratch& scratch = *lease;

  ClassifyInputPersons(message);
  if (g_relatedEnabled) {
    try {
      ExpandRelatedWords(message);
    } catch (...) {
      ShowSearchError("Error #1 in FindStatetment Function. *Please* report!");
    }
  }
  if (g_wordWeightsEnabled) {
    try {
      BuildWordWeightTables(message, scratch.weights);
    } catch (...) {
      ShowSearchError("Error #2 in FindStatetment Function. *Please* report!");
    }
  }
  if (g_emotionChipEnabled) {
    try {
      BuildEmotionChipTables(message, scratch.chip);
    } catch (...) {
      ShowSearchError("Error #3 in FindStatetment Function. *Please* report!");
    }
  }
  TokenizeSentence(message, scratch.tokens);

  StatementScorer& scorer = scratch.scorer;
  scorer.Build(scratch.tokens, scratch.weights, scratch.chip);
  const SkipRules rules(message);
  const double constantScore = scorer.Constant() ? scorer.Score({}) : 0;

  int n = std::max(g_recordCounter, 0);
  int sincePump = 0;
  std::size_t bytesSincePump = 0;
  for (std::size_t i = 0;; ++i) {
    if (g_forceReturn.load(std::memory_order_relaxed)) break;
    if (sincePump == 0 || bytesSincePump >= kPumpEveryBytes) {
      DrainMessageQueue();
      sincePump = kPumpEveryStatements;
      bytesSincePump = 0;
    }
    --sincePump;
    // The host may have handed in a new memory while its events ran: index
    // the list afresh for every statement.
    if (i >= g_memoryStatements.size()) break;
    const Text& s = g_memoryStatements[i];
    if (s.empty()) break;
    bytesSincePump += s.size();

    const double score = scorer.Constant() ? constantScore : scorer.Score(s);
    if (!(g_minimumRelevance <= score)) continue;
    if (rules.Skips(s)) continue;
    if (n >= kMaxCandidates) break;
    g_candidates[n] = s;
    g_candidateScores[n] = score;
    g_candidateOrder[n] = n;
    g_recordCounter = ++n;
  }

  RankCandidates(scratch.ranking, n);
}

}  // namespace zuq
