#include "core/search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/cp1252.h"
#include "base/hooks.h"
#include "core/checks.h"
#include "core/helpers.h"
#include "core/related.h"
#include "core/statement_index.h"
#include "core/tokenizers.h"
#include "core/wordweights_pass.h"
#include "core/workerpool.h"

namespace zuq {
namespace {

constexpr int kMessageTokens = 101;
constexpr int kHardAmounts[kHardMatchWords] = {100, 80, 60, 40, 20};
constexpr int kWeightRowLimit = 200;
constexpr double kWeightCap = 100;

// The host's events are handled between statements, but asking the throttled
// pump before every statement would cost more than scoring a short one. Ask
// every so many statements per scoring thread (about as often in time as one
// thread would), or sooner after long ones (counted in chunks). The pump does
// nothing when asked again within about a millisecond, and every pause for it
// holds the threads up: while the statements between two pumps take less
// than kQuickBatch, the next stretch is made as much longer as would take
// about that long (at least twice as long), up to kMaxBatchGrowth times the
// first.
constexpr std::size_t kPumpEveryStatements = 256;
constexpr std::size_t kPumpEveryBytes = 64 * 1024;
constexpr auto kQuickBatch = std::chrono::microseconds(250);
// How long the pool's threads woken for a search look for its ranges.
constexpr auto kWakeAheadAtMost = std::chrono::milliseconds(2);
constexpr std::size_t kMaxBatchGrowth = 16;
// Statements scored together before they are judged one by one.
constexpr std::size_t kChunk = 64;
// Statements one thread scores at a time when they are shared out.
constexpr std::size_t kTask = 32;
// Candidates from which each thread ranks a slice of them, and the least a
// slice holds.
constexpr std::size_t kRankSlice = 8192;
// Statements that reached the minimum from which the walk over them is
// shared out among the pool's threads (for fewer, waking them costs about
// what they save), and how many each share holds (a stretch between two
// pumps is shared out when it holds more than one).
constexpr std::size_t kSharedWalkFrom = std::size_t{1} << 15;
constexpr std::size_t kWalkShare = 2048;
// Statement bytes between two pumps below which one thread scores them all.
constexpr std::size_t kSharedFromBytes = 16 * 1024;
// Statements the walk asks ahead for: their places lie in a long table
// the walk skips through.
constexpr std::size_t kTextsAhead = 16;

// The first statement from `from` (below `end`) whose bit is set, or `end`.
std::size_t NextMarked(std::span<const std::uint64_t> bits, std::size_t from, std::size_t end) {
  while (from < end) {
    const std::uint64_t word = bits[from >> 6] >> (from & 63);
    if (word != 0) return std::min(end, from + static_cast<std::size_t>(__builtin_ctzll(word)));
    from = (from | 63) + 1;
  }
  return end;
}

// The index of the statement list, kept for the library's life (worker
// threads may outlive the statics).
StatementIndex& TheStatementIndex() {
  static StatementIndex* index = new StatementIndex;
  return *index;
}

// The index, brought up to the statement list as it is now.
const StatementIndex& CurrentStatementIndex() {
  StatementIndex& index = TheStatementIndex();
  if (index.Version() != g_memoryStatements.Version()) index.Build(g_memoryStatements);
  return index;
}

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

void ShowSearchError(const char* text) { vexa::ShowMessageBox(text, "Error", vexa::kMbOk); }

// Numbers distinct texts 0, 1, 2, ... in the order they are first added. A
// search adds thousands of words; the numbering keeps its storage from one
// search to the next, so that it allocates nothing once it has grown. The
// texts lie end to end in one buffer: adding one is a copy onto its end, not
// a string of its own to fill, and the look-ups walk one block of memory.
// A text it returns stays valid until the next Add or Clear.
class TextNumbering {
 public:
  void Clear() {
    count_ = 0;
    std::fill(slots_.begin(), slots_.end(), -1);
    chars_.clear();
    begins_.assign(1, 0);
    hashes_.clear();
  }

  int Size() const { return count_; }
  std::string_view operator[](int id) const {
    const std::size_t at = begins_[static_cast<std::size_t>(id)];
    return {chars_.data() + at, begins_[static_cast<std::size_t>(id) + 1] - at};
  }

  // The number of `text`, and whether it was added just now.
  std::pair<int, bool> Add(std::string_view text) {
    if (static_cast<std::size_t>(count_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t hash = QuickHash(text);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const int id = slots_[at];
      if (id < 0) {
        slots_[at] = count_;
        chars_.append(text);
        begins_.push_back(chars_.size());
        hashes_.push_back(hash);
        return {count_++, true};
      }
      if (hashes_[static_cast<std::size_t>(id)] == hash && (*this)[id] == text) return {id, false};
    }
  }

 private:
  // Twice the slots, the numbered texts placed again.
  void Grow() {
    slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), -1);
    const std::size_t mask = slots_.size() - 1;
    for (int id = 0; id < count_; ++id) {
      std::size_t at = hashes_[static_cast<std::size_t>(id)] & mask;
      while (slots_[at] >= 0) at = (at + 1) & mask;
      slots_[at] = id;
    }
  }

  std::string chars_;                        // the texts by number, end to end
  std::vector<std::size_t> begins_{0};       // by number, and one more: where each starts in chars_
  std::vector<std::size_t> hashes_;          // by number
  std::vector<int> slots_;                   // open addressing: a number or -1
  int count_ = 0;
};

// Finds which of a set of texts occur in a statement, in one pass over it: an
// Aho-Corasick automaton over the byte classes the texts use. The shallow
// states have full rows of transitions (one load per byte); the deeper ones,
// met less often, keep their own edges and fall back along failure links.
class PatternAutomaton {
 public:
  // Statements scanned side by side: their loads overlap instead of waiting
  // for each other.
  static constexpr int kLanes = 4;

  // What one thread's scans write: kept apart from the automaton, which
  // several threads read at once.
  struct Cursor {
    std::array<std::vector<std::uint32_t>, kLanes> events;
    std::array<std::size_t, kLanes> eventCount{};
  };

  void Reset() {
    ids_.Clear();
  }

  // The id of a non-empty text, the same for equal texts.
  int Add(std::string_view text) {
    return ids_.Add(text).first;
  }

  int PatternCount() const { return ids_.Size(); }
  std::string_view Pattern(int id) const { return ids_[id]; }

  void Compile() {
    // Byte classes: 0 for bytes no text uses, one class per byte that one does.
    classOf_.fill(0);
    int classes = 1;
    for (int id = 0; id < ids_.Size(); ++id)
      for (unsigned char b : ids_[id])
        if (classOf_[b] == 0) classOf_[b] = static_cast<std::uint16_t>(classes++);
    shift_ = 1;
    while ((1 << shift_) < classes) ++shift_;
    stride_ = 1u << shift_;

    // The texts in order, sorted by their first eight bytes as one number,
    // most significant first, so that most comparisons need not look at the
    // texts themselves.
    sortKeys_.resize(static_cast<std::size_t>(ids_.Size()));
    for (int id = 0; id < ids_.Size(); ++id) {
      const std::string_view text = ids_[id];
      std::uint64_t key = 0;
      for (std::size_t k = 0; k < 8; ++k)
        key = key << 8 | (k < text.size() ? static_cast<unsigned char>(text[k]) : 0u);
      sortKeys_[static_cast<std::size_t>(id)] = {key, id};
    }
    SortKeys();
    // The states, numbered breadth first, straight from the sorted texts:
    // the texts that share a prefix stand together, so a state at depth
    // d + 1 is new exactly where a text's first d + 1 bytes differ from the
    // text's before it among those still going. A state's children get
    // consecutive numbers, and the states of a level are
    // [levelBegin_[d], levelBegin_[d + 1]).
    trieTerm_.assign(1, -1);  // state -> text ending there
    stateClass_.assign(1, 0);  // state -> class of the byte that leads to it
    childCount_.assign(1, 0);
    going_.resize(sortKeys_.size());
    for (std::size_t i = 0; i < going_.size(); ++i) going_[i] = sortKeys_[i].second;
    goingState_.assign(going_.size(), 0);
    levelBegin_.assign({0, 1});
    for (std::size_t depth = 0; !going_.empty(); ++depth) {
      std::size_t kept = 0;
      std::uint32_t lastParent = 0, lastChild = 0;
      int lastByte = -1;
      for (std::size_t i = 0; i < going_.size(); ++i) {
        const int id = going_[i];
        const std::string_view text = ids_[id];
        const std::uint32_t parent = goingState_[i];
        const int byte = static_cast<unsigned char>(text[depth]);
        if (parent != lastParent || byte != lastByte) {
          lastChild = static_cast<std::uint32_t>(trieTerm_.size());
          trieTerm_.push_back(-1);
          stateClass_.push_back(classOf_[static_cast<std::size_t>(byte)]);
          childCount_.push_back(0);
          ++childCount_[parent];
          lastParent = parent;
          lastByte = byte;
        }
        if (text.size() == depth + 1) {
          trieTerm_[lastChild] = id;
        } else {
          going_[kept] = id;
          goingState_[kept++] = lastChild;
        }
      }
      going_.resize(kept);
      goingState_.resize(kept);
      levelBegin_.push_back(static_cast<std::uint32_t>(trieTerm_.size()));
    }
    const std::size_t nodes = trieTerm_.size();
    // Children follow their parents' order: the first child of state s is
    // 1 + the children of every state before it.
    childBegin_.resize(nodes + 1);
    childBegin_[0] = 1;
    for (std::size_t n = 0; n < nodes; ++n) childBegin_[n + 1] = childBegin_[n] + childCount_[n];

    // In that order: failure links, match chains, and the transitions, as
    // full rows for the first states (each copied from its failure state's,
    // which is shallower and so finished) and as lists of the trie's own
    // edges for the deeper ones. The rows take 16-bit entries whenever every
    // state number fits, which halves what a scan keeps in the cache.
    denseStates_ = static_cast<std::uint32_t>(std::min<std::size_t>(nodes, kDenseStates));
    narrow_ = nodes < 0x8000;
    if (narrow_)
      FillRows(dense16_);
    else
      FillRows(dense_);
  }

  // Gives every state the values of all the texts that end there, itself
  // or through a shorter suffix: values[begin[id], begin[id + 1]) for text
  // id. A scan's report then reads one short run per match.
  void AttachValues(std::span<const int> begin, std::span<const int> values) {
    const std::size_t nodes = chain_.size();
    // Shared out only when there are many: a short job costs more in
    // handing out than it saves.
    constexpr std::size_t kStatesPerTask = 2048;
    const std::size_t tasks = (nodes + kStatesPerTask - 1) / kStatesPerTask;
    auto forStates = [&](auto&& each) {
      WorkerPool::Shared().Run(tasks, [&](std::size_t task, int) {
        const std::size_t from = task * kStatesPerTask;
        for (std::size_t state = from; state < std::min(nodes, from + kStatesPerTask); ++state) each(state);
      });
    };
    // How many values each state gets, where they start, then the values.
    outBegin_.resize(nodes + 1);
    forStates([&](std::size_t state) {
      std::uint32_t count = 0;
      for (std::uint32_t n = chain_[state]; n != 0; n = chainNext_[n]) {
        const auto id = static_cast<std::size_t>(chainPattern_[n]);
        count += static_cast<std::uint32_t>(begin[id + 1] - begin[id]);
      }
      outBegin_[state] = count;
    });
    std::uint32_t at = 0;
    for (std::size_t state = 0; state < nodes; ++state) at += std::exchange(outBegin_[state], at);
    outBegin_[nodes] = at;
    out_.resize(at);
    forStates([&](std::size_t state) {
      int* to = out_.data() + outBegin_[state];
      for (std::uint32_t n = chain_[state]; n != 0; n = chainNext_[n]) {
        const auto id = static_cast<std::size_t>(chainPattern_[n]);
        to = std::copy(values.begin() + begin[id], values.begin() + begin[id + 1], to);
      }
    });
  }

  // Scans the texts, kLanes at a time side by side, each lane taking the
  // next text when its own is done, and calls done(text index, lane) as each
  // one ends; ReportLane(lane, ...) then gives its matches.
  template <class F>
  void ScanAll(Cursor& cursor, std::span<const std::string_view> texts, F&& done) const {
    if (texts.empty()) return;
    if (narrow_)
      ScanAllWith(cursor, dense16_.data(), texts, done);
    else
      ScanAllWith(cursor, dense_.data(), texts, done);
  }

