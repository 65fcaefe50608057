// The tables of the DT3 parse: its words numbered, and sets of pairs of
// their numbers.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace zuq::dt3 {

inline constexpr std::uint32_t kNone = UINT32_MAX;

// Distinct strings numbered 0, 1, 2 ... in the order they are first met, so
// that the pair tests of a parse compare and hash small integers instead of
// building and hashing strings. Open addressing over one block of
// characters: no allocation per word.
class WordIds {
 public:
  WordIds() { Rehash(1024); }

  std::uint32_t Intern(std::string_view word) { return Place(word, HashOf(word)); }

  std::uint32_t Find(std::string_view word) const { return Lookup(word, HashOf(word)); }

  // Calls `use` with the id of every non-empty suffix of `text` that has one.
  template <typename Use>
  void FindSuffixes(std::string_view text, Use use) const {
    std::uint64_t hash = kSeed;
    for (std::size_t k = text.size(); k-- > 0;) {
      hash = Step(hash, text[k]);
      const std::uint32_t id = Lookup(text.substr(k), hash);
      if (id != kNone) use(id);
    }
  }

  std::string_view Word(std::uint32_t id) const {
    return std::string_view(chars_.data() + offsets_[id], offsets_[id + 1] - offsets_[id]);
  }

  std::uint32_t size() const { return static_cast<std::uint32_t>(hashes_.size()); }

 private:
  static constexpr std::uint64_t kSeed = 14695981039346656037ull;

  static std::uint64_t Step(std::uint64_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  static std::uint64_t HashOf(std::string_view word) {
    std::uint64_t hash = kSeed;
    for (std::size_t k = word.size(); k-- > 0;) hash = Step(hash, word[k]);
    return hash;
  }
  std::size_t SlotOf(std::uint64_t hash) const {
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  // The hash runs from the end, so the suffixes of a text cost one step each.
  std::uint32_t Lookup(std::string_view word, std::uint64_t hash) const {
    for (std::size_t slot = SlotOf(hash);; slot = (slot + 1) & mask_) {
      const std::uint32_t id = slots_[slot];
      if (id == kNone) return kNone;
      if (hashes_[id] == hash && Word(id) == word) return id;
    }
  }

  std::uint32_t Place(std::string_view word, std::uint64_t hash) {
    std::size_t slot = SlotOf(hash);
    for (;; slot = (slot + 1) & mask_) {
      const std::uint32_t id = slots_[slot];
      if (id == kNone) break;
      if (hashes_[id] == hash && Word(id) == word) return id;
    }
    const std::uint32_t id = size();
    chars_.insert(chars_.end(), word.begin(), word.end());
    offsets_.push_back(chars_.size());
    hashes_.push_back(hash);
    slots_[slot] = id;
    if (hashes_.size() * 2 > slots_.size()) Rehash(slots_.size() * 2);
    return id;
  }

  void Rehash(std::size_t capacity) {
    slots_.assign(capacity, kNone);
    mask_ = capacity - 1;
    shift_ = 64 - static_cast<int>(std::countr_zero(capacity));
    for (std::uint32_t id = 0; id < size(); ++id) {
      std::size_t slot = SlotOf(hashes_[id]);
      while (slots_[slot] != kNone) slot = (slot + 1) & mask_;
      slots_[slot] = id;
    }
  }

  std::vector<char> chars_;
  std::vector<std::size_t> offsets_{0};  // word k is chars_[offsets_[k], offsets_[k + 1])
  std::vector<std::uint64_t> hashes_;    // by id
  std::vector<std::uint32_t> slots_;     // ids, kNone where free
  std::size_t mask_ = 0;
  int shift_ = 64;
};

// Memory for a large table read at random: 2 MB pages where the system
// gives them, so that a lookup does not also miss the processor's cache of
// page addresses, as it did on nearly every lookup of a table of 4 KB pages.
template <typename T>
struct LargePages {
  using value_type = T;
  static constexpr std::size_t kPage = std::size_t{2} << 20;

  LargePages() = default;
  template <typename U>
  explicit LargePages(const LargePages<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kPage) return std::allocator<T>().allocate(n);
    const std::size_t rounded = (bytes + kPage - 1) / kPage * kPage;
    void* p = std::aligned_alloc(kPage, rounded);
    if (!p) throw std::bad_alloc();
    madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without it the table works the same
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kPage) return std::allocator<T>().deallocate(p, n);
    std::free(p);
  }
  template <typename U>
  bool operator==(const LargePages<U>&) const {
    return true;
  }
};

