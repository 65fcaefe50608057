// The tables of the DT3 parse: its words numbered, and sets of their
// numbers and of the numbers of sentences.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zuq::dt3 {

inline constexpr std::uint32_t kNone = UINT32_MAX;

// Sorts values below 2^toBit by their bits fromBit..toBit-1, eleven bits a pass;
// values alike in those bits keep their order.
void RadixSort(std::vector<std::uint64_t>& values, int fromBit, int toBit);

// The bits set in both rows, words from..to.
long CountBothBits(const std::uint64_t* a, const std::uint64_t* b, std::size_t from, std::size_t to);

// The words a sentence gives its pairs, in one pass and without a string
// for each: the sentence tidied as JoinWords2 does it, every "." removed,
// lowered (CP-1252) and split as TokenizeSentence3 splits into `slots` word
// slots, the words up to the empty one. They point into `scratch`.
void SplitSentenceWords(std::string_view sentence, std::size_t slots, std::string& scratch,
                        std::vector<std::string_view>& words);

// The memory text as these two replacements one after the other leave it:
// "\r\n\r\n\r\n" becomes "\r\n\r\n" (searching on from the start of what
// it put in, so a run of CR LF of any length becomes two), then " \r\n\r\n"
// becomes "\r\n\r\n". In one pass.
std::string TidyBreaks(std::string_view text);

// The statements of a memory cut into sentences, as these replacements one
// after another over the whole text would (each searching on from the
// start of what it put in): "[]", digits, ":", ";" and "," go; CR LF
// becomes a blank; a blank after ".", "!" or "?" becomes CR LF CR LF;
// quotes go; a run of blanks becomes one; blanks after a CR LF go, then full
// stops after a CR LF; a third CR LF in a row goes; "--" becomes a blank,
// and the dashes left go. Into `out`.
void CutSentences(std::string_view text, std::string& out);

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

  // A slot holds its word's id and the high half of its hash, so that a
  // probe compares the hash without a trip to the word's own entries.
  static std::uint64_t SlotEntry(std::uint32_t id, std::uint64_t hash) { return (hash & 0xFFFFFFFF00000000ull) | id; }
  static constexpr std::uint64_t kFree = kNone;  // no word has id kNone

  // The hash runs from the end, so the suffixes of a text cost one step each.
  std::uint32_t Lookup(std::string_view word, std::uint64_t hash) const {
    for (std::size_t slot = SlotOf(hash);; slot = (slot + 1) & mask_) {
      const std::uint64_t entry = slots_[slot];
      if (entry == kFree) return kNone;
      const auto id = static_cast<std::uint32_t>(entry);
      if (entry == SlotEntry(id, hash) && Word(id) == word) return id;
    }
  }

  std::uint32_t Place(std::string_view word, std::uint64_t hash) {
    std::size_t slot = SlotOf(hash);
    for (;; slot = (slot + 1) & mask_) {
      const std::uint64_t entry = slots_[slot];
      if (entry == kFree) break;
      const auto id = static_cast<std::uint32_t>(entry);
      if (entry == SlotEntry(id, hash) && Word(id) == word) return id;
    }
    const std::uint32_t id = size();
    chars_.insert(chars_.end(), word.begin(), word.end());
    offsets_.push_back(chars_.size());
    hashes_.push_back(hash);
    slots_[slot] = SlotEntry(id, hash);
    if (hashes_.size() * 2 > slots_.size()) Rehash(slots_.size() * 2);
    return id;
  }

  void Rehash(std::size_t capacity) {
    slots_.assign(capacity, kFree);
    mask_ = capacity - 1;
    shift_ = 64 - static_cast<int>(std::countr_zero(capacity));
    for (std::uint32_t id = 0; id < size(); ++id) {
      std::size_t slot = SlotOf(hashes_[id]);
      while (slots_[slot] != kFree) slot = (slot + 1) & mask_;
      slots_[slot] = SlotEntry(id, hashes_[id]);
    }
  }

  std::vector<char> chars_;
  std::vector<std::size_t> offsets_{0};  // word k is chars_[offsets_[k], offsets_[k + 1])
  std::vector<std::uint64_t> hashes_;    // by id
  std::vector<std::uint64_t> slots_;     // SlotEntry, kFree where free
  std::size_t mask_ = 0;
  int shift_ = 64;
};

// The first tries of a parse's pairs, found word by word. A walk over
// sentences tries each pair of a sentence's words in turn, row by row: the
// pair of places (i, j), j > i, in row i. The words are numbered, and the
// pairs of number a with the numbers from a on are found going through the
// sentences that hold a, in the walk's order: a pair met in an earlier one
// was tried there first.
class FirstTries {
 public:
  struct Try {
    std::uint32_t other;   // the other word's number
    std::uint64_t number;  // the try's, in the walk
  };

  explicit FirstTries(std::size_t numbers) : seen_(numbers, kNone) {}

  // The first tries, in a sentence whose words' numbers are d[0, m) (a among
  // them) and whose first try has number `base`, of the pairs of number a
  // not met in an earlier call for the same a, onto tries(). A pair's first
  // try pairs a's first place with the other word's first (or, for a with
  // itself, its second): no try of it stands in an earlier row, nor earlier
  // in that row.
  void In(const std::uint32_t* d, std::size_t m, std::uint64_t base, std::uint32_t a) {
    const std::size_t p = static_cast<std::size_t>(std::find(d, d + m, a) - d);
    for (std::size_t q = 0; q < m; ++q) {
      const std::uint32_t b = d[q];
      if (q == p || b < a || seen_[b] == a) continue;
      seen_[b] = a;
      // Row i holds the m - 1 - i tries (i, j) for j > i.
      const std::uint64_t i = std::min(p, q), j = std::max(p, q);
      tries_.push_back({b, base + i * (2 * m - i - 1) / 2 + (j - i - 1)});
    }
  }