  // ScanAll over full rows of entries of type E.
  template <class E, class F>
  void ScanAllWith(Cursor& cursor, const E* dense, std::span<const std::string_view> texts, F&& done) const {
    auto& events = cursor.events;
    auto& eventCount = cursor.eventCount;
    const std::uint16_t* classOf = classOf_.data();
    std::array<const unsigned char*, kLanes> p{}, end{};
    std::array<std::uint32_t, kLanes> state{};
    std::array<int, kLanes> slot{};
    std::size_t started = 0, finished = 0;
    // A lane without a text of its own follows the rest of another lane's
    // text, for nothing, so that no lane runs short of bytes.
    auto assign = [&](int l) {
      std::string_view t;
      if (started < texts.size()) {
        slot[l] = static_cast<int>(started);
        t = texts[started++];
      } else {
        slot[l] = -1;
        for (int m = 0; m < kLanes; ++m)
          if (slot[m] >= 0) {
            t = std::string_view(reinterpret_cast<const char*>(p[m]), static_cast<std::size_t>(end[m] - p[m]));
            break;
          }
      }
      p[l] = reinterpret_cast<const unsigned char*>(t.data());
      end[l] = p[l] + t.size();
      state[l] = 0;
      if (events[l].size() < t.size() + 1) events[l].resize(t.size() + 1);
      eventCount[l] = 0;
    };
    slot.fill(-1);
    for (int l = 0; l < kLanes; ++l) assign(l);
    static_assert(kLanes == 4);
    const std::uint32_t denseEnd = denseStates_ << 1;
    const int shift = shift_;
    auto step = [&](std::uint32_t entry, unsigned char byte) {
      const std::uint16_t cls = classOf[byte];
      return entry < denseEnd ? static_cast<std::uint32_t>(dense[((entry >> 1) << shift) + cls])
                              : Next(dense, entry >> 1, cls);
    };
    while (finished < texts.size()) {
      std::size_t steps = std::numeric_limits<std::size_t>::max();
      for (int l = 0; l < kLanes; ++l) steps = std::min(steps, static_cast<std::size_t>(end[l] - p[l]));
      // Every entry is stored; the cursor moves on only past those with a
      // match, so the loop has no branch of its own.
      std::uint32_t s0 = state[0], s1 = state[1], s2 = state[2], s3 = state[3];
      const unsigned char *q0 = p[0], *q1 = p[1], *q2 = p[2], *q3 = p[3];
      std::uint32_t* e0 = events[0].data() + eventCount[0];
      std::uint32_t* e1 = events[1].data() + eventCount[1];
      std::uint32_t* e2 = events[2].data() + eventCount[2];
      std::uint32_t* e3 = events[3].data() + eventCount[3];
      for (std::size_t i = 0; i < steps; ++i) {
        s0 = step(s0, q0[i]);
        s1 = step(s1, q1[i]);
        s2 = step(s2, q2[i]);
        s3 = step(s3, q3[i]);
        *e0 = s0;
        e0 += s0 & 1u;
        *e1 = s1;
        e1 += s1 & 1u;
        *e2 = s2;
        e2 += s2 & 1u;
        *e3 = s3;
        e3 += s3 & 1u;
      }
      state = {s0, s1, s2, s3};
      eventCount[0] = static_cast<std::size_t>(e0 - events[0].data());
      eventCount[1] = static_cast<std::size_t>(e1 - events[1].data());
      eventCount[2] = static_cast<std::size_t>(e2 - events[2].data());
      eventCount[3] = static_cast<std::size_t>(e3 - events[3].data());
      for (int l = 0; l < kLanes; ++l) {
        p[l] += steps;
        if (p[l] != end[l]) continue;
        if (slot[l] >= 0) {
          done(static_cast<std::size_t>(slot[l]), l);
          ++finished;
        }
        assign(l);
      }
    }
  }

  // Calls each(value) for the values of every match of lane `lane` in the
  // last scan, as often as the texts occurred.
  template <class F>
  void ReportLane(const Cursor& cursor, int lane, F&& each) const {
    const std::uint32_t* events = cursor.events[lane].data();
    for (std::size_t i = 0; i < cursor.eventCount[lane]; ++i) {
      const std::uint32_t state = events[i] >> 1;
      for (std::uint32_t k = outBegin_[state]; k < outBegin_[state + 1]; ++k) each(out_[k]);
    }
  }

 private:
  // Sorts sortKeys_ by key, a byte at a time from the lowest (skipping the
  // bytes all keys share), then the rare runs of equal keys by their texts.
  void SortKeys() {
    const std::size_t n = sortKeys_.size();
    std::array<std::array<std::uint32_t, 256>, 8> counts{};
    for (const auto& [key, id] : sortKeys_)
      for (int b = 0; b < 8; ++b) ++counts[b][key >> (8 * b) & 0xFF];
    sortSpare_.resize(n);
    for (int b = 0; b < 8; ++b) {
      auto& c = counts[b];
      if (n == 0 || c[sortKeys_[0].first >> (8 * b) & 0xFF] == n) continue;
      std::uint32_t at = 0;
      for (std::uint32_t& slot : c) at += std::exchange(slot, at);
      for (const auto& entry : sortKeys_) sortSpare_[c[entry.first >> (8 * b) & 0xFF]++] = entry;
      sortKeys_.swap(sortSpare_);
    }
    for (std::size_t i = 0; i < n;) {
      std::size_t j = i + 1;
      while (j < n && sortKeys_[j].first == sortKeys_[i].first) ++j;
      if (j - i > 1)
        std::sort(sortKeys_.begin() + static_cast<std::ptrdiff_t>(i), sortKeys_.begin() + static_cast<std::ptrdiff_t>(j),
                  [&](const auto& x, const auto& y) { return ids_[x.second] < ids_[y.second]; });
      i = j;
    }
  }

  // States with a full row of transitions: the shallow ones, where a scan
  // spends most of its bytes, in little enough memory to stay in the cache.
  static constexpr std::size_t kDenseStates = 4096;

  // The entry for class `cls` from `state`, over rows of entries of type E.
  template <class E>
  std::uint32_t Next(const E* dense, std::uint32_t state, std::uint16_t cls) const {
    for (;;) {
      if (state < denseStates_) [[likely]]
        return dense[static_cast<std::size_t>(state) * stride_ + cls];
      const std::uint32_t at = state - denseStates_;
      for (std::uint32_t k = sparseBegin_[at]; k < sparseBegin_[at + 1]; ++k)
        if (sparse_[k].cls == cls) return sparse_[k].entry;
      state = fail_[state];
    }
  }

  // Failure links, match chains and transitions, level by level: a
  // state's failure state is shallower, so its row or edges and its match
  // chain are finished before the state's own level starts, and the states
  // of one level can be filled side by side.
  template <class E>
  void FillRows(std::vector<E>& dense) {
    const std::size_t nodes = trieTerm_.size();
    dense.resize(static_cast<std::size_t>(denseStates_) * stride_);
    fail_.assign(nodes, 0);
    chainPattern_.assign(nodes, -1);
    chainNext_.assign(nodes, 0);
    chain_.assign(nodes, 0);
    // Where each deeper state's edges go: as many as its children.
    sparseBegin_.resize(nodes - denseStates_ + 1);
    std::uint32_t edges = 0;
    for (std::size_t id = denseStates_; id < nodes; ++id) {
      sparseBegin_[id - denseStates_] = edges;
      edges += childBegin_[id + 1] - childBegin_[id];
    }
    sparseBegin_.back() = edges;
    sparse_.resize(edges);

    auto fill = [&](std::uint32_t id) {
      E* row = nullptr;
      SparseEdge* own = nullptr;
      if (id < denseStates_) {
        row = dense.data() + static_cast<std::size_t>(id) * stride_;
        if (id == 0)
          std::fill_n(row, stride_, E{0});
        else
          std::copy_n(dense.data() + static_cast<std::size_t>(fail_[id]) * stride_, stride_, row);
      } else {
        own = sparse_.data() + sparseBegin_[id - denseStates_];
      }
      for (std::uint32_t vid = childBegin_[id]; vid < childBegin_[id + 1]; ++vid) {
        const std::uint16_t cls = stateClass_[vid];
        const std::uint32_t f = id == 0 ? 0 : Next(dense.data(), fail_[id], cls) >> 1;
        fail_[vid] = f;
        chainPattern_[vid] = trieTerm_[vid];
        chainNext_[vid] = chainPattern_[f] >= 0 ? f : chainNext_[f];
        chain_[vid] = chainPattern_[vid] >= 0 ? vid : chainNext_[vid];
        const std::uint32_t entry = (vid << 1) | (chain_[vid] != 0 ? 1u : 0u);
        if (row)
          row[cls] = static_cast<E>(entry);
        else
          *own++ = {cls, entry};
      }
    };
    // A level shorter than this is filled by this thread alone.
    constexpr std::uint32_t kSharedLevel = 1024;
    constexpr std::uint32_t kStatesPerTask = 256;
    WorkerPool& pool = WorkerPool::Shared();
    for (std::size_t level = 0; level + 1 < levelBegin_.size(); ++level) {
      const std::uint32_t first = levelBegin_[level], end = levelBegin_[level + 1];
      if (end - first < kSharedLevel) {
        for (std::uint32_t id = first; id < end; ++id) fill(id);
        continue;
      }
      pool.Run((end - first + kStatesPerTask - 1) / kStatesPerTask, [&](std::size_t task, int) {
        const auto from = static_cast<std::uint32_t>(first + task * kStatesPerTask);
        for (std::uint32_t id = from; id < std::min(end, from + kStatesPerTask); ++id) fill(id);
      });
    }
  }

  struct SparseEdge {
    std::uint16_t cls;
    std::uint32_t entry;
  };

  TextNumbering ids_;
  std::array<std::uint16_t, 256> classOf_{};
  int shift_ = 1;
  std::uint32_t stride_ = 2;  // 1 << shift_: a state's row starts at state << shift_
  // Building scratch.
  std::vector<int> trieTerm_, going_;
  std::vector<std::pair<std::uint64_t, int>> sortKeys_, sortSpare_;
  std::vector<std::uint16_t> stateClass_;
  std::vector<std::uint32_t> childCount_, childBegin_, goingState_, levelBegin_;
  // The automaton, by state (breadth-first number). Entries hold the next
  // state << 1, the lowest bit set when some text ends there (itself or
  // through a shorter suffix).
  std::uint32_t denseStates_ = 0;
  bool narrow_ = false;                     // the rows are dense16_, not dense_
  std::vector<std::uint32_t> dense_;        // state * stride_ + class -> entry
  std::vector<std::uint16_t> dense16_;      // the same, when every entry fits
  std::vector<std::uint32_t> sparseBegin_;  // deeper states: their own edges
  std::vector<SparseEdge> sparse_;
  std::vector<std::uint32_t> fail_;
  std::vector<std::uint32_t> chain_;     // first state of the state's match chain (0: none)
  std::vector<std::uint32_t> chainNext_; // next shorter state of the chain (0: none)
  std::vector<int> chainPattern_;        // text ending in the state (-1: none)
  std::vector<std::uint32_t> outBegin_;  // by state: where its values start in out_
  std::vector<int> out_;
};

enum ScorePart : std::uint8_t { kHardPart, kTopicPart, kRelatedPart, kWeightPart, kChipPart, kPartCount };

// What the skip rules need to know of a statement on its own, whatever the
// message: worked out once and kept with the statement's hash, so that a
// search over an unchanged memory does not test the word lists again.
enum StatementTrait : std::uint8_t {
  kTraitSelf = 1,          // HasSelfReference
  kTraitSelfQuestion = 2,  // a question about the speaker ("Do I love you?")
  kTraitLibido = 4,        // HasLibidoWord
  kTraitLove = 8,          // HasLoveWord
  kTraitsKnown = 128,
};

struct StatementTraits {
  std::size_t hash = 0;
  std::size_t size = 0;
  std::uint8_t bits = 0;
};

std::uint8_t TraitsOf(std::string_view s) {
  std::uint8_t bits = kTraitsKnown;
  const bool self = HasSelfReference(s);
  if (self) bits |= kTraitSelf;
  if (self && Contains(s, "?") && ((!Contains(s, "you") && !Contains(s, "You")) || IsSelfBeforeYou(s)))
    bits |= kTraitSelfQuestion;
  if (HasLibidoWord(s)) bits |= kTraitLibido;
  if (HasLoveWord(s)) bits |= kTraitLove;
  return bits;
}

// A statement's traits, from `checked` when known for the list as it is
// (kTraitsKnown set), else from `traits` when that entry is for the same
// text, else worked out; both entries are brought up to date.
inline std::uint8_t TraitsAt(std::uint8_t* checked, StatementTraits* traits, std::size_t index, std::string_view s) {
  if (checked[index]) return checked[index];
  StatementTraits& t = traits[index];
  const std::size_t hash = QuickHash(s);
  if (!(t.bits & kTraitsKnown) || t.hash != hash || t.size != s.size()) t = {hash, s.size(), TraitsOf(s)};
  checked[index] = t.bits;
  return t.bits;
}

// The statements a search with cheap skip rules drops whatever their score:
// those whose traits hold one of `skipped`. Each statement's entries are
// written by one thread only.
struct TraitFilter {
  std::uint8_t skipped = 0;  // 0: none dropped
  std::uint8_t* checked = nullptr;
  StatementTraits* traits = nullptr;
  const Text* texts = nullptr;

