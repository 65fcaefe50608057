#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/statement_index.h"
#include "core/workerpool.h"

namespace zuq {
namespace {

// Whether a statement of the index holds one of a set's texts, exactly. The
// texts of one length are looked for together, sixteen places of the
// statement at a time: a place can hold one when its first and its last
// character are those of some text (compared without the bits in which the
// texts' characters differ, as a word and its capitalised form do), and only
// such places are compared in full. The loads may read past the statement's
// end into the padding after the index's statements (StatementIndex::kPadding);
// places past the end are left out.
class SetMatcher {
 public:
  explicit SetMatcher(std::span<const std::string_view> texts) {
    form_.reserve(texts.size());
    for (std::string_view text : texts) {
      if (text.empty()) {
        any_ = true;  // every statement holds it
        continue;
      }
      Form* form = nullptr;
      for (Form& f : form_)
        if (f.length == text.size()) form = &f;
      if (!form) {
        form = &form_.emplace_back();
        form->length = text.size();
        form->first = static_cast<std::uint8_t>(text.front());
        form->last = static_cast<std::uint8_t>(text.back());
      }
      form->firstFree |= form->first ^ static_cast<std::uint8_t>(text.front());
      form->lastFree |= form->last ^ static_cast<std::uint8_t>(text.back());
      Bytes16 padded{};
      std::memcpy(padded.data(), text.data(), std::min<std::size_t>(16, text.size()));
      form->texts.push_back({text.data(), padded});
    }
    for (Form& form : form_) {
      form.first |= form.firstFree;
      form.last |= form.lastFree;
      form.shown = form.length >= 16 ? 0xFFFF : (1u << form.length) - 1;
    }
  }

  // `p` is followed by at least StatementIndex::kPadding readable bytes.
  bool HeldBy(const char* p, std::size_t size) const {
    if (any_) return true;
    for (const Form& form : form_) {
      if (size < form.length) continue;
      const std::size_t lastPlace = size - form.length;
      const Vector first = Splat(form.first), firstFree = Splat(form.firstFree);
      const Vector last = Splat(form.last), lastFree = Splat(form.lastFree);
      for (std::size_t at = 0; at <= lastPlace; at += 16) {
        std::uint32_t places =
            Equal(Load(p + at) | firstFree, first) & Equal(Load(p + at + form.length - 1) | lastFree, last);
        if (lastPlace - at < 15) places &= (1u << (lastPlace - at + 1)) - 1;
        for (; places != 0; places &= places - 1) {
          const char* place = p + at + static_cast<std::size_t>(__builtin_ctz(places));
          const Vector here = Load(place);
          for (const Text16& text : form.texts)
            if ((Equal(here, FromBytes(text.head)) & form.shown) == form.shown &&
                (form.length <= 16 || std::memcmp(place + 16, text.text + 16, form.length - 16) == 0))
              return true;
        }
      }
    }
    return false;
  }

 private:
  using Bytes16 = std::array<std::uint8_t, 16>;
  using Vector = std::uint8_t __attribute__((vector_size(16)));
  static Vector Load(const char* p) {
    Vector v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static Vector Splat(std::uint8_t b) { return Vector{} + b; }
  static Vector FromBytes(const Bytes16& bytes) {
    Vector v;
    std::memcpy(&v, bytes.data(), sizeof v);
    return v;
  }
  // A bit per byte (the first the lowest) for the bytes that are equal.
  static std::uint32_t Equal(Vector a, Vector b) {
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(a == b)));
#else
    const auto same = a == b;
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint32_t>(same[i] & 1) << i;
    return bits;
#endif
  }

  struct Text16 {
    const char* text;
    Bytes16 head;  // its first sixteen characters, zero after its end
  };
  struct Form {
    std::size_t length = 0;
    std::uint8_t first = 0, last = 0;          // the characters
    std::uint8_t firstFree = 0, lastFree = 0;  // the bits left out of their comparisons
    std::uint32_t shown = 0;                   // the bits of the text's bytes among sixteen
    std::vector<Text16> texts;
  };
  std::vector<Form> form_;  // by length
  bool any_ = false;
};

// Whether a statement of the index holds one of a set's texts exactly (as a
// word of its own, for a set of whole words).
class HeldCheck {
 public:
  HeldCheck(std::span<const std::string_view> texts, bool wholeWords)
      : texts_(texts), wholeWords_(wholeWords), matcher_(texts) {}
  bool operator()(std::string_view s) const {
    return matcher_.HeldBy(s.data(), s.size()) &&
           (!wholeWords_ ||
            std::any_of(texts_.begin(), texts_.end(), [&](std::string_view text) { return HoldsWord(s, text); }));
  }

