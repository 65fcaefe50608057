// What the parts of the statement search share: the parts of a score, the
// weight cap, the substring test, and how the scoring is cut into ranges.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/workerpool.h"

namespace zuq::search_parts {

enum ScorePart : std::uint8_t { kHardPart, kTopicPart, kRelatedPart, kWeightPart, kChipPart, kPartCount };

inline constexpr double kWeightCap = 100;

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// An allocator whose vectors leave the elements a resize adds unset: the
// lists of statements that reach the minimum are sized for every statement
// of a block and written from the front, and setting each entry to 0 first
// would write the whole list twice.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() noexcept = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... A>
  void construct(U* at, A&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<A>(args)...);
  }
};

// Statements that reached the minimum, and their scores.
using StatementIds = std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>>;
using StatementScores = std::vector<double, UnsetAllocator<double>>;

// The first statement from `from` (below `end`) whose bit is set, or `end`.
inline std::size_t NextMarked(std::span<const std::uint64_t> bits, std::size_t from, std::size_t end) {
  while (from < end) {
    const std::uint64_t word = bits[from >> 6] >> (from & 63);
    if (word != 0) return std::min(end, from + static_cast<std::size_t>(__builtin_ctzll(word)));
    from = (from | 63) + 1;
  }
  return end;
}

// A moment's wait in a loop that waits for another thread (a merge of some
// hundred candidates, a few microseconds).
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// The tasks the statements are scored in, each a range of them: some
// thousands or more each, so that the statements rather than the groups
// make up a task's work, and one for fewer than two shares: for those,
// waking the threads costs more than they save.
inline std::size_t RangeTasks(std::size_t statements, const WorkerPool& pool) {
  constexpr std::size_t kWordsPerShare = 256;  // 16384 statements
  constexpr std::size_t kWordsPerRange = 128;  // 8192 statements
  const std::size_t words = statements / 64 + 1;
  return words < 2 * kWordsPerShare
             ? 1
             : std::clamp<std::size_t>(words / kWordsPerRange, 1, static_cast<std::size_t>(pool.Threads()));
}

}  // namespace zuq::search_parts