  bool Drops(std::uint32_t k) const { return skipped != 0 && (TraitsAt(checked, traits, k, texts[k]) & skipped) != 0; }
};

// Rows of the word-weight and emotion-chip tables with at least this many
// scoring cells are added up as a whole: what such a row adds to each
// statement is worked out once and kept (RowSumCache), so that a turn adds
// one column per long row instead of a list per cell. The long rows are
// those of the most common message words ("a", "of", "the"), which come back
// in nearly every turn and whose cells are found in most statements.
constexpr std::size_t kRowSumFrom = 150;
// Long rows one turn adds up as a whole at most (the others are added cell
// by cell): each takes a column as long as the memory while it is worked
// out, and a message of many common words must not take one for each.
constexpr std::size_t kMostRowSums = 24;

// What a long row adds to each statement of one statement list, kept for
// the list's version while the kept rows stay within a budget; the rows used
// longest ago go first. A row is known by where its pass found its cells
// when the pass can tell (a turn meets the same rows again), else by its
// cells (their words and weights).
class RowSumCache {
 public:
  struct Row {
    std::string key;
    std::uint64_t hash = 0;
    // A weight row's sums, each capped at the weight cap (its weights are
    // all at least 0, so capping each row first caps the total alike); a
    // chip row's, exact (its weights' magnitudes add up below 2^15).
    std::vector<std::uint8_t> capped;
    std::vector<std::int16_t> exact;
    std::uint64_t lastUse = 0;

    std::size_t Bytes() const { return key.capacity() + capped.capacity() + exact.capacity() * sizeof(std::int16_t); }
  };

  // Starts a turn over the statement list of `version`: forgets the rows of
  // another, and those used longest ago while the kept ones take more than
  // the budget.
  void Begin(std::uint64_t version) {
    ++turn_;
    if (version != version_) {
      rows_.clear();
      bytes_ = 0;
      version_ = version;
    }
    if (bytes_ <= kBudget) return;
    std::sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a->lastUse > b->lastUse; });
    while (!rows_.empty() && bytes_ > kBudget / 4 * 3) {
      bytes_ -= rows_.back()->Bytes();
      rows_.pop_back();
    }
  }

  // The kept row of `key`, or null. A row found or added stays until the
  // next Begin.
  const Row* Find(std::string_view key, std::uint64_t hash) {
    for (const auto& row : rows_)
      if (row->hash == hash && row->key == key) {
        row->lastUse = turn_;
        return row.get();
      }
    return nullptr;
  }

  // A new row for `key`, its sums still to be filled in; counted once they are.
  Row& Add(std::string_view key, std::uint64_t hash) {
    auto row = std::make_unique<Row>();
    row->key.assign(key);
    row->hash = hash;
    row->lastUse = turn_;
    rows_.push_back(std::move(row));
    return *rows_.back();
  }
  void Count(const Row& row) { bytes_ += row.Bytes(); }
  // Drops a row not counted yet.
  void Forget(const Row* row) {
    std::erase_if(rows_, [row](const auto& kept) { return kept.get() == row; });
  }

 private:
  static constexpr std::size_t kBudget = 8u << 20;
  std::vector<std::unique_ptr<Row>> rows_;
  std::size_t bytes_ = 0;
  std::uint64_t version_ = ~std::uint64_t{0};
  std::uint64_t turn_ = 0;
};