// A set of sentence numbers kept as blocks of 64 sentences: which blocks
// hold any (a bit each, 64 blocks to a word of summary) and the bits of
// each block that does. Two sets are counted block by block where both
// hold some: two words in a few hundred sentences each share a few dozen
// blocks, where counting one's sentences against the other's took their
// hundreds, and a table of every word's sentences as bits would not fit.
class SentenceBlocks {
 public:
  SentenceBlocks() = default;
  // `ids` ascending, each below `limit`.
  SentenceBlocks(const std::vector<std::uint32_t>& ids, std::uint32_t limit);

  bool empty() const { return masks_.empty(); }

  // The sentences in both.
  static long CountBoth(const SentenceBlocks& a, const SentenceBlocks& b);
  // How many of `ids` (each below the limit) are in the set.
  long CountOf(const std::vector<std::uint32_t>& ids) const;

 private:
  std::vector<std::uint64_t> summary_;  // bit b of word w: block 64 w + b holds some
  std::vector<std::uint32_t> rank_;     // by word of summary_: the blocks held before it
  std::vector<std::uint64_t> masks_;    // the bits of the blocks held, in block order
  std::size_t first_ = 0;               // the words of summary_ with the first and the last block
  std::size_t last_ = 0;
};

// A set of (id, id) pairs, open addressing over one array filled up to
// three quarters.
class IdPairSet {
 public:
  IdPairSet() { Rehash(1024); }

  bool Contains(std::uint32_t a, std::uint32_t b) const {
    const std::uint64_t key = Key(a, b);
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & mask_) {
      if (slots_[slot] == key) return true;
      if (slots_[slot] == kFree) return false;
    }
  }

  // Starts fetching the slot where the pair would stand, so that lookups of
  // many pairs wait for memory side by side instead of one after another.
  void Prefetch(std::uint32_t a, std::uint32_t b) const { __builtin_prefetch(&slots_[SlotOf(Key(a, b))]); }

  // False when the pair was there already.
  bool Insert(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t key = Key(a, b);
    std::size_t slot = SlotOf(key);
    for (; slots_[slot] != kFree; slot = (slot + 1) & mask_)
      if (slots_[slot] == key) return false;
    slots_[slot] = key;
    if (++size_ * 4 > slots_.size() * 3) Rehash(slots_.size() * 2);
    return true;
  }

  void Clear() {
    slots_.clear();
    size_ = 0;
    Rehash(1024);
  }

 private:
  using Slots = std::vector<std::uint64_t, LargePages<std::uint64_t>>;
  // Ids stay below kNone, so no pair makes the free mark.
  static constexpr std::uint64_t kFree = UINT64_MAX;

  static std::uint64_t Key(std::uint32_t a, std::uint32_t b) { return static_cast<std::uint64_t>(a) << 32 | b; }
  std::size_t SlotOf(std::uint64_t key) const {
    key ^= key >> 31;
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void Rehash(std::size_t capacity) {
    Slots old(capacity, kFree);
    old.swap(slots_);
    mask_ = capacity - 1;
    shift_ = 64 - static_cast<int>(std::countr_zero(capacity));
    for (const std::uint64_t key : old) {
      if (key == kFree) continue;
      std::size_t slot = SlotOf(key);
      while (slots_[slot] != kFree) slot = (slot + 1) & mask_;
      slots_[slot] = key;
    }
  }

  Slots slots_;
  std::size_t size_ = 0;
  std::size_t mask_ = 0;
  int shift_ = 64;
};

}  // namespace zuq::dt3
