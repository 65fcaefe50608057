// The matcher of the statement search: which of a set of texts occur in a
// statement, found in one pass over it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/statement_index.h"

namespace zuq::search_parts {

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
    const std::size_t hash = Hash(text);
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
  // A hash of a text read in at most a few loads, with no call to copy its
  // last bytes: the texts numbered are words, mostly under 16 bytes.
  static std::size_t Hash(std::string_view text) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    auto load8 = [](const char* at) {
      std::uint64_t w;
      std::memcpy(&w, at, 8);
      return w;
    };
    auto load4 = [](const char* at) {
      std::uint32_t w;
      std::memcpy(&w, at, 4);
      return std::uint64_t{w};
    };
    std::uint64_t h = n * 0x9E3779B97F4A7C15ULL, last = 0;
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8) {
        h = (h ^ load8(p + i)) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 29;
      }
      last = load8(p + n - 8);  // overlaps the words before when n is no multiple of 8
    } else if (n >= 4) {
      last = load4(p) | load4(p + n - 4) << 32;
    } else if (n > 0) {
      last = static_cast<unsigned char>(p[0]) | std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
             std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
    }
    h = (h ^ last) * 0xC4CEB9FE1A85EC53ULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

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

  std::string chars_;                   // the texts by number, end to end
  std::vector<std::size_t> begins_{0};  // by number, and one more: where each starts in chars_
  std::vector<std::size_t> hashes_;     // by number
  std::vector<int> slots_;              // open addressing: a number or -1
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

  void Reset() { ids_.Clear(); }

  // The id of a non-empty text, the same for equal texts.
  int Add(std::string_view text) { return ids_.Add(text).first; }

  int PatternCount() const { return ids_.Size(); }
  std::string_view Pattern(int id) const { return ids_[id]; }
  void Compile();

  // Gives every state the values of all the texts that end there, itself
  // or through a shorter suffix: values[begin[id], begin[id + 1]) for text
  // id. A scan's report then reads one short run per match.
  void AttachValues(std::span<const int> begin, std::span<const int> values);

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
  void SortKeys();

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
  void FillRows(std::vector<E>& dense);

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
  std::vector<std::uint32_t> chain_;      // first state of the state's match chain (0: none)
  std::vector<std::uint32_t> chainNext_;  // next shorter state of the chain (0: none)
  std::vector<int> chainPattern_;         // text ending in the state (-1: none)
  std::vector<std::uint32_t> outBegin_;   // by state: where its values start in out_
  std::vector<int> out_;
};

}  // namespace zuq::search_parts