// A moment's wait in a loop that waits for another thread (a merge of some
// hundred candidates, a few microseconds).
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// The score of a statement for one message. Every score item (a hard-match
// word, a token, a related word, a weight word, a chip word) becomes a group
// that adds its value once when any of its texts (the word, or also its
// capitalised form) occurs in the statement; items with the same key share a
// group whose value is their sum.
// The tasks the statements are scored in, each a range of them: some
// thousands or more each, so that the statements rather than the groups
// make up a task's work, and one for fewer than two shares: for those,
// waking the threads costs more than they save.
std::size_t RangeTasks(std::size_t statements, const WorkerPool& pool) {
  constexpr std::size_t kWordsPerShare = 256;  // 16384 statements
  constexpr std::size_t kWordsPerRange = 128;  // 8192 statements
  const std::size_t words = statements / 64 + 1;
  return words < 2 * kWordsPerShare
             ? 1
             : std::clamp<std::size_t>(words / kWordsPerRange, 1, static_cast<std::size_t>(pool.Threads()));
}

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
  void Build(std::span<const Text> tokens, const WeightTableSet& weights, const WeightTableSet& chip) {
    CollectItems(tokens, weights, chip);
    if (!built_ || items_ != builtItems_) BuildGroups();
    // A turn with long rows is scored through ScoreHolders: their
    // collection made sure that every sum stays exact.
    invertible_ = rows_.empty() ? itemsInvertible_ : true;
  }

 private:
  // The groups and matcher of this turn's items.
  void BuildGroups() {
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
      const int group = AddItem(item.part, item.word, item.capitalised, item.value);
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
    for (const auto& [text, group] : links_) textsOf_[static_cast<std::size_t>(groupsFill_[static_cast<std::size_t>(group)]++)] = text;
    if (itemsInvertible_) {
      std::swap(builtItems_, items_);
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
    built_ = true;
  }

 public:
  // Marks (a bit per statement) the statements that can reach `minimum`: a
  // statement whose score is below it is no candidate whatever else holds,
  // so only statements that may hold some text of a group that could lift
  // them there need scoring. `tally` is a prepared one (Prepare).
  void MarkReach(const StatementIndex& index, double minimum, Tally& tally, std::span<std::uint64_t> bits) const {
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
      std::stable_sort(order_.begin(), order_.end(),
                       [&](int x, int y) { return groups_[static_cast<std::size_t>(x)].bound < groups_[static_cast<std::size_t>(y)].bound; });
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
    std::vector<std::uint64_t> touched;   // a bit per statement that holds some group's text
    std::vector<std::uint64_t> negative;  // ... some weight group's with a negative item
    std::vector<const HolderCache::Holders*> holders;  // by group (null for the always-found ones)
    std::vector<std::string_view> texts;                // the groups' texts, group by group
    std::vector<std::uint32_t> textsBegin;              // by group: where its texts start
    std::vector<std::vector<std::uint32_t>> rangeIds;   // by task: the statements it found reaching the minimum
    std::vector<std::vector<double>> rangeScores;       // ... and their scores
    std::vector<List> lists;                            // the groups' lists that can change a sum
    std::vector<std::vector<std::uint32_t>> cursors;    // by task and list: where its numbers go on
    std::vector<std::size_t> rangeAt;                   // by task: where its statements go in the whole list
    // With `best` asked for: by task, the best of its range, then the best
    // of all, best first, as (score, statement).
    std::vector<std::vector<std::pair<double, std::uint32_t>>> rangeBest;
    std::vector<std::pair<double, std::uint32_t>> best, bestSpare;
    std::atomic_flag bestBusy;  // held by the range merging its best into `best`
    // The statements that reached the minimum, and the ranges whose lists
    // are still to be joined into the caller's (0: none).
    std::size_t reached = 0;
    std::size_t unjoined = 0;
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
  static void Join(Sums& sums, std::vector<std::uint32_t>& ids, std::vector<double>& scores) {
    if (sums.unjoined == 0) return;
    ids.clear();
    scores.clear();
    for (std::size_t task = 0; task < sums.unjoined; ++task) {
      ids.insert(ids.end(), sums.rangeIds[task].begin(), sums.rangeIds[task].end());
      scores.insert(scores.end(), sums.rangeScores[task].begin(), sums.rangeScores[task].end());
    }
    sums.unjoined = 0;
  }

  // Scores statements [0, end) of the list the cache was begun for (it has
  // `statements` of them) group by group, each group over the statements
  // that hold one of its texts, and sets `ids` to those that reach
  // `minimum`, in memory order, and `scores` to their scores: the scores
  // Score gives, for an invertible scorer. What the two held before goes
  // (their storage is kept).
  void ScoreHolders(HolderCache& cache, RowSumCache& rowSums, std::size_t statements, std::size_t end, double minimum,
                    const TraitFilter& filter, std::size_t best, Sums& sums, std::vector<std::uint32_t>& ids,
                    std::vector<double>& scores) const {
    try {
      FindRowSums(cache, rowSums, statements, sums);
      if (magnitude_ + rowsMagnitude_ < 0x1p31)
        AddAndJudge(cache, statements, end, minimum, filter, best, sums, sums.narrow, ids, scores);
      else
        AddAndJudge(cache, statements, end, minimum, filter, best, sums, sums.wide, ids, scores);
    } catch (...) {
      // Sums left part way would count in the next turn: start them afresh.
      sums.narrow.other.clear();
      sums.wide.other.clear();
      sums.touched.clear();
      throw;
    }
  }

 private:
  // Sets sums.cappedRows and sums.exactRows to the sums of this turn's long
  // rows over the list the caches were begun for (`statements` of them):
  // kept ones, and the others worked out from the statements that hold each
  // cell's texts and kept.
  void FindRowSums(HolderCache& cache, RowSumCache& rowSums, std::size_t statements, Sums& sums) const {
    sums.cappedRows.clear();
    sums.exactRows.clear();
    sums.newRows.clear();
    sums.foundRows.clear();
    sums.rowTexts.clear();
    sums.rowTextsBegin.assign(1, 0);
    std::string& key = sums.rowKey;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      const Row& row = rows_[r];
      key.assign(1, static_cast<char>(row.part));
      if (const Row::Source& source = row.source; source.pass.version != 0) {
        // A row's cells are many (hundreds of words): where they came from
        // is a short key. The versions are never given twice, so this key
        // is another row's only when its cells are the same.
        key.push_back('s');
        for (const std::uint64_t v : {source.pass.version, source.pass.from, source.filter})
          key.append(reinterpret_cast<const char*>(&v), sizeof v);
        key.append(source.word);
      } else {
        key.push_back('c');
        for (std::size_t c = row.begin; c < row.end; ++c) {
          const WeightCell& cell = rowCells_[c];
          const auto word = static_cast<std::uint32_t>(cell.word.size()), capitalized = static_cast<std::uint32_t>(cell.capitalized.size());
          key.append(reinterpret_cast<const char*>(&cell.weight), sizeof cell.weight);
          key.append(reinterpret_cast<const char*>(&word), sizeof word).append(cell.word);
          key.append(reinterpret_cast<const char*>(&capitalized), sizeof capitalized).append(cell.capitalized);
        }
      }
      const std::uint64_t hash = QuickHash(key);
      const RowSumCache::Row* kept = rowSums.Find(key, hash);
      sums.foundRows.push_back(kept);
      if (!kept) {
        RowSumCache::Row& added = rowSums.Add(key, hash);
        sums.foundRows.back() = &added;
        sums.newRows.emplace_back(r, &added);
        // A cell is found as its word or its capitalised form, as an item's
        // group is; a cell of no word is in every statement (no texts).
        for (std::size_t c = row.begin; c < row.end; ++c) {
          const WeightCell& cell = rowCells_[c];
          if (!cell.word.empty()) {
            sums.rowTexts.push_back(cell.word);
            if (!cell.capitalized.empty() && cell.capitalized != cell.word) sums.rowTexts.push_back(cell.capitalized);
          }
          sums.rowTextsBegin.push_back(static_cast<std::uint32_t>(sums.rowTexts.size()));
        }
      }
    }
    if (!sums.newRows.empty()) try {
      cache.FindMany(sums.rowTexts, sums.rowTextsBegin, sums.rowHolders);
      std::vector<std::size_t> firstSet(sums.newRows.size() + 1, 0);
      for (std::size_t i = 0; i < sums.newRows.size(); ++i) {
        const Row& row = rows_[sums.newRows[i].first];
        firstSet[i + 1] = firstSet[i] + (row.end - row.begin);
      }
      WorkerPool::Shared().Run(sums.newRows.size(), [&](std::size_t i, int) {
        const Row& row = rows_[sums.newRows[i].first];
        // In 64 bits: a weight row's cells may each weigh up to what 32 bits
        // hold, and a statement holding two of them passes that before the
        // cap is applied.
        std::vector<std::int64_t> sum(statements, 0);
        for (std::size_t c = row.begin; c < row.end; ++c) {
          const std::int64_t weight = rowCells_[c].weight;
          const HolderCache::Holders* holders = sums.rowHolders[firstSet[i] + (c - row.begin)];
          if (!holders) {
            for (std::int64_t& v : sum) v += weight;
          } else if (holders->Dense()) {
            for (std::size_t w = 0; w < holders->bits.size(); ++w)
              for (std::uint64_t bits = holders->bits[w]; bits != 0; bits &= bits - 1) {
                const std::size_t k = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
                if (k < statements) sum[k] += weight;
              }
          } else {
            for (std::uint32_t k : holders->ids) sum[k] += weight;
          }
        }
        RowSumCache::Row& out = *sums.newRows[i].second;
        if (row.part == kWeightPart) {
          out.capped.resize(statements);
          for (std::size_t k = 0; k < statements; ++k)
            out.capped[k] = static_cast<std::uint8_t>(std::min<std::int64_t>(sum[k], static_cast<std::int64_t>(kWeightCap)));
        } else {
          out.exact.assign(sum.begin(), sum.end());
        }
      });
      for (const auto& [r, row] : sums.newRows) rowSums.Count(*row);
    } catch (...) {
      // Rows left without their sums must not be found by a later turn.
      for (const auto& [r, row] : sums.newRows) rowSums.Forget(row);
      throw;
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      const RowSumCache::Row* row = sums.foundRows[r];
      if (rows_[r].part == kWeightPart)
        sums.cappedRows.push_back(row->capped.data());
      else
        sums.exactRows.push_back(row->exact.data());
    }
  }

  // `columns` holds sums of type T; every sum of some items' values lies
  // within magnitude_, which T holds exactly.
  template <class T>
  void AddAndJudge(HolderCache& cache, std::size_t statements, std::size_t end, double minimum, const TraitFilter& filter,
                   std::size_t best, Sums& sums, Sums::Columns<T>& columns, std::vector<std::uint32_t>& ids,
                   std::vector<double>& scores) const {
    const std::size_t words = statements / 64 + 1;
    if (columns.other.size() != statements) {
      for (auto* v : {&columns.other, &columns.weight}) v->assign(statements, 0);
      columns.bound.clear();
    }
    if (sums.touched.size() != words) {
      sums.touched.assign(words, 0);
      sums.negative.assign(words, 0);
    }
    if (weightsInOrder_ && columns.bound.size() != statements) columns.bound.assign(statements, 0);
    double baseOther = 0, baseWeight = 0, baseBound = 0;
    bool baseNegative = false;
    for (int g : alwaysGroups_) {
      const Group& group = groups_[static_cast<std::size_t>(g)];
      if (group.part != kWeightPart) {
        baseOther += group.value;
        continue;
      }
      baseWeight += group.value;
      baseBound += group.bound;
      baseNegative = baseNegative || group.negative;
    }

    // Every group's statements, looked up together.
    sums.texts.clear();
    sums.textsBegin.assign(1, 0);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      if (!groups_[g].always)
        for (int k = textsBegin_[g]; k < textsBegin_[g + 1]; ++k)
          sums.texts.push_back(automaton_.Pattern(textsOf_[static_cast<std::size_t>(k)]));
      sums.textsBegin.push_back(static_cast<std::uint32_t>(sums.texts.size()));
    }
    cache.FindMany(sums.texts, sums.textsBegin, sums.holders);
    // What the adding reads of each group, side by side.
    sums.lists.clear();
    std::size_t postings = 0;  // statements of all the lists, counted once for each
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      const Group& group = groups_[g];
      if (group.always) continue;
      const HolderCache::Holders& h = *sums.holders[g];
      if (h.count == 0 || (group.value == 0 && group.bound == 0 && !group.negative)) continue;
      postings += h.count;
      List list;
      list.part = group.part;
      list.negative = group.negative;
      list.value = group.value;
      list.bound = group.bound;
      if (h.Dense()) {
        list.bits = h.bits.data();
        list.count = static_cast<std::uint32_t>(h.bits.size());
      } else {
        list.ids = h.ids.data();
        list.count = static_cast<std::uint32_t>(h.ids.size());
      }
      sums.lists.push_back(list);
    }

    // The statements in ranges of whole bit words, one task each: a task
    // adds every group over its own range and judges its statements. Each
    // task takes a range of some thousands of statements or more, so that
    // the statements rather than the groups make up its work, and the pool
    // takes lists of two shares or more: for fewer, waking the threads costs
    // more than they save.
    WorkerPool& pool = WorkerPool::Shared();
    const std::size_t tasks = RangeTasks(statements, pool);
    const std::size_t wordsPerTask = (words + tasks - 1) / tasks;
    const bool everyStatement = !(baseOther + std::min(kWeightCap, baseWeight) < minimum);
    // When the lists name most statements, marking each one touched costs
    // more than it saves (consecutive statements of a list mark the same bit
    // word, one after the other): then every statement of a block is judged
    // and the block's sums are cleared whole. The weights added in table
    // order need to know which statements hold a negative weight, so they
    // keep the marks.
    // The long rows' sums name every statement.
    const bool tracked = weightsInOrder_ || (rows_.empty() && postings * kUntrackedFrom < statements);
    // The tasks' storage is made here: grown on the workers, it would stay
    // with their own heaps.
    sums.rangeIds.resize(tasks);
    sums.rangeScores.resize(tasks);
    sums.rangeBest.resize(tasks);
    sums.cursors.resize(tasks);
    for (std::size_t task = 0; task < tasks; ++task) {
      const std::size_t most = std::min(words, (task + 1) * wordsPerTask) * 64 - std::min(words, task * wordsPerTask) * 64;
      sums.rangeIds[task].reserve(most);
      sums.rangeScores[task].reserve(most);
      sums.cursors[task].reserve(sums.lists.size());
    }
    sums.best.clear();
    pool.Run(tasks, [&](std::size_t task, int) {
      const std::size_t w0 = std::min(words, task * wordsPerTask), w1 = std::min(words, w0 + wordsPerTask);
      // Where each short list enters the range; the blocks move it on.
      std::vector<std::uint32_t>& cursor = sums.cursors[task];
      cursor.assign(sums.lists.size(), 0);
      if (w0 != 0)
        for (std::size_t i = 0; i < sums.lists.size(); ++i) {
          // The lists lie apart in memory: the part where the search for
          // the range's start ends is asked for some lists ahead, found by
          // guessing from where the range lies in the memory.
          if (i + kStartsAhead < sums.lists.size()) {
            const List& ahead = sums.lists[i + kStartsAhead];
            if (!ahead.bits) {
              const std::size_t guess = ahead.count * (w0 * 64) / statements;
              __builtin_prefetch(ahead.ids + std::min<std::size_t>(guess, ahead.count - 1));
            }
          }
          const List& list = sums.lists[i];
          if (!list.bits)
            cursor[i] = static_cast<std::uint32_t>(
                std::lower_bound(list.ids, list.ids + list.count, static_cast<std::uint32_t>(w0 * 64)) - list.ids);
        }

      auto scoreOf = [&](std::uint32_t k) {
        double weight = std::min(kWeightCap, baseWeight + static_cast<double>(columns.weight[k]));
        // Only a negative weight after the cap was passed can make the order
        // of the weights matter: then they are added in table order.
        if (weightsInOrder_ && (baseNegative || (sums.negative[k >> 6] >> (k & 63) & 1)) &&
            baseBound + static_cast<double>(columns.bound[k]) > kWeightCap) {
          weight = 0;
          for (const auto& [g, value] : weightCells_) {
            const HolderCache::Holders* holders = sums.holders[static_cast<std::size_t>(g)];
            if (!holders || holders->Has(k)) weight = std::min(kWeightCap, weight + value);
          }
        }
        return baseOther + static_cast<double>(columns.other[k]) + weight;
      };
      // Grown here as the task's own: the tasks' lists lie side by side, and
      // one grown in place would share its cache line with the next task's
      // at every statement. They go back with the caller's storage.
      std::vector<std::uint32_t> ids = std::move(sums.rangeIds[task]);
      std::vector<double> scores = std::move(sums.rangeScores[task]);
      ids.clear();
      scores.clear();
      auto judge = [&](std::uint32_t k) {
        const double score = scoreOf(k);
        if (minimum <= score && !filter.Drops(k)) {
          ids.push_back(k);
          scores.push_back(score);
        }
      };

      // Block by block, every group, so that the block's sums stay in the
      // cache while the groups are added; then its statements are judged.
      // A block is large (131072 statements, their 32-bit sums within the
      // second-level cache): every block visits every list.
      constexpr std::size_t kBlockWords = 2048;
      for (std::size_t b0 = w0; b0 < w1; b0 += kBlockWords) {
        const std::size_t b1 = std::min(w1, b0 + kBlockWords);
        T* const other = columns.other.data();
        T* const weight = columns.weight.data();
        if (!tracked) {
          for (std::size_t i = 0; i < sums.lists.size(); ++i) {
            const List& list = sums.lists[i];
            // Each list lies apart in memory: its first lines are asked
            // for a few lists ahead.
            if (i + kListsAhead < sums.lists.size()) {
              const List& ahead = sums.lists[i + kListsAhead];
              const char* at = ahead.bits ? reinterpret_cast<const char*>(ahead.bits + std::min<std::size_t>(b0, ahead.count))
                                          : reinterpret_cast<const char*>(ahead.ids + cursor[i + kListsAhead]);
              __builtin_prefetch(at);
              __builtin_prefetch(at + 64);
            }
            T* const column = list.part != kWeightPart ? other : weight;
            const T value = static_cast<T>(list.value);
            if (list.bits)
              AddDense<T, false>(list, b0, b1, statements, nullptr, column, value);
            else
              AddIds(list, b1, cursor[i], column, value);
          }
          const std::size_t k0 = b0 * 64, k1 = std::min(b1 * 64, statements), stop = std::min(k1, end);
          for (const std::uint8_t* row : sums.cappedRows) AddRowSums(row, k0, k1, weight);
          for (const std::int16_t* row : sums.exactRows) AddRowSums(row, k0, k1, other);
          if (k0 < stop) {
            // Each statement is written, and kept by moving on past it.
            std::size_t m = ids.size();
            ids.resize(m + (stop - k0));
            scores.resize(m + (stop - k0));
            std::uint32_t* const toId = ids.data();
            double* const toScore = scores.data();
            for (std::size_t k = k0; k < stop; ++k) {
              const double score = baseOther + static_cast<double>(other[k]) +
                                   std::min(kWeightCap, baseWeight + static_cast<double>(weight[k]));
              toId[m] = static_cast<std::uint32_t>(k);
              toScore[m] = score;
              m += minimum <= score && !filter.Drops(static_cast<std::uint32_t>(k)) ? 1 : 0;
            }
            ids.resize(m);
            scores.resize(m);
          }
          std::fill(other + k0, other + k1, T{0});
          std::fill(weight + k0, weight + k1, T{0});
          continue;
        }
        for (std::size_t i = 0; i < sums.lists.size(); ++i) {
          const List& list = sums.lists[i];
          std::uint32_t& at = cursor[i];
          const T value = static_cast<T>(list.value), bound = static_cast<T>(list.bound);
          if (list.bits && (list.part != kWeightPart || !weightsInOrder_))
            AddDense(list, b0, b1, statements, sums.touched.data(), list.part != kWeightPart ? other : weight, value);
          else if (list.part != kWeightPart)
            AddOver(list, b0, b1, at, sums.touched, [other, value](std::uint32_t k) { other[k] += value; });
          else if (!weightsInOrder_)
            AddOver(list, b0, b1, at, sums.touched, [weight, value](std::uint32_t k) { weight[k] += value; });
          else
            AddOver(list, b0, b1, at, sums.touched, [&](std::uint32_t k) {
              weight[k] += value;
              columns.bound[k] += bound;
              if (list.negative) sums.negative[k >> 6] |= std::uint64_t{1} << (k & 63);
            });
        }
        // The long rows' sums name every statement of the block: then every
        // one is judged, and the block's sums cleared whole.
        const std::size_t k0 = b0 * 64, k1 = std::min(b1 * 64, statements);
        for (const std::uint8_t* row : sums.cappedRows) AddRowSums(row, k0, k1, weight);
        for (const std::int16_t* row : sums.exactRows) AddRowSums(row, k0, k1, other);
        const bool judgeAll = everyStatement || !rows_.empty();
        if (judgeAll)
          for (auto k = static_cast<std::uint32_t>(k0); k < std::min(k1, end); ++k) judge(k);
        for (std::size_t w = b0; w < b1; ++w) {
          for (std::uint64_t bits = std::exchange(sums.touched[w], 0); bits != 0; bits &= bits - 1) {
            const auto k = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits)));
            if (!judgeAll && k < end) judge(k);
            columns.other[k] = columns.weight[k] = 0;
            if (weightsInOrder_) columns.bound[k] = 0;
          }
          sums.negative[w] = 0;
        }
        if (!rows_.empty()) {
          std::fill(other + k0, other + k1, T{0});
          std::fill(weight + k0, weight + k1, T{0});
        }
      }
      if (best != 0) {
        // Sorted here, side by side with the other ranges, and merged into
        // the best of the ranges done so far: the ranges end at different
        // times, so the caller, once the last has ended, has only that
        // range's merge to wait for rather than a merge of all of them.
        // Once that holds `best`, only the statements that rank before its
        // last can join it: a range that ends later gathers just those (a
        // few, as a rule), with no selection and a short sort.
        std::vector<std::pair<double, std::uint32_t>>& mine = sums.rangeBest[task];
        std::pair<double, std::uint32_t> last;
        bool full;
        {
          const BestLock lock(sums.bestBusy);
          full = sums.best.size() >= best;
          if (full) last = sums.best.back();
        }
        if (full) {
          mine.clear();
          for (std::size_t i = 0; i < ids.size(); ++i)
            if (scores[i] >= last.first && RanksBefore(std::pair(scores[i], ids[i]), last))
              mine.emplace_back(scores[i], ids[i]);
          if (mine.size() > best) {
            std::nth_element(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(best - 1), mine.end(), RanksBefore);
            mine.resize(best);
          }
        } else {
          KeepBest(ids, scores, best, mine);
        }
        std::sort(mine.begin(), mine.end(), RanksBefore);
        const BestLock lock(sums.bestBusy);
        MergeBest(sums.best, mine, best, sums.bestSpare);
      }
      sums.rangeIds[task] = std::move(ids);
      sums.rangeScores[task] = std::move(scores);
    });
    pool.EndWakeAhead();
    sums.unjoined = 0;
    if (tasks == 1) {
      // One range: hand its lists over (theirs take the caller's storage).
      std::swap(ids, sums.rangeIds[0]);
      std::swap(scores, sums.rangeScores[0]);
      sums.reached = ids.size();
      return;
    }
    sums.reached = 0;
    for (std::size_t task = 0; task < tasks; ++task) sums.reached += sums.rangeIds[task].size();
    if (best != 0) {
      // Only the best are read as a rule: the ranges' lists are joined
      // when the rest is asked for (Join).
      sums.unjoined = tasks;
      ids.clear();
      scores.clear();
      return;
    }
    // The ranges' lists one after another, each copied by a thread of its
    // own: one thread copying them all takes a good part of what the
    // threads took to add them. The lists keep their storage from the last
    // turn, so growing them to about the same size writes little.
    std::vector<std::size_t>& at = sums.rangeAt;
    at.resize(tasks + 1);
    at[0] = 0;
    for (std::size_t task = 0; task < tasks; ++task) at[task + 1] = at[task] + sums.rangeIds[task].size();
    ids.resize(at[tasks]);
    scores.resize(at[tasks]);
    pool.Run(tasks, [&](std::size_t task, int) {
      const auto to = static_cast<std::ptrdiff_t>(at[task]);
      std::copy(sums.rangeIds[task].begin(), sums.rangeIds[task].end(), ids.begin() + to);
      std::copy(sums.rangeScores[task].begin(), sums.rangeScores[task].end(), scores.begin() + to);
    });
  }

 private:
  // Whether a (score, statement) ranks before another: the higher score,
  // then the statement first in memory. An object, not a function, so that
  // the sorts take it in line rather than call it through a pointer.
  struct RanksBeforeOrder {
    bool operator()(const std::pair<double, std::uint32_t>& a, const std::pair<double, std::uint32_t>& b) const {
      return a.first > b.first || (a.first == b.first && a.second < b.second);
    }
  };
  static constexpr RanksBeforeOrder RanksBefore{};

  // Holds the flag that keeps the ranges' merges of their best apart.
  class BestLock {
   public:
    explicit BestLock(std::atomic_flag& busy) : busy_(busy) {
      while (busy_.test_and_set(std::memory_order_acquire))
        while (busy_.test(std::memory_order_relaxed)) SpinPause();
    }
    ~BestLock() { busy_.clear(std::memory_order_release); }
    BestLock(const BestLock&) = delete;
    BestLock& operator=(const BestLock&) = delete;

   private:
    std::atomic_flag& busy_;
  };

  // Sets `into` (in rank order) to the first `most` of it and `more` (in
  // rank order too) together; `spare` is storage to work in.
  static void MergeBest(std::vector<std::pair<double, std::uint32_t>>& into,
                        const std::vector<std::pair<double, std::uint32_t>>& more, std::size_t most,
                        std::vector<std::pair<double, std::uint32_t>>& spare) {
    spare.clear();
    auto a = into.cbegin();
    auto b = more.cbegin();
    while (spare.size() < most && a != into.cend() && b != more.cend())
      spare.push_back(RanksBefore(*b, *a) ? *b++ : *a++);
    for (; spare.size() < most && a != into.cend(); ++a) spare.push_back(*a);
    for (; spare.size() < most && b != more.cend(); ++b) spare.push_back(*b);
    into.swap(spare);
  }

  // KeepBest for many more statements than `best`, when a sample of their
  // scores tells a score that at least `best` of them reach (most of a
  // memory's statements may reach a low minimum): the best are among those
  // that reach it, and only those are gathered and selected from, with no
  // cut for every few hundred that got in. False, `kept` left empty, when
  // there are too few statements for a sample or fewer than `best` reach
  // the score it tells.
  static bool KeepAboveGuess(const std::vector<std::uint32_t>& ids, const std::vector<double>& scores, std::size_t best,
                             std::vector<std::pair<double, std::uint32_t>>& kept) {
    constexpr std::size_t kSampled = 512;
    const std::size_t n = scores.size();
    if (best == 0 || n < 8 * best || n < 2 * kSampled) return false;
    // Every step-th score; the guess is the one that about one and a half
    // times `best` of all would reach, by the sample.
    const std::size_t step = n / kSampled;
    thread_local std::vector<double> sample;
    sample.clear();
    for (std::size_t i = step / 2; i < n; i += step) sample.push_back(scores[i]);
    const std::size_t rank = (3 * best + 2 * step - 1) / (2 * step);
    if (rank >= sample.size()) return false;
    std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(rank), sample.end(), std::greater<>());
    const double guess = sample[rank];
    std::size_t reach = 0;
    for (const double score : scores) reach += score >= guess ? 1 : 0;
    if (reach < best) return false;
    kept.reserve(reach);
    for (std::size_t i = 0; i < n; ++i)
      if (scores[i] >= guess) kept.emplace_back(scores[i], ids[i]);
    std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(best - 1), kept.end(), RanksBefore);
    kept.resize(best);
    return true;
  }

  // The `best` of a range's statements (ids ascending) that rank first, in
  // no order. Those that may still be among them gather in `kept`, which is
  // cut back to the best when it has grown to twice their number: a heap
  // kept in order costs a climb through it for every statement that gets
  // in, and early in a range almost every one does.
  static void KeepBest(const std::vector<std::uint32_t>& ids, const std::vector<double>& scores, std::size_t best,
                       std::vector<std::pair<double, std::uint32_t>>& kept) {
    kept.clear();
    if (KeepAboveGuess(ids, scores, best, kept)) return;
    kept.reserve(2 * best);
    const auto cut = [&] {
      std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(best - 1), kept.end(), RanksBefore);
      kept.resize(best);
    };
    // A later statement of the same score ranks after the worst kept (the
    // ids ascend), so only a higher score gets in once the best are known.
    double worst = -std::numeric_limits<double>::infinity();
    bool known = false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (known && !(scores[i] > worst)) continue;
      kept.emplace_back(scores[i], ids[i]);
      if (kept.size() == 2 * best) {
        cut();
        worst = kept[best - 1].first;
        known = true;
      }
    }
    if (kept.size() > best) cut();
  }

  // column[k] += row[k] for the statements k of [k0, k1).
  template <class T, class R>
  static void AddRowSums(const R* row, std::size_t k0, std::size_t k1, T* column) {
    std::size_t k = k0;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, std::int32_t>) {
      const __m128i zero = _mm_setzero_si128();
      for (; k + 16 <= k1; k += 16) {
        __m128i lo, hi;  // eight sums each, as 16-bit lanes
        if constexpr (std::is_same_v<R, std::uint8_t>) {
          const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
          lo = _mm_unpacklo_epi8(bytes, zero);
          hi = _mm_unpackhi_epi8(bytes, zero);
        } else {
          lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
          hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k + 8));
        }
        // 16-bit lanes to 32-bit ones, their signs kept.
        const __m128i parts[4] = {_mm_srai_epi32(_mm_unpacklo_epi16(lo, lo), 16), _mm_srai_epi32(_mm_unpackhi_epi16(lo, lo), 16),
                                  _mm_srai_epi32(_mm_unpacklo_epi16(hi, hi), 16), _mm_srai_epi32(_mm_unpackhi_epi16(hi, hi), 16)};
        auto* at = reinterpret_cast<__m128i*>(column + k);
        for (int q = 0; q < 4; ++q) _mm_storeu_si128(at + q, _mm_add_epi32(_mm_loadu_si128(at + q), parts[q]));
      }
    }