 private:
  std::span<const std::string_view> texts_;
  bool wholeWords_;
  SetMatcher matcher_;
};

}  // namespace

bool HolderCache::Holders::Has(std::uint32_t k) const {
  if (Dense()) return (k >> 6) < bits.size() && (bits[k >> 6] >> (k & 63) & 1) != 0;
  return std::binary_search(ids.begin(), ids.end(), k);
}

void HolderCache::Forget() {
  entries_.clear();
  spare_.clear();
  slots_.clear();
  bytes_ = 0;
}

void HolderCache::Begin(const StatementIndex& index, const StatementList& statements) {
  if (statements_ != &statements) {
    Forget();
    statements_ = &statements;
    index_ = nullptr;
  }
  Begin(index);
}

void HolderCache::Begin(const StatementIndex& index) {
  ++turn_;
  if (index.Version() != version_ || index_ != &index) {
    // Only an index grown by Append from the same Build still holds the
    // statements the lists were found in, where they were.
    if (index_ != &index || index.Built() != built_ || index.Built() == 0) Forget();
    version_ = index.Version();
    built_ = index.Built();
    index_ = &index;
  }
  if (bytes_ <= budget_) return;
  // The least recently used go first, until a quarter of the budget is
  // free; a list found again in a later turn than it was made in counts as
  // used kReusedTurns later than it was. Most lists are made for one turn
  // (the cells of a long row, summed once), and without that they would
  // push out the lists the turns keep coming back to.
  DropLowest(budget_ / 4 * 3);
}

void HolderCache::DropLowest(std::size_t bytes) {
  // The entries are many (tens of thousands of short lists) and lie apart
  // in memory: each is read once, for its rank, into a band of ranks, the
  // bands' bytes give the rank from which on the entries stay, and only
  // those that go are read again. Ranks below the highest one can have by
  // kOldest or more share the last band, whose entries, when only some of
  // them go, go in the order of their ranks.
  constexpr std::size_t kOldest = 4095;
  const std::uint64_t top = turn_ + kReusedTurns;
  const std::size_t n = entries_.size();
  auto bandOf = [&](const Entry& e) {
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(top - std::min(top, e.Rank()), kOldest));
  };
  auto bytesOf = [](const Entry& e) { return e.holders.Bytes() + e.key.capacity(); };
  bands_.resize(n);
  dropped_.assign(n, 0);
  bandBytes_.assign(kOldest + 1, 0);
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(entries_[i + kAhead].get());
    const Entry& e = *entries_[i];
    bands_[i] = bandOf(e);
    bandBytes_[bands_[i]] += bytesOf(e);
  }
  // The oldest bands go whole while what stays takes more than `bytes`;
  // of the band where that ends, the entries go one by one.
  std::size_t kept = bytes_;
  std::size_t band = kOldest + 1;
  while (band > 0 && bandBytes_[band - 1] < kept && kept - bandBytes_[band - 1] > bytes) kept -= bandBytes_[--band];
  std::vector<std::size_t> partly;  // the entries of the band that goes in part
  if (band > 0 && kept > bytes) {
    for (std::size_t i = 0; i < n; ++i)
      if (bands_[i] == band - 1) partly.push_back(i);
    if (band - 1 == kOldest)
      std::stable_sort(partly.begin(), partly.end(),
                       [&](std::size_t a, std::size_t b) { return entries_[a]->Rank() < entries_[b]->Rank(); });
  }
  for (std::size_t i = 0; i < n; ++i) dropped_[i] = bands_[i] >= band ? 1 : 0;
  for (std::size_t p = 0; p < partly.size() && kept > bytes; ++p) {
    dropped_[partly[p]] = 1;
    kept -= bytesOf(*entries_[partly[p]]);
  }
  std::size_t to = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (dropped_[i]) {
      // Its lists go; the entry and its key's storage are kept for the
      // next new list (freeing the many small pieces of memory at once
      // would take longer than the rest of this).
      Unslot(entries_[i].get());
      entries_[i]->holders = Holders();
      spare_.push_back(std::move(entries_[i]));
    } else {
      entries_[to++] = std::move(entries_[i]);
    }
  }
  entries_.resize(to);
  bytes_ = kept;
}