  std::vector<Try>& tries() { return tries_; }

 private:
  std::vector<Try> tries_;
  std::vector<std::uint32_t> seen_;  // by number: the number it was last met with in a pair
};

// A set of sentence numbers kept as blocks of 64 sentences: which blocks
// hold any (a bit each, 64 blocks to a word of summary) and the bits of
// each block that does. Two sets are counted block by block where both
// hold some: two words in a few hundred sentences each share a few dozen
// blocks, where counting one's sentences against the other's took their
// hundreds, and a table of every word's sentences as bits would not fit.
//
// The summary, the ranks and the blocks stand in one run of memory, so that
// counting a set reaches one place of it rather than three.
class SentenceBlocks {
 public:
  // What counting reads of a set: its memory and the words of summary with
  // its first and its last block.
  struct View {
    const std::uint64_t* data = nullptr;
    std::size_t words = 0;  // of summary, the same for every set below one limit
    std::size_t first = 0;
    std::size_t last = 0;
  };

  SentenceBlocks() = default;
  // `ids` ascending, each below `limit`.
  SentenceBlocks(const std::vector<std::uint32_t>& ids, std::uint32_t limit);

  bool empty() const { return data_.empty(); }
  View view() const { return {data_.data(), words_, first_, last_}; }

  // The sentences in both.
  static long CountBoth(const SentenceBlocks& a, const SentenceBlocks& b) {
    return a.empty() || b.empty() ? 0 : CountBoth(a.view(), b.view());
  }
  static long CountBoth(const View& a, const View& b);
  // How many of `ids` (each below the limit) are in the set.
  long CountOf(const std::vector<std::uint32_t>& ids) const {
    return empty() ? 0 : CountOf(view(), ids.data(), ids.size());
  }
  static long CountOf(const View& s, const std::uint32_t* ids, std::size_t n);

 private:
  // By word w of summary (bit b: block 64 w + b holds some), the word at
  // 2 w and the blocks held before it at 2 w + 1; then the bits of the
  // blocks held, in block order.
  std::vector<std::uint64_t> data_;
  std::size_t words_ = 0;
  std::size_t first_ = 0;
  std::size_t last_ = 0;
};

// A set of ids that belongs to one of many owners (the known partners of
// one word, the related words of one result line): a few ids inline, more
// in a table of its own. A word met often is asked about often, and its own
// table stays in the processor's cache, where its entries in one table of
// all pairs lay anywhere in a large one.
class alignas(32) IdSet {
 public:
  bool Contains(std::uint32_t id) const {
    if (!slots_) return std::find(few_, few_ + size_, id) != few_ + size_;
    const std::size_t mask = Mask();
    for (std::size_t slot = SlotOf(id);; slot = (slot + 1) & mask) {
      if (slots_[slot] == id) return true;
      if (slots_[slot] == kNone) return false;
    }
  }

  // A hint that the id is to be looked up or entered: the place of the
  // table it starts from (the ids inline are read with the set itself).
  void Prefetch(std::uint32_t id) const {
    if (slots_) __builtin_prefetch(slots_.get() + SlotOf(id));
  }

  // False when the id was there already. Ids stay below kNone.
  bool Insert(std::uint32_t id) {
    if (!slots_) {
      if (std::find(few_, few_ + size_, id) != few_ + size_) return false;
      if (size_ < kFew) {
        few_[size_++] = id;
        return true;
      }
      Rehash(kFew * 4);
    }
    const std::size_t mask = Mask();
    std::size_t slot = SlotOf(id);
    for (; slots_[slot] != kNone; slot = (slot + 1) & mask)
      if (slots_[slot] == id) return false;
    slots_[slot] = id;
    if (++size_ * 2 > mask + 1) Rehash((mask + 1) * 2);
    return true;
  }

 private:
  static constexpr std::uint32_t kFew = 4;

  std::size_t SlotOf(std::uint32_t id) const {
    return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  // The table's slots less one, once there is a table.
  std::size_t Mask() const { return (std::size_t{1} << (64 - shift_)) - 1; }

  // To `capacity` slots (a power of two) from the ids inline or in slots_.
  void Rehash(std::size_t capacity) {
    std::unique_ptr<std::uint32_t[]> old = std::move(slots_);
    const std::size_t oldCapacity = old ? Mask() + 1 : 0;
    slots_ = std::make_unique_for_overwrite<std::uint32_t[]>(capacity);
    std::fill_n(slots_.get(), capacity, kNone);
    shift_ = static_cast<std::uint8_t>(64 - std::countr_zero(capacity));
    auto place = [&](std::uint32_t id) {
      std::size_t slot = SlotOf(id);
      while (slots_[slot] != kNone) slot = (slot + 1) & (capacity - 1);
      slots_[slot] = id;
    };
    if (!old) {
      for (std::uint32_t k = 0; k < size_; ++k) place(few_[k]);
    } else {
      for (std::size_t k = 0; k < oldCapacity; ++k)
        if (old[k] != kNone) place(old[k]);
    }
  }

  // Half a cache line: a set read for a pair is one trip to memory, and
  // the table beyond kFew ids a second.
  std::unique_ptr<std::uint32_t[]> slots_;  // beyond kFew ids: open addressing, kNone where free
  std::uint32_t size_ = 0;
  std::uint8_t shift_ = 64;       // 64 less the table's size as a power of two
  std::uint32_t few_[kFew] = {};  // the ids while there is no table
};

}  // namespace zuq::dt3