#endif
    for (; k < k1; ++k) column[k] += static_cast<T>(row[k]);
  }

  // Adds `value` to column[k] for every statement k of a dense list in bit
  // words [w0, w1) (the column has `size` entries), and marks them touched.
  // 32-bit sums take a mask per eight statements, with no branch per
  // statement to mispredict: even for the lists that hold a statement or
  // two a word, that costs less than finding the statements bit by bit.
  template <class T, bool kTrack = true>
  static void AddDense(const List& list, std::size_t w0, std::size_t w1, std::size_t size, std::uint64_t* touched,
                       T* column, T value) {
    const std::size_t stop = std::min<std::size_t>(w1, list.count);
    for (std::size_t w = w0; w < stop; ++w) {
      std::uint64_t bits = list.bits[w];
      if (bits == 0) continue;
      if constexpr (kTrack) touched[w] |= bits;
#if defined(__SSE2__)
      if constexpr (std::is_same_v<T, std::int32_t>) {
        if (w * 64 + 64 <= size) {
          const __m128i v = _mm_set1_epi32(value);
          auto* at = reinterpret_cast<__m128i*>(column + w * 64);
          for (int eight = 0; eight < 8; ++eight, at += 2, bits >>= 8) {
            const auto* lanes = reinterpret_cast<const __m128i*>(kByteLanes[bits & 0xFF].data());
            _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), _mm_and_si128(v, _mm_load_si128(lanes))));
            _mm_storeu_si128(at + 1,
                             _mm_add_epi32(_mm_loadu_si128(at + 1), _mm_and_si128(v, _mm_load_si128(lanes + 1))));
          }
          continue;
        }
      }