void HolderCache::Unslot(const Entry* entry) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = entry->hash & mask;
  while (slots_[hole].entry != entry) hole = (hole + 1) & mask;
  // The entries after it in its run move back into the hole when their own
  // slot lies at or before the hole, so that every entry stays reachable
  // from its own slot.
  for (std::size_t next = (hole + 1) & mask; slots_[next].entry; next = (next + 1) & mask) {
    const std::size_t home = slots_[next].hash & mask;
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
}

std::uint64_t HolderCache::AppendKey(std::span<const std::string_view> texts, bool wholeWords) {
  const std::size_t from = keys_.size();
  // A set of whole words starts with a length no text has.
  if (wholeWords) keys_.append(sizeof(std::uint32_t), '\xFF');
  std::size_t size = keys_.size();
  for (std::string_view text : texts) size += sizeof(std::uint32_t) + text.size();
  keys_.resize(size);
  char* at = keys_.data() + (wholeWords ? from + sizeof(std::uint32_t) : from);
  for (std::string_view text : texts) {
    const auto length = static_cast<std::uint32_t>(text.size());
    std::memcpy(at, &length, sizeof length);
    if (!text.empty()) std::memcpy(at + sizeof length, text.data(), text.size());
    at += sizeof length + text.size();
  }
  return QuickHash(std::string_view(keys_).substr(from));
}

HolderCache::Entry* HolderCache::Lookup(std::string_view key, std::uint64_t hash) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.entry) return nullptr;
    if (slot.hash == hash && slot.entry->key == key) return slot.entry;
  }
}

void HolderCache::PlaceAll() {
  std::size_t size = 64;
  while (size < entries_.size() * 2 + 2) size *= 2;
  slots_.assign(size, Slot{});
  const std::size_t mask = size - 1;
  for (const auto& entry : entries_) {
    std::size_t at = entry->hash & mask;
    while (slots_[at].entry) at = (at + 1) & mask;
    slots_[at] = {entry->hash, entry.get()};
  }
}

void HolderCache::GrowSlots() {
  std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.entry) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].entry) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

HolderCache::Entry* HolderCache::Add(std::string_view key, std::uint64_t hash, std::span<const std::string_view> texts,
                                     bool wholeWords) {
  Holders holders;
  if (fills_.empty()) fills_.resize(1);
  FillHolders(holders, texts, wholeWords, fills_.front());
  Entry* added = Place(key, hash);
  added->holders = std::move(holders);
  bytes_ += added->holders.Bytes() + added->key.capacity();
  return added;
}

HolderCache::Entry* HolderCache::Place(std::string_view key, std::uint64_t hash) {
  std::unique_ptr<Entry> entry;
  if (spare_.empty()) {
    entry = std::make_unique<Entry>();
  } else {
    entry = std::move(spare_.back());
    spare_.pop_back();
  }
  entry->key.assign(key);
  entry->reused = false;
  entry->hash = hash;
  entry->covered = index_->Size();
  entry->holders.lastUse = turn_;
  Entry* added = entry.get();
  entries_.push_back(std::move(entry));
  while ((entries_.size() + 1) * 2 > slots_.size()) GrowSlots();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].entry) at = (at + 1) & mask;
  slots_[at] = {hash, added};
  return added;
}

void HolderCache::CheckCandidates(std::span<const std::string_view> texts, bool wholeWords, FillScratch& scratch,
                                  std::vector<std::uint32_t>& ids) const {
  // The statements the index names for some text, each checked for the
  // texts themselves, in memory order through the index's copy of the
  // statements, each asked for some statements ahead so that the loads
  // overlap.
  const std::size_t n = index_->Size();
  std::vector<std::uint64_t>& marks = scratch.marks;
  std::vector<std::uint32_t>& candidates = scratch.candidates;
  if (marks.size() != n / 64 + 1) marks.assign(n / 64 + 1, 0);
  candidates.clear();
  try {
    for (std::size_t t = 0; t < texts.size(); ++t) {
      const std::string_view text = texts[t];
      // A text that differs from an earlier one only in case has its
      // statements named already.
      bool named = false;
      for (std::size_t u = 0; u < t && !named; ++u) named = index_->SameCandidates(texts[u], text);
      if (named) continue;
      const std::size_t before = candidates.size();
      index_->AppendCandidates(text, marks, candidates);
      if (before != 0)
        std::inplace_merge(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(before),
                           candidates.end());
    }
  } catch (...) {
    std::fill(marks.begin(), marks.end(), 0);  // clear for the next find
    throw;
  }
  if (texts.size() > 1) candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  const HeldCheck held(texts, wholeWords);
  constexpr std::size_t kAhead = 8;
  const std::size_t count = candidates.size();
  for (std::size_t i = 0; i < std::min(count, kAhead); ++i) __builtin_prefetch(index_->StatementData(candidates[i]));
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(index_->StatementData(candidates[i + kAhead]));
    const std::uint32_t k = candidates[i];
    if (held(index_->Statement(k))) ids.push_back(k);
  }
}