#endif
      for (; bits != 0; bits &= bits - 1) column[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))] += value;
    }
  }

  // Adds `value` to column[k] for every statement k of a list of numbers
  // below bit word w1, from its number `at` on (left at the first beyond).
  // The sums it adds to lie all over the block: each is asked for some
  // numbers ahead.
  template <class T>
  static void AddIds(const List& list, std::size_t w1, std::uint32_t& at, T* column, T value) {
    const std::uint32_t* const ids = list.ids;
    const auto stop = static_cast<std::uint32_t>(std::min<std::size_t>(w1 * 64, std::numeric_limits<std::uint32_t>::max()));
    const std::uint32_t end = ids[list.count - 1] < stop
                                  ? list.count
                                  : static_cast<std::uint32_t>(std::lower_bound(ids + at, ids + list.count, stop) - ids);
    std::uint32_t i = at;
    for (; i + kSumsAhead < end; ++i) {
      __builtin_prefetch(column + ids[i + kSumsAhead], 1);
      column[ids[i]] += value;
    }
    for (; i < end; ++i) column[ids[i]] += value;
    at = end;
  }
  static constexpr std::uint32_t kSumsAhead = 16;
  static constexpr std::size_t kStartsAhead = 8;

  // Statements for each one the lists name, below which marking the touched
  // ones pays.
  static constexpr std::size_t kUntrackedFrom = 4;
  static constexpr std::size_t kListsAhead = 4;
  // By byte: a lane of all ones for each of its bits that is set.
  struct alignas(16) Lanes : std::array<std::int32_t, 8> {};
  static constexpr std::array<Lanes, 256> kByteLanes = [] {
    std::array<Lanes, 256> lanes{};
    for (std::size_t b = 0; b < 256; ++b)
      for (std::size_t l = 0; l < 8; ++l) lanes[b][l] = (b >> l & 1) != 0 ? -1 : 0;
    return lanes;
  }();

  // Calls add(k) for every statement k of the list in bit words [w0, w1),
  // and marks it touched; a list of numbers goes on from `at`, its first
  // number not below the range, and leaves it at its first beyond.
  template <class F>
  static void AddOver(const List& list, std::size_t w0, std::size_t w1, std::uint32_t& at,
                      std::vector<std::uint64_t>& touchedBits, F&& add) {
    std::uint64_t* const touched = touchedBits.data();
    if (list.bits) {
      const std::uint64_t* const words = list.bits;
      for (std::size_t w = w0; w < std::min<std::size_t>(w1, list.count); ++w) {
        std::uint64_t bits = words[w];
        touched[w] |= bits;
        for (; bits != 0; bits &= bits - 1)
          add(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
      }
      return;
    }
    const std::uint32_t* const ids = list.ids;
    const std::uint32_t count = list.count, stop = static_cast<std::uint32_t>(w1 * 64);
    std::uint32_t i = at;
    for (; i < count && ids[i] < stop; ++i) {
      const std::uint32_t k = ids[i];
      touched[k >> 6] |= std::uint64_t{1} << (k & 63);
      add(k);
    }
    at = i;
  }

  struct Item {
    ScorePart part;
    Text word, capitalised;
    double value;
    bool operator==(const Item&) const = default;
  };

  // This turn's score items, in the order the score adds them.
  void CollectItems(std::span<const Text> tokens, const WeightTableSet& weights, const WeightTableSet& chip) {
    itemCount_ = 0;
    FollowTrivialTexts();
    auto isTrivial = [&](std::string_view w) { return MayBeTrivial(w) && Contains(trivial_, w); };

    if (g_hardMatchEnabled)
      for (int k = 0; k < kHardMatchWords; ++k)
        if (g_hardMatchWords[k].size() > 2) Collect(kHardPart, g_hardMatchWords[k], {}, kHardAmounts[k]);

    if (g_onTopicEnabled)
      for (const Text& token : tokens) {
        if (token.empty()) break;
        if (!isTrivial(token)) Collect(kTopicPart, token, {}, g_sameWordScore);
      }

    if (g_relatedEnabled)
      for (int row = 0; row < kRelatedRows && !RelatedCell(row, 0).empty(); ++row) {
        const int cells = std::min(g_relatedWordCounts[row], kRelatedCells);
        for (int c = 2; c < cells; ++c) {
          const Text& w = RelatedCell(row, c);
          if (isTrivial(w)) continue;
          capitalised_.assign(w);
          if (!capitalised_.empty()) capitalised_[0] = vexa::Cp1252Upper(capitalised_[0]);
          Collect(kRelatedPart, w, capitalised_, g_relatedWordScore);
        }
      }

    const std::size_t firstWeightItem = itemCount_;
    // The rows of a pass: each a message word's cells, up to the first row
    // without one.
    auto rowsOf = [](const WeightTableSet& set) {
      int rows = 0;
      while (rows < set.RowCount() && rows < kWeightRowLimit && !set.MessageWord(rows).empty()) ++rows;
      return rows;
    };
    // A long row becomes one of rows_ when the sums stay exact that way:
    // weights all at least 0 (a weight below 0 makes the order of the
    // weights matter once the cap is reached), a chip row's magnitudes
    // within 16 bits. Whether the other items' values allow it is known once
    // they are all collected; if not, they are collected again without.
    auto collectRows = [&](bool split) {
      itemCount_ = firstWeightItem;
      rows_.clear();
      rowCells_.clear();
      rowsMagnitude_ = 0;
      bool weightsAtLeastZero = true;
      if (g_wordWeightsEnabled)
        for (int row = 0, rows = rowsOf(weights); row < rows && weightsAtLeastZero; ++row)
          for (const WeightCell& cell : weights.Row(row)) weightsAtLeastZero = weightsAtLeastZero && cell.weight >= 0;
      if (g_wordWeightsEnabled)
        for (int row = 0, rows = rowsOf(weights); row < rows; ++row) {
          const std::span<const WeightCell> cells = weights.Row(row);
          if (split && weightsAtLeastZero && cells.size() >= kRowSumFrom && rows_.size() < kMostRowSums) {
            AddRow(kWeightPart, cells, kWeightCap);
            rows_.back().source = {weights.Source(row), weights.MessageWord(row), 0};
            continue;
          }
          for (const WeightCell& cell : cells)
            Collect(kWeightPart, cell.word, cell.capitalized, static_cast<double>(cell.weight));
        }
      if (g_emotionChipEnabled)
        for (int row = 0, rows = rowsOf(chip); row < rows; ++row) {
          const std::size_t from = rowCells_.size();
          double magnitude = 0;
          for (const WeightCell& cell : chip.Row(row))
            if (!isTrivial(cell.word)) {
              rowCells_.push_back(cell);
              magnitude += std::abs(static_cast<double>(cell.weight));
            }
          const std::size_t scoring = rowCells_.size() - from;
          if (split && scoring >= kRowSumFrom && magnitude < 0x1p15 && rows_.size() < kMostRowSums) {
            // The trivial texts choose which of the row's cells score.
            rows_.push_back({kChipPart, from, rowCells_.size(), {chip.Source(row), chip.MessageWord(row), trivialVersion_}});
            rowsMagnitude_ += magnitude;
            continue;
          }
          for (std::size_t c = from; c < rowCells_.size(); ++c)
            Collect(kChipPart, rowCells_[c].word, rowCells_[c].capitalized, rowCells_[c].weight);
          rowCells_.resize(from);
        }
    };
    collectRows(true);
    if (!rows_.empty()) {
      // The rows are added up group by group, which needs every sum exact.
      double magnitude = rowsMagnitude_;
      bool whole = true;
      for (std::size_t i = 0; i < itemCount_; ++i) {
        const double v = items_[i].value;
        whole = whole && v == std::trunc(v) && std::abs(v) < 0x1p40;
        magnitude += std::abs(v);
      }
      if (!whole || !(magnitude < 0x1p52)) collectRows(false);
    }
    items_.resize(itemCount_);
  }

  // Takes a long row into rows_, each statement's sum capped at `cap`.
  void AddRow(ScorePart part, std::span<const WeightCell> cells, double cap) {
    const std::size_t from = rowCells_.size();
    rowCells_.insert(rowCells_.end(), cells.begin(), cells.end());
    rows_.push_back({part, from, rowCells_.size(), {}});
    rowsMagnitude_ += cap;
  }

  // trivial_ as the three trivial texts make it now, with the filter of its
  // letter groups.
  void FollowTrivialTexts() {
    const std::size_t a = g_trivString.size(), b = g_trivString2.size(), c = g_trivString3.size();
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

  // A filter of the letter groups of trivial_: most words hold some group
  // that it does not, and need no search through it.
  static std::size_t GroupOf(std::string_view three) {
    const std::uint32_t key = static_cast<std::uint32_t>(static_cast<unsigned char>(three[0])) << 16 |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(three[1])) << 8 |
                              static_cast<unsigned char>(three[2]);
    return (key * 0x9E3779B1u) >> (32 - kTrivialGroupBits);
  }
  bool MayBeTrivial(std::string_view w) const {
    for (std::size_t i = 0; i + 3 <= w.size(); ++i)
      if (!trivialGroups_[GroupOf(w.substr(i, 3))]) return false;
    return true;
  }

  // Appends an item, reusing the storage of the list's earlier fills.
  void Collect(ScorePart part, std::string_view word, std::string_view capitalised, double value) {
    if (items_.size() <= itemCount_) items_.resize(itemCount_ + 1);
    Item& item = items_[itemCount_++];
    item.part = part;
    item.word.assign(word);
    item.capitalised.assign(capitalised);
    item.value = value;
  }

 public:
  // Makes a tally ready for scoring with this scorer (after Build).
  void Prepare(Tally& tally) const {
    tally.groupStamp.assign(groups_.size(), 0);
    tally.stamp = 0;
  }

  // Nothing in a statement can score: every statement gets the same score.
  bool Constant() const { return automaton_.PatternCount() == 0; }

  // Scores every statement: scores[k] for statements[k].
  void Score(Tally& tally, std::span<const std::string_view> statements, std::span<double> scores) const {
    if (Constant()) {
      for (std::size_t k = 0; k < statements.size(); ++k) scores[k] = Finish(tally);
      return;
    }
    automaton_.ScanAll(tally.cursor, statements, [&](std::size_t k, int lane) {
      NextStamp(tally);
      automaton_.ReportLane(tally.cursor, lane, [&](int group) { Hit(tally, group); });
      scores[k] = Finish(tally);
    });
  }

 private:
  // Starts a statement: a fresh stamp, the parts at 0, the always-found items.
  std::uint32_t NextStamp(Tally& tally) const {
    if (++tally.stamp == 0) {  // the stamps wrapped: forget every earlier statement
      std::fill(tally.groupStamp.begin(), tally.groupStamp.end(), 0);
      tally.stamp = 1;
    }
    tally.parts.fill(0);
    tally.weightHit = false;
    for (int group : alwaysGroups_) Hit(tally, group);
    return tally.stamp;
  }

  // The statement's score from its parts (NextStamp first for a constant scorer).
  double Finish(Tally& tally) const {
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

  // Adds a score item (its word, and its capitalised form when that is
  // another text); returns its group, the same for every item of the part
  // with the same word.
  int AddItem(ScorePart part, std::string_view word, std::string_view capitalised, double value) {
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

  void Hit(Tally& tally, int group) const {
    if (tally.groupStamp[group] == tally.stamp) return;
    tally.groupStamp[group] = tally.stamp;
    const Group& g = groups_[static_cast<std::size_t>(group)];
    tally.parts[g.part] += g.value;
    if (g.part == kWeightPart) tally.weightHit = true;
  }

  PatternAutomaton automaton_;
  std::array<std::vector<int>, kPartCount> groupOfText_;  // by part and text id: its group, or -1
  std::array<int, kPartCount> emptyGroup_{};              // by part: the group of the empty word, or -1
  Text trivial_, capitalised_;                            // scratch
  std::uint64_t trivialVersion_ = NewStateVersion();     // another for each other trivial_
  static constexpr int kTrivialGroupBits = 15;
  std::bitset<std::size_t{1} << kTrivialGroupBits> trivialGroups_;  // of trivial_, by GroupOf
  std::vector<std::pair<int, int>> links_;  // (text id, group)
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
  bool wholeValues_ = true;  // every item value a whole number of modest size
  double magnitude_ = 0;     // the items' values, all taken positive, added up
  bool invertible_ = false;  // scored through ScoreHolders, not by a scan
  std::vector<int> textsBegin_, textsOf_;  // by group: its text ids, word first
  std::vector<Item> items_, builtItems_;  // this turn's items; those the matcher was built for
  bool itemsInvertible_ = false;          // the items alone could be scored through ScoreHolders
  // This turn's long rows (kRowSumFrom), added up as a whole: each its part
  // (weights or chip) and its scoring cells, rowCells_[begin, end).
  struct Row {
    ScorePart part;
    std::size_t begin, end;
    // What makes its cells, when its pass knows: then they are not read to
    // know the row again.
    struct Source {
      WeightTableSet::RowSource pass;
      std::string_view word;
      std::uint64_t filter = 0;  // the version of what picks the scoring cells
    } source;
  };
  std::vector<Row> rows_;
  std::vector<WeightCell> rowCells_;
  double rowsMagnitude_ = 0;  // what the rows can add to a statement at most, taken positive
  std::size_t itemCount_ = 0;
  bool built_ = false;
  mutable std::vector<bool> weak_;  // MarkReach's scratch
  mutable std::vector<int> order_;
};

// The skip rules of one search: which kinds of statement this turn excludes.
class SkipRules {
 public:
  explicit SkipRules(std::string_view message) {
    libido_ = (g_libidoBehave && !g_inLibidoFlag) || g_libidoGate == 1;
    love_ = g_loveGate == 1 || (g_loveBehave && !g_inLoveFlag);
    // First-person statements go by the ego gate, or when the message, no
    // question, does not speak of the user.
    self_ = g_egoGate == 1 || (g_egoBehave && !g_inMentionsSelf && MatchesPattern(message, "*[!?]"));
    ideasOnly_ = g_ideasOnly;
    for (int k = 0; k < kIdeas; ++k) {
      const Text& idea = g_ideaText[k];
      if (idea.size() > 1 && g_ideaGate[k] == 1) gatedIdeas_.push_back(idea);
      if (!idea.empty()) ideas_.push_back(idea);
    }
  }

  // Whether judging a statement takes no more than its traits.
  bool Cheap() const { return gatedIdeas_.empty() && !ideasOnly_; }
  // The traits that make Skips true when judging is Cheap: a statement is
  // skipped exactly when it has one of them.
  std::uint8_t SkippedTraits() const {
    return static_cast<std::uint8_t>(kTraitSelfQuestion | (libido_ ? kTraitLibido : 0) | (self_ ? kTraitSelf : 0) |
                                     (love_ ? kTraitLove : 0));
  }

  bool Skips(std::string_view s, std::uint8_t traits) const {
    if (traits & kTraitSelfQuestion) return true;
    if (libido_ && (traits & kTraitLibido)) return true;
    if (self_ && (traits & kTraitSelf)) return true;
    if (love_ && (traits & kTraitLove)) return true;
    for (const Text& idea : gatedIdeas_)
      if (Contains(s, idea)) return true;
    if (ideasOnly_ && std::none_of(ideas_.begin(), ideas_.end(),
                                   [&](const Text& idea) { return LoweredContains(s, idea); }))
      return true;
    return false;
  }

 private:
  bool libido_ = false, love_ = false, self_ = false, ideasOnly_ = false;
  std::vector<Text> gatedIdeas_, ideas_;
};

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
  std::vector<std::pair<double, int>> ranking;
  std::vector<int> counts;
  std::vector<int> starts;
  // The statements between two pumps, shared out among the pool's threads.
  std::vector<StatementScorer::Tally> tallies;  // one per thread
  std::vector<std::string_view> batch;
  std::vector<std::size_t> batchIds;  // the statement numbers of the batch
  std::vector<double> batchScores;
  std::vector<std::uint64_t> reach;  // a bit per statement: it may reach the minimum
  std::vector<std::uint8_t> verdicts;  // a Verdict per statement of the batch
  // Scoring group by group: the statements of each set of texts, the sums,
  // and the statements that reach the minimum with their scores.
  HolderCache holders;
  RowSumCache rowSums;
  StatementScorer::Sums sums;
  std::vector<std::uint32_t> reachedIds;
  std::vector<double> reachedScores;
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
  std::size_t leanWalked = 0;
  std::uint64_t leanVersion = 0;
  const Text* leanTexts = nullptr;
  std::vector<std::pair<std::uint32_t, int>> bestByPlace;  // (statement, rank) of the best, in memory order
  std::uint64_t traitsVersion = 0;  // the list whose statements the traits were last checked against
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
  // read and write their own entries.
  void CoverTraits(std::size_t count) {
    if (traits.size() < count) traits.resize(count);
    if (checked.size() < count) checked.resize(count, 0);
  }

  // From now on the traits are checked against the list of `version`: each
  // entry once, by its hash, while the list stays.
  void CheckTraitsFor(std::uint64_t version) {
    if (version == traitsVersion) return;
    traitsVersion = version;
    std::fill(checked.begin(), checked.end(), 0);
  }

  // Whether the traits of statement `index` need no work of their own.
  bool TraitsChecked(std::size_t index) const { return index < checked.size() && checked[index] != 0; }

  std::uint8_t Traits(std::size_t index, std::string_view s) { return TraitsAt(checked.data(), traits.data(), index, s); }
};

enum Verdict : std::uint8_t { kUnscored, kDropped, kCandidate };

std::mutex g_scratchMutex;
SearchScratch* g_scratch = nullptr;  // guarded by g_scratchMutex, kept for the library's life

// The shared scratch for one search. Turns never overlap, so it is free but
// for a search started from inside another (through the host's event
// handling); that one gets a fresh scratch of its own.
class ScratchLease {
 public:
  ScratchLease() : lock_(g_scratchMutex, std::try_to_lock) {
    if (lock_.owns_lock()) {
      if (!g_scratch) g_scratch = new SearchScratch();
      scratch_ = g_scratch;
    } else {
      own_ = std::make_unique<SearchScratch>();
      scratch_ = own_.get();
    }
  }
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

// The counting sort of RankCandidates for candidates that are their own
// numbers with whole scores, shared out among the pool's threads when the
// table is long: each slice of the table counts its scores, then places its
// candidates after those of the same score in the slices before it (so that
// equal scores keep memory order), then the ranks get their scores. False
// when the table is ranked better by this thread alone.
bool RankSharedInOrder(SearchScratch& scratch, std::size_t count, double high, std::size_t buckets) {
  WorkerPool& pool = WorkerPool::Shared();
  const std::size_t slices = std::min<std::size_t>(static_cast<std::size_t>(pool.Threads()), count / kRankSlice);
  // The counts of every slice must stay few beside the candidates.
  if (slices < 2 || buckets * slices * 8 > count) return false;
  auto bucketOf = [high](double v) { return static_cast<std::size_t>(high - v); };  // highest first
  const std::size_t per = (count + slices - 1) / slices;
  auto& next = scratch.counts;  // by slice and bucket: its count, then its next rank
  next.assign(slices * buckets, 0);
  const double* const scores = g_candidateScores.data();
  pool.Run(slices, [&](std::size_t slice, int) {
    int* const own = next.data() + slice * buckets;
    for (std::size_t k = slice * per; k < std::min(count, (slice + 1) * per); ++k) ++own[bucketOf(scores[k])];
  });
  auto& starts = scratch.starts;  // by bucket: its first rank
  starts.resize(buckets + 1);
  int placed = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    starts[b] = placed;
    for (std::size_t slice = 0; slice < slices; ++slice) placed += std::exchange(next[slice * buckets + b], placed);
  }
  starts[buckets] = placed;
  int* const order = g_candidateOrder.data();
  pool.Run(slices, [&](std::size_t slice, int) {
    int* const own = next.data() + slice * buckets;
    for (std::size_t k = slice * per; k < std::min(count, (slice + 1) * per); ++k)
      order[own[bucketOf(scores[k])]++] = static_cast<int>(k);
  });
  // Each slice of ranks from the bucket its first rank lies in.
  double* const ranked = g_candidateScores.data();
  pool.Run(slices, [&](std::size_t slice, int) {
    const auto first = static_cast<int>(std::min(count, slice * per));
    const auto last = static_cast<int>(std::min(count, (slice + 1) * per));
    auto b = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), first) - starts.begin()) - 1;
    for (int r = first; r < last; ++b) {
      const int end = std::min(last, starts[b + 1]);
      std::fill(ranked + r, ranked + end, high - static_cast<double>(b));
      r = end;
    }
  });
  return true;
}

// Ranks candidates 0..n-1 by score, highest first; equal scores keep their
// order. Scores are sums of whole numbers as a rule: then a counting sort,
// shared out when the table is long, otherwise a stable sort.
// `known`, when given, is the span of all n candidates, taken in while they
// were recorded.
void RankCandidates(SearchScratch& scratch, int n, const ScoreSpan* known = nullptr) {
  if (n < 2) return;
  const auto count = static_cast<std::size_t>(n);
  ScoreSpan all;
  if (known)
    all = *known;
  else
    for (std::size_t k = 0; k < count; ++k) all.Add(k, g_candidateScores[k], g_candidateOrder[k]);

  auto& ranking = scratch.ranking;
  ranking.resize(count);
  if (all.whole && all.high - all.low <= 1 << 16) {
    const double high = all.high;
    const auto buckets = static_cast<std::size_t>(high - all.low) + 1;
    if (all.inOrder && RankSharedInOrder(scratch, count, high, buckets)) return;
    auto bucketOf = [high](double v) { return static_cast<std::size_t>(high - v); };  // highest first
    auto& next = scratch.counts;  // by bucket: its count, then its next rank
    next.assign(buckets, 0);
    for (std::size_t k = 0; k < count; ++k) ++next[bucketOf(g_candidateScores[k])];
    auto& starts = scratch.starts;  // by bucket: its first rank
    starts.resize(buckets + 1);
    int placed = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
      starts[b] = placed;
      placed += std::exchange(next[b], placed);
    }
    starts[buckets] = placed;
    if (all.inOrder) {
      // The candidates are their own numbers, and every score of a bucket
      // is the same number: the ranks take the numbers, then each bucket's
      // run of ranks its score.
      for (std::size_t k = 0; k < count; ++k)
        g_candidateOrder[static_cast<std::size_t>(next[bucketOf(g_candidateScores[k])]++)] = static_cast<int>(k);
      for (std::size_t b = 0; b < buckets; ++b)
        std::fill(g_candidateScores.data() + starts[b], g_candidateScores.data() + starts[b + 1],
                  high - static_cast<double>(b));
      return;
    }
    for (std::size_t k = 0; k < count; ++k)
      ranking[static_cast<std::size_t>(next[bucketOf(g_candidateScores[k])]++)] = {g_candidateScores[k],
                                                                                   g_candidateOrder[k]};
  } else {
    for (std::size_t k = 0; k < count; ++k) ranking[k] = {g_candidateScores[k], g_candidateOrder[k]};
    std::stable_sort(ranking.begin(), ranking.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  }
  for (std::size_t k = 0; k < count; ++k) {
    g_candidateScores[k] = ranking[k].first;
    g_candidateOrder[k] = ranking[k].second;
  }
}


// The walk over the statements that reached the minimum, reachedIds[from,
// stop), shared out in shares of kWalkShare: the candidates of every share
// of the rest of the list are counted once (working out the statements'
// traits), at the first shared stretch; then, for each stretch, once the
// shares' places in the table are known, each share writes its own. The
// table takes what one thread walking them in order would: candidates from
// n on, in memory order, until the table is full or the stop flag, which a
// share looks at before it starts (it and the shares after it take none).
// `stop` is moved on to the end of a share. Returns the first statement not
// walked, as that thread would have left it.
std::size_t WalkShared(SearchScratch& scratch, WorkerPool& pool, std::uint8_t skipped, std::size_t from,
                       std::size_t& stop, int& n, ScoreSpan& span) {
  const std::size_t room = n < kMaxCandidates ? static_cast<std::size_t>(kMaxCandidates - n) : 0;
  if (room == 0) return from;
  const std::size_t size = scratch.reachedIds.size();
  const Text* const statementTexts = g_memoryStatements.Texts().data();
  const std::uint32_t* const ids = scratch.reachedIds.data();
  const double* const scores = scratch.reachedScores.data();
  std::vector<std::uint32_t>& kept = scratch.walkKept;
  if (scratch.walkFrom > from || (from - scratch.walkFrom) % kWalkShare != 0) {
    scratch.walkFrom = from;
    kept.resize((size - from + kWalkShare - 1) / kWalkShare);
    scratch.CoverTraits(ids[size - 1] + 1);
    pool.Run(kept.size(), [&](std::size_t share, int) {
      const std::size_t end = std::min(size, from + (share + 1) * kWalkShare);
      std::uint32_t count = 0;
      for (std::size_t i = from + share * kWalkShare; i < end; ++i) {
        if (i + kTextsAhead < end) __builtin_prefetch(statementTexts + ids[i + kTextsAhead]);
        const std::uint32_t k = ids[i];
        if (!(scratch.Traits(k, statementTexts[k]) & skipped)) ++count;
      }
      kept[share] = count;
    });
  }
  const std::size_t origin = scratch.walkFrom;
  stop = std::min(size, origin + (stop - origin + kWalkShare - 1) / kWalkShare * kWalkShare);
  const std::size_t firstShare = (from - origin) / kWalkShare;
  const std::size_t shares = (stop - from + kWalkShare - 1) / kWalkShare;
  auto first = [&](std::size_t share) { return from + share * kWalkShare; };

  // The shares the table takes, in order: up to the one that fills it.
  auto& walk = scratch.walkShares;
  walk.assign(shares, WalkShare{});
  std::vector<std::size_t>& at = scratch.walkAt;
  at.resize(shares);
  std::size_t used = 0, taken = 0;
  bool full = false;
  while (used < shares) {
    WalkShare& w = walk[used];
    at[used++] = static_cast<std::size_t>(n) + taken;
    w.take = std::min<std::size_t>(kept[firstShare + used - 1], room - taken);
    taken += w.take;
    if (taken == room && w.take != 0) {
      full = true;
      break;
    }
  }
  std::string_view* const candidates = g_candidates.data();
  double* const candidateScores = g_candidateScores.data();
  int* const candidateOrder = g_candidateOrder.data();
  const std::uint8_t* const checked = scratch.checked.data();
  pool.Run(used, [&](std::size_t share, int) {
    WalkShare& w = walk[share];
    if (g_forceReturn.load(std::memory_order_relaxed)) {
      w.stopped = true;
      return;
    }
    std::size_t m = at[share];
    const std::size_t end = m + w.take;
    ScoreSpan local;
    std::size_t i = first(share);
    for (; m < end; ++i) {
      const std::uint32_t k = ids[i];
      if (checked[k] & skipped) continue;
      const double v = scores[i];
      candidates[m] = statementTexts[k];
      candidateScores[m] = v;
      candidateOrder[m] = static_cast<int>(m);
      local.Add(m, v, static_cast<int>(m));
      ++m;
    }
    w.after = i;
    w.span = local;
  });
  for (std::size_t share = 0; share < used; ++share) {
    if (walk[share].stopped) {
      // The shares after it that had started wrote candidates past the
      // table's end: those places are left empty, as the table leaves them.
      const std::size_t end = static_cast<std::size_t>(n) + taken;
      n = static_cast<int>(at[share]);
      std::fill(candidates + n, candidates + end, std::string_view());
      std::fill(candidateScores + n, candidateScores + end, 0.0);
      std::fill(candidateOrder + n, candidateOrder + end, 0);
      return first(share);
    }
    span.Add(walk[share].span);
  }
  n += static_cast<int>(taken);
  if (full) return walk[used - 1].after;
  return stop;
}

// Ranks of the last search in the tables: every candidate's, or only the
// best ones' (FindStatetment's `ranks`).
int g_rankedCandidates = 0;

// Writes the candidates reachedIds[0, walked) (texts at `texts`: a search
// whose skip rules went by the traits alone, which dropped the others from
// the list already) into the tables from place 0 on, as the walk does, and
// returns their count; `span` takes them in.
int WriteCandidates(const SearchScratch& scratch, const Text* texts, std::size_t walked, ScoreSpan& span) {
  const std::uint32_t* const ids = scratch.reachedIds.data();
  const double* const scores = scratch.reachedScores.data();
  span = ScoreSpan();
  for (std::size_t i = 0; i < walked; ++i) {
    g_candidates[i] = texts[ids[i]];
    g_candidateScores[i] = scores[i];
    g_candidateOrder[i] = static_cast<int>(i);
    span.Add(i, scores[i], static_cast<int>(i));
  }
  return static_cast<int>(walked);
}