void HolderCache::FillHolders(Holders& holders, std::span<const std::string_view> texts, bool wholeWords,
                              FillScratch& scratch) const {
  const std::size_t n = index_->Size();
  if (scratch.marks.size() != n / 64 + 1) scratch.marks.assign(n / 64 + 1, 0);
  // Found in the thread's scratch, then copied at their size into storage
  // of their own, made at the end: the entries filled side by side may
  // share cache lines. Whole words are told apart only in the statements.
  std::vector<std::uint32_t>& ids = scratch.ids;
  ids.clear();
  if (wholeWords || !index_->FindHolders(texts, scratch.marks, scratch.words, ids))
    CheckCandidates(texts, wholeWords, scratch, ids);
  holders.count = static_cast<std::uint32_t>(ids.size());
  holders.lastUse = turn_;
  // A bit per statement takes less room than the numbers of more than one
  // statement in 32.
  if (static_cast<std::size_t>(holders.count) * 32 > n) {
    std::vector<std::uint64_t> bits(n / 64 + 1, 0);
    for (std::uint32_t k : ids) bits[k >> 6] |= std::uint64_t{1} << (k & 63);
    holders.bits = std::move(bits);
    holders.ids.clear();
  } else {
    holders.ids.assign(ids.begin(), ids.end());
  }
}

void HolderCache::Cover(Entry& entry, std::span<const std::string_view> texts, bool wholeWords) {
  Holders& holders = entry.holders;
  const std::size_t before = holders.Bytes();
  const std::size_t n = index_->Size();
  auto take = [&](std::size_t k) {
    ++holders.count;
    if (holders.Dense())
      holders.bits[k >> 6] |= std::uint64_t{1} << (k & 63);
    else
      holders.ids.push_back(static_cast<std::uint32_t>(k));
  };
  if (holders.Dense()) holders.bits.resize(n / 64 + 1, 0);
  if (n - entry.covered <= kPlainCoverMost) {
    // A list that grows by a line a turn (the learnt lines) covers every
    // set it meets each turn: for so few statements, setting up the
    // matcher costs more than looking for each text in them.
    for (std::size_t k = entry.covered; k < n; ++k) {
      const std::string_view s = index_->Statement(k);
      if (std::any_of(texts.begin(), texts.end(), [&](std::string_view text) {
            return wholeWords ? HoldsWord(s, text) : s.find(text) != std::string_view::npos;
          }))
        take(k);
    }
  } else {
    const HeldCheck held(texts, wholeWords);
    for (std::size_t k = entry.covered; k < n; ++k)
      if (held(index_->Statement(k))) take(k);
  }
  entry.covered = n;
  bytes_ = bytes_ - before + holders.Bytes();
}

std::size_t HolderCache::FindAhead(std::span<const std::string_view> texts, std::span<const std::uint32_t> begin,
                                   std::size_t bytes, const std::atomic<bool>& stop) {
  const std::size_t sets = begin.empty() ? 0 : begin.size() - 1;
  std::size_t set = 0;
  for (; set < sets && bytes_ < bytes && !stop.load(std::memory_order_relaxed); ++set) {
    const std::span<const std::string_view> group = texts.subspan(begin[set], begin[set + 1] - begin[set]);
    keys_.clear();
    const std::uint64_t hash = AppendKey(group, false);
    if (!group.empty() && !Lookup(keys_, hash)) Add(keys_, hash, group, false);
  }
  return set;
}

void HolderCache::TakeCopies(HolderCache& other) {
  Forget();
  statements_ = other.statements_;
  index_ = other.index_;
  version_ = other.version_;
  built_ = other.built_;
  entries_.reserve(other.entries_.size());
  other.slots_.clear();
  for (auto& from : other.entries_) {
    auto entry = std::make_unique<Entry>();
    entry->key = from->key;
    entry->hash = from->hash;
    entry->holders.ids = from->holders.ids;
    entry->holders.bits = from->holders.bits;
    entry->holders.count = from->holders.count;
    entry->holders.lastUse = turn_;
    entry->covered = from->covered;
    bytes_ += entry->holders.Bytes() + entry->key.capacity();
    entries_.push_back(std::move(entry));
    from.reset();  // each freed as soon as it is copied: the two are never held whole at once
  }
  PlaceAll();
  other = HolderCache(other.budget_);
}