// The tables of a search that ranked only its best candidates, those the
// scoring picked (sums.best, best first): they go in in memory order, each
// rank naming its own.
void TakeBest(SearchScratch& scratch) {
  const auto& best = scratch.sums.best;
  auto& byPlace = scratch.bestByPlace;
  byPlace.resize(best.size());
  for (std::size_t r = 0; r < best.size(); ++r) byPlace[r] = {best[r].second, static_cast<int>(r)};
  std::sort(byPlace.begin(), byPlace.end());
  for (std::size_t j = 0; j < byPlace.size(); ++j) {
    const auto r = static_cast<std::size_t>(byPlace[j].second);
    g_candidates[j] = scratch.leanTexts[byPlace[j].first];
    g_candidateScores[r] = best[r].first;
    g_candidateOrder[r] = static_cast<int>(j);
  }
  g_rankedCandidates = static_cast<int>(best.size());
}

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
  RankCandidates(scratch, n, &span);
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
      vexa::LogWarning("zuqai.core", "search pass " + std::to_string(task) + " skipped: " + vexa::CurrentExceptionText());
    }
  }
  if (failed[1]) ShowSearchError("Error #1 in FindStatetment Function. *Please* report!");
  if (failed[0]) ShowSearchError("Error #2 in FindStatetment Function. *Please* report!");
  if (failed[2]) ShowSearchError("Error #3 in FindStatetment Function. *Please* report!");
  TokenizeSentence(message, scratch.tokens);

  StatementScorer& scorer = scratch.scorer;
  scorer.Build(scratch.tokens, scratch.weights, scratch.chip);
  const SkipRules rules(message);

  // Each statement is scored and judged on its own, so the statements
  // between two pumps are shared out among the pool's threads when there are
  // enough of them to pay for it; the host's events (which may replace the
  // memory) are handled on this thread only, while the others wait.
  // Candidates are taken in memory order. Only the statements the index
  // says can reach the minimum are scored: the others are no candidates.
  const auto threads = static_cast<std::size_t>(pool.Threads());
  std::size_t pumpEveryStatements = kPumpEveryStatements * threads;
  std::size_t pumpEveryBytes = kPumpEveryBytes * threads;
  // Tallies count the groups of the statements scored by a scan, not of
  // those scored group by group.
  if (!scorer.Invertible()) {
    scratch.tallies.resize(threads);
    for (StatementScorer::Tally& tally : scratch.tallies) scorer.Prepare(tally);
  }
  auto& batch = scratch.batch;
  auto& batchIds = scratch.batchIds;
  auto& batchScores = scratch.batchScores;
  auto& verdicts = scratch.verdicts;
  auto& reach = scratch.reach;

  // With exact sums the statements are scored group by group, over the
  // statements that hold each group's texts, once for the list; the walk
  // then judges those that reached the minimum. Otherwise the index marks
  // the statements that can reach it, and the walk scores them by a scan.
  const bool inverted = scorer.Invertible();
  auto& reachedIds = scratch.reachedIds;
  auto& reachedScores = scratch.reachedScores;
  std::size_t reachedAt = 0;  // the first of them not judged yet
  bool marked = false;
  std::uint64_t indexed = 0;  // the version of the list `reach` was marked for
  std::size_t walkEnd = 0;    // the first empty statement ends the walk
  int n = std::max(g_recordCounter, 0);
  // The span of the candidates' scores, when every one of them is recorded
  // by the walk over the statements that reached the minimum.
  ScoreSpan span;
  const bool spanKnown = n == 0 && inverted && rules.Cheap();
  // With only the best candidates ranked, the scoring keeps the best of the
  // statements it judges (every one it keeps is a candidate), the walk
  // counts them, and the best go into the tables at the end; the others
  // reach the tables only when asked for (RankEveryCandidate).
  bool lean = spanKnown && ranks < kMaxCandidates && lease.Kept();
  const Text* walkTexts = nullptr;  // the texts of the list the walk goes through
  const std::uint8_t skipped = rules.SkippedTraits();
  std::size_t next = 0;  // the first statement not judged yet
  for (bool more = true; more;) {
    if (g_forceReturn.load(std::memory_order_relaxed)) break;
    DrainMessageQueue();
    // The host may have handed in a new memory while its events ran: go on
    // with the statements from the list as it is now.
    if (!marked || indexed != g_memoryStatements.Version()) {
      if (lean && marked) {
        // The candidates counted so far view the list that was replaced,
        // whose texts stay while they are live: they go into the tables now,
        // and the walk goes on as one of every rank, after the last of them.
        StatementScorer::Join(scratch.sums, reachedIds, reachedScores);
        if (reachedAt > 0) next = reachedIds[reachedAt - 1] + 1;
        WriteCandidates(scratch, walkTexts, reachedAt, span);
        lean = false;
      }
      walkTexts = g_memoryStatements.Texts().data();
      const StatementIndex& index = CurrentStatementIndex();
      indexed = index.Version();
      marked = true;
      scratch.CheckTraitsFor(indexed);
      walkEnd = scratch.WalkEnd(indexed);
      if (inverted) {
        scratch.walkFrom = std::string_view::npos;  // the reached list changes
        scratch.holders.Begin(index, g_memoryStatements);
        scratch.rowSums.Begin(index.Version());
        // With cheap skip rules the statements they drop are left out of
        // the list at once.
        TraitFilter filter;
        if (rules.Cheap()) {
          scratch.CoverTraits(index.Size());
          filter = {skipped, scratch.checked.data(), scratch.traits.data(), g_memoryStatements.Texts().data()};
        }
        scorer.ScoreHolders(scratch.holders, scratch.rowSums, index.Size(), walkEnd, g_minimumRelevance, filter,
                            lean ? static_cast<std::size_t>(ranks) : 0, scratch.sums, reachedIds, reachedScores);
        reachedAt = static_cast<std::size_t>(
            std::lower_bound(reachedIds.begin(), reachedIds.end(), next) - reachedIds.begin());
      } else {
        reach.assign((index.Size() + 63) / 64 + 1, 0);
        scorer.MarkReach(index, g_minimumRelevance, scratch.tallies[0], reach);
      }
    }
    const auto batchStart = std::chrono::steady_clock::now();
    const int before = n;
    if (lean) {
      // Every statement the scoring kept is a candidate: they are counted.
      const std::size_t from = reachedAt, total = scratch.sums.reached;
      const std::size_t stop = std::min(total, from + pumpEveryStatements);
      // A stop asked for while the host's events ran takes effect before
      // the next statement, as in the walk that writes them.
      if (stop == from || g_forceReturn.load(std::memory_order_relaxed)) break;
      reachedAt = from + std::min(stop - from, static_cast<std::size_t>(kMaxCandidates - n));
      n += static_cast<int>(reachedAt - from);
      if (reachedAt < stop || reachedAt == total) more = false;
    } else if (inverted && rules.Cheap()) {
      // Judging a statement takes no more than its traits: the statements
      // that reached the minimum are judged in one pass, shared out among
      // the pool's threads when there are many (else here, once their traits
      // are known: worked out by the pool's threads when many are new).
      // Shared out, the stretches between two pumps are as long as they
      // grow at most from the first: the threads walk them quickly, and
      // every stretch is a job of the pool to wait for.
      const std::size_t from = reachedAt;
      const bool sharedWalk = threads > 1 && reachedIds.size() >= kSharedWalkFrom;
      const std::size_t stretch =
          sharedWalk ? kPumpEveryStatements * threads * kMaxBatchGrowth : pumpEveryStatements;
      std::size_t stop = std::min(reachedIds.size(), from + stretch);
      if (stop == from) break;
      scratch.CoverTraits(reachedIds[stop - 1] + 1);
      std::size_t i = from;
      if (sharedWalk && stop - from > kWalkShare) {
        // Through copies: were the count's or the span's place handed out,
        // the compiler would read them again after every store into the
        // tables in the walk below.
        int shared = n;
        ScoreSpan sharedSpan = span;
        i = WalkShared(scratch, pool, skipped, from, stop, shared, sharedSpan);
        n = shared;
        span = sharedSpan;
      } else {
        // Only another thread could take some of the new traits.
        std::size_t newBytes = 0;
        if (threads > 1)
          for (std::size_t j = from; j < stop; ++j)
            if (!scratch.TraitsChecked(reachedIds[j])) newBytes += g_memoryStatements[reachedIds[j]].size();
        if (newBytes >= kSharedFromBytes)
          pool.Run((stop - from + kTask - 1) / kTask, [&](std::size_t task, int) {
            for (std::size_t j = from + task * kTask; j < std::min(stop, from + (task + 1) * kTask); ++j)
              scratch.Traits(reachedIds[j], g_memoryStatements[reachedIds[j]]);
          });
        // The tables and the span in locals: the stores to the tables could
        // otherwise change them, as far as the compiler knows, and each would
        // be read again for every statement.
        const Text* const statementTexts = g_memoryStatements.Texts().data();
        std::string_view* const candidates = g_candidates.data();
        double* const candidateScores = g_candidateScores.data();
        int* const candidateOrder = g_candidateOrder.data();
        const std::uint32_t* const ids = reachedIds.data();
        const double* const scores = reachedScores.data();
        ScoreSpan local = span;
        for (; i < stop; ++i) {
          if (g_forceReturn.load(std::memory_order_relaxed) || n >= kMaxCandidates) break;
          if (i + kTextsAhead < stop) __builtin_prefetch(statementTexts + ids[i + kTextsAhead]);
          const std::uint32_t k = ids[i];
          const std::string_view s = statementTexts[k];
          if (scratch.Traits(k, s) & skipped) continue;
          const double v = scores[i];
          candidates[n] = s;
          candidateScores[n] = v;
          candidateOrder[n] = n;
          local.Add(static_cast<std::size_t>(n), v, n);
          ++n;
        }
        span = local;
      }
      if (i > from) next = reachedIds[i - 1] + 1;
      reachedAt = i;
      if (i < stop || i == reachedIds.size()) more = false;
    } else {
      batch.clear();
      batchIds.clear();
      batchScores.clear();
      std::size_t bytes = 0;  // of the statements that need work of their own
      while (batch.size() < pumpEveryStatements && bytes < pumpEveryBytes) {
        std::size_t k = walkEnd;
        if (!inverted) {
          k = NextMarked(reach, next, walkEnd);
        } else if (reachedAt < reachedIds.size()) {
          batchScores.push_back(reachedScores[reachedAt]);
          k = reachedIds[reachedAt++];
        }
        next = k + 1;
        if (k >= walkEnd) {
          next = walkEnd;
          more = false;
          break;
        }
        batch.push_back(g_memoryStatements[k]);
        batchIds.push_back(k);
        if (!inverted || !rules.Cheap() || !scratch.TraitsChecked(k)) bytes += batch.back().size();
      }
      const std::size_t count = batch.size();
      if (count == 0) break;
      scratch.CoverTraits(batchIds.back() + 1);
      batchScores.resize(count);
      verdicts.assign(count, kUnscored);

      // A task that finds the stop flag set leaves the rest of its statements
      // unscored.
      const auto score = [&](std::size_t task, int thread) {
        const std::size_t at = task * kTask, size = std::min(kTask, count - at);
        if (g_forceReturn.load(std::memory_order_relaxed)) return;
        if (!inverted)
          scorer.Score(scratch.tallies[static_cast<std::size_t>(thread)], std::span(batch).subspan(at, size),
                       std::span(batchScores).subspan(at, size));
        for (std::size_t k = at; k < at + size; ++k) {
          if (k > at && g_forceReturn.load(std::memory_order_relaxed)) return;
          const std::string_view s = batch[k];
          const bool candidate =
              g_minimumRelevance <= batchScores[k] && !rules.Skips(s, scratch.Traits(batchIds[k], s));
          verdicts[k] = candidate ? kCandidate : kDropped;
        }
      };
      const std::size_t tasks = (count + kTask - 1) / kTask;
      if (bytes < kSharedFromBytes) {
        // Waking the other threads would cost more than they could save.
        for (std::size_t task = 0; task < tasks; ++task) score(task, 0);
      } else {
        pool.Run(tasks, score);
      }

      // The candidates up to the first statement left unscored, as views of
      // their statements: a memory the host loads while they are live keeps
      // the old list for them.
      for (std::size_t k = 0; k < count; ++k) {
        if (verdicts[k] == kUnscored) {
          more = false;
          break;
        }
        if (verdicts[k] == kDropped) continue;
        if (n >= kMaxCandidates) {
          more = false;
          break;
        }
        g_candidates[n] = batch[k];
        g_candidateScores[n] = batchScores[k];
        g_candidateOrder[n] = n;
        ++n;
      }
    }
    if (n > before) {
      g_candidatesViewMemory = true;
      g_recordCounter = n;
    }
    const auto took = std::chrono::steady_clock::now() - batchStart;
    const std::size_t most = kPumpEveryStatements * threads * kMaxBatchGrowth;
    if (took < kQuickBatch && pumpEveryStatements < most) {
      const auto growth = static_cast<std::size_t>(
          std::clamp<std::int64_t>(kQuickBatch / std::max<decltype(took)>(took, std::chrono::nanoseconds(1)), 2, kMaxBatchGrowth));
      const std::size_t grown = std::min(most, pumpEveryStatements * growth);
      pumpEveryBytes = pumpEveryBytes / pumpEveryStatements * grown;
      pumpEveryStatements = grown;
    }
  }

  if (lean) {
    scratch.leanWalked = reachedAt;
    scratch.leanVersion = indexed;
    scratch.leanTexts = walkTexts;
    // The best the scoring picked are those of the whole list: of the
    // candidates when the walk took it all.
    if (n > ranks && reachedAt == scratch.sums.reached && scratch.sums.best.size() == static_cast<std::size_t>(ranks)) {
      TakeBest(scratch);
      scratch.leanPending = true;
      return;
    }
    StatementScorer::Join(scratch.sums, reachedIds, reachedScores);
    WriteCandidates(scratch, walkTexts, reachedAt, span);
  }
  RankCandidates(scratch, n, spanKnown ? &span : nullptr);
  g_rankedCandidates = n;
}

}  // namespace zuq