const HolderCache::Holders& HolderCache::Find(std::span<const std::string_view> texts, bool wholeWords) {
  keys_.clear();
  const std::uint64_t hash = AppendKey(texts, wholeWords);
  Entry* entry = Lookup(keys_, hash);
  if (!entry)
    entry = Add(keys_, hash, texts, wholeWords);
  else if (entry->covered < index_->Size())
    Cover(*entry, texts, wholeWords);
  entry->Use(turn_);
  return entry->holders;
}

void HolderCache::FindMany(std::span<const std::string_view> texts, std::span<const std::uint32_t> begin,
                           std::vector<const Holders*>& out, std::span<const std::uint8_t> wholeWords) {
  auto whole = [&](std::size_t set) { return set < wholeWords.size() && wholeWords[set] != 0; };
  const std::size_t sets = begin.empty() ? 0 : begin.size() - 1;
  out.assign(sets, nullptr);
  keys_.clear();
  keyEnds_.resize(sets);
  hashes_.resize(sets);
  // The keys and their slots first, then the entries, then their lists: each
  // pass asks ahead for what the next one reads.
  const std::size_t mask = slots_.empty() ? 0 : slots_.size() - 1;
  for (std::size_t i = 0; i < sets; ++i) {
    hashes_[i] = AppendKey(texts.subspan(begin[i], begin[i + 1] - begin[i]), whole(i));
    keyEnds_[i] = keys_.size();
    if (!slots_.empty()) __builtin_prefetch(&slots_[hashes_[i] & mask]);
  }
  auto keyOf = [&](std::size_t i) {
    const std::size_t from = i == 0 ? 0 : keyEnds_[i - 1];
    return std::string_view(keys_).substr(from, keyEnds_[i] - from);
  };
  for (std::size_t i = 0; i < sets; ++i) {
    if (begin[i] == begin[i + 1] || slots_.empty()) continue;
    const Slot& slot = slots_[hashes_[i] & mask];
    if (slot.entry) __builtin_prefetch(slot.entry);
  }
  found_.assign(sets, nullptr);
  for (std::size_t i = 0; i < sets; ++i) {
    if (begin[i] == begin[i + 1]) continue;
    Entry* entry = Lookup(keyOf(i), hashes_[i]);
    if (!entry) continue;
    found_[i] = entry;
    const Holders& h = entry->holders;
    if (h.Dense())
      __builtin_prefetch(h.bits.data());
    else if (!h.ids.empty())
      __builtin_prefetch(h.ids.data());
  }
  // The sets met for the first time get their entries, in order (a set
  // twice in the batch gets one), then their statements: each set's on its
  // own, side by side on the pool's threads.
  placed_.clear();
  try {
    for (std::size_t i = 0; i < sets; ++i) {
      if (begin[i] == begin[i + 1]) continue;
      Entry* entry = found_[i];
      if (!entry) entry = Lookup(keyOf(i), hashes_[i]);
      if (!entry) {
        entry = Place(keyOf(i), hashes_[i]);
        placed_.emplace_back(entry, i);
      } else if (entry->covered < index_->Size()) {
        Cover(*entry, texts.subspan(begin[i], begin[i + 1] - begin[i]), whole(i));
      }
      entry->Use(turn_);
      out[i] = &entry->holders;
    }
    if (placed_.empty()) return;
    WorkerPool& pool = WorkerPool::Shared();
    const bool shared = placed_.size() > 1 && index_->Size() >= kSharedFillFrom;
    const std::size_t threads = shared ? static_cast<std::size_t>(pool.Threads()) : 1;
    if (fills_.size() < threads) fills_.resize(threads);
    auto fill = [&](std::size_t p, int thread) {
      const auto [entry, set] = placed_[p];
      FillHolders(entry->holders, texts.subspan(begin[set], begin[set + 1] - begin[set]), whole(set),
                  fills_[static_cast<std::size_t>(thread)]);
    };
    if (shared)
      pool.Run(placed_.size(), fill);
    else
      for (std::size_t p = 0; p < placed_.size(); ++p) fill(p, 0);
  } catch (...) {
    // An entry left unfilled would answer every later find wrongly: start
    // afresh.
    entries_.clear();
    slots_.clear();
    bytes_ = 0;
    std::fill(out.begin(), out.end(), nullptr);
    throw;
  }
  for (const auto& [entry, set] : placed_) bytes_ += entry->holders.Bytes() + entry->key.capacity();
}

}  // namespace zuq
