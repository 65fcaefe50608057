// Which memory statements can hold a text, without reading them: an index of
// the three-character groups of every statement in lower case.
//
// The search's score items are exact, case-sensitive substrings, so a
// statement that holds an item holds every group of the item's lower-case
// form in its own lower-case form. The index answers with those statements
// and perhaps some more (it never misses one); the search then scores only
// them with its exact matcher.
//
// Characters are grouped into classes before they are indexed: one class per
// character of the statements, the rarest sharing one when there are many,
// and one class for the border before and after a statement, so that a
// statement shorter than three characters, or a text of one or two, still
// has groups of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/state.h"

namespace zuq {

// A quick hash of a text, eight bytes at a time: the search's tables of
// texts, of sets of texts and of statements' traits key on it.
inline std::size_t QuickHash(std::string_view s) {
  std::uint64_t h = s.size() * 0x9E3779B97F4A7C15ULL;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  // An empty view may have no buffer at all, which memcpy must not be given.
  if (i < s.size()) std::memcpy(&tail, s.data() + i, s.size() - i);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ULL;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

// Whether `word` stands in `text` as a word of its own: no letter, digit or
// apostrophe touches it on either side, but for a plural ending on a word of
// three characters or more ("cats", "boxes", "cat's"). A side of `word` that
// is no such character itself (the "?" of "me?") needs no border. Letter case
// counts: "Cat" is not "cat".
bool HoldsWord(std::string_view text, std::string_view word);

class StatementIndex {
 public:
  StatementIndex();
  ~StatementIndex();
  StatementIndex(StatementIndex&&) noexcept;
  StatementIndex& operator=(StatementIndex&&) noexcept;

  // Indexes the statements as they are now.
  void Build(const StatementList& statements);
  // Indexes `statements`, the index then of `version`.
  void Build(std::span<const std::string_view> statements, std::uint64_t version);

  // Indexes `statement` as statement Size(), after the others: its groups go
  // at the ends of their lists, so that a list that grows by a statement at
  // a time is not indexed whole again for each. A character the statements
  // of the last Build did not hold shares the rarest class, so the index
  // names what one built whole would name and perhaps some more; build it
  // whole now and then (BuiltSize) to keep its classes sharp.
  void Append(std::string_view statement);

  // The version of the list that was indexed (StatementList::Version), or
  // after an Append a new one.
  std::uint64_t Version() const { return version_; }
  // Another number after every Build, kept by Append: what was found for
  // statements of an index of the same number holds as long as they stay.
  std::uint64_t Built() const { return built_; }
  // Statements of the last Build.
  std::size_t BuiltSize() const { return builtSize_; }
  // Statements indexed.
  std::size_t Size() const { return statements_; }
  // Statement k as indexed. The statements lie end to end in one piece of
  // memory, in order, so that checking a list of them reads forward through
  // it: the list's own (an index of a StatementList reads it there, and
  // holds until the list changes), or the index's copy.
  std::string_view Statement(std::size_t k) const {
    return std::string_view(base_ + start_[k], start_[k + 1] - start_[k]);
  }
  // Readable bytes after every statement's end (after the last, zeros), so
  // that a search may load sixteen at a time.
  static constexpr std::size_t kPadding = StatementTexts::kPadding;
  // Where statement k's first character lies (for asking ahead).
  const char* StatementData(std::size_t k) const { return base_ + start_[k]; }

  // Sets bit k of `bits` (a bit per statement, 64 to a word, at least Size()
  // bits) for every statement k that may hold `text`. `text` is not empty.
  void MarkHolders(std::string_view text, std::span<std::uint64_t> bits) const;

  // Sets the bits of every statement.
  void MarkAll(std::span<std::uint64_t> bits) const;

  // Appends to `out`, in order, the statements that may hold `text` (not
  // empty): those that hold its two rarest groups (and its third rarest,
  // when its list is short enough to pay), fewer than MarkHolders names. `marks` (at least Size() bits) is clear before
  // and after.
  void AppendCandidates(std::string_view text, std::span<std::uint64_t> marks, std::vector<std::uint32_t>& out) const;

  // Whether AppendCandidates names the same statements for both texts: they
  // differ at most in what the index does not tell apart (upper and lower
  // case, above all).
  bool SameCandidates(std::string_view a, std::string_view b) const;

  // What FindHolders works in, one for each thread that finds.
  struct WordScratch {
    std::vector<std::uint64_t> blocks;  // a bit per 64 statements, all clear between finds
    std::vector<std::uint32_t> words;
    std::vector<std::string> folded;  // the texts in lower case
  };

  // Sets `out` to the statements that hold one of `texts` exactly (a
  // case-sensitive substring), in order, found through the index's words
  // (the runs of letters and digits of the statements) rather than read
  // from the statements: a text of letters and digits only lies within one
  // word of a statement that holds it, so the statements of the words that
  // hold it are its statements. False, with `out` left as it was, when the
  // index cannot answer so: it has no words (a short list, or statements
  // appended since its build), or some text is empty or holds another
  // character. `marks` (at least Size() bits) is clear before and after.
  bool FindHolders(std::span<const std::string_view> texts, std::span<std::uint64_t> marks, WordScratch& scratch,
                   std::vector<std::uint32_t>& out) const;

  // The words FindHolders finds through (the runs of letters and digits of
  // the statements of the last build) that at least `least` statements
  // hold, with how many hold each: those most held first, in the order the
  // statements first hold them among those held alike. None when the index
  // has no words.
  std::vector<std::pair<std::string_view, std::uint32_t>> CommonWords(std::uint32_t least) const;

  // Bytes the index holds, for the benchmark.
  std::size_t MemoryBytes() const;

  // Statements from which a build indexes the statements' words as well.
  static constexpr std::size_t kWordsFrom = 2048;

 private:
  struct Words;
  // Indexes the words of the statements (built whole, at least kWordsFrom).
  template <class List>
  void BuildWords(const List& statements);
  static constexpr int kMaxClasses = 64;
  static constexpr std::uint8_t kBorder = 0;
  static constexpr std::uint8_t kAbsent = 0xFF;  // a character no statement holds
  // Entries of a group's list walked at most per statement it may spare a
  // full check.
  static constexpr std::size_t kThirdGroupPerCandidate = 16;

  std::uint32_t Key(std::uint8_t a, std::uint8_t b, std::uint8_t c) const {
    return (static_cast<std::uint32_t>(a) * classes_ + b) * classes_ + c;
  }
  // Sets classOf_ and classes_ for the statements' characters.
  template <class List>
  void MakeClasses(const List& statements);
  // Marks the statements of the groups [first, last).
  void MarkRange(std::uint32_t first, std::uint32_t last, std::span<std::uint64_t> bits) const;
  void MarkGroup(std::uint32_t key, std::span<std::uint64_t> bits) const;
  // Calls each(k) for the statements of group `key`, in order.
  template <class F>
  void ForGroup(std::uint32_t key, F&& each) const;
  template <class List>
  void BuildFrom(const List& statements, std::uint64_t version, const char* bytes);
  // Sets start_, and base_ to `bytes` (the statements end to end there,
  // then kPadding zeros) or, when they do not lie so, to a copy in text_.
  template <class List>
  void PlaceTexts(const List& statements, const char* bytes);

  std::uint64_t version_ = 0;
  std::uint64_t built_ = 0;
  std::size_t builtSize_ = 0;
  std::size_t statements_ = 0;
  std::uint32_t classes_ = 1;
  std::uint8_t classOf_[256] = {};  // lower-case character -> class, or kAbsent
  std::uint8_t lower_[256] = {};
  // By group: how many statements hold it and where their numbers start in
  // postings_ (each the distance from the one before, seven bits a byte,
  // the high bit set on all bytes but a number's last).
  std::vector<std::uint32_t> count_;
  std::vector<std::uint32_t> begin_;  // one more than count_
  std::vector<std::uint8_t> postings_;
  const char* base_ = nullptr;        // the statements end to end, then kPadding zeros
  std::vector<char> text_;            // the index's copy of them, when base_ is not the list's
  std::vector<std::uint32_t> start_;  // by statement, one more: where it starts in text_
  // By group, the statements appended since the last Build that hold it
  // (counted in count_), after those of postings_.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> appended_;
  // The words of the statements of the last build, when it indexed them.
  std::unique_ptr<Words> words_;
};

// The statements that hold some text of a set exactly (a case-sensitive
// substring, or as a word of its own, HoldsWord, for a set of whole words),
// found through the index and checked one by one, and kept for
// the statement list's version: the texts of a conversation's turns repeat
// (the words of the word weights above all), so most turns find every set
// here and only walk the lists. The kept lists are bounded in memory; those
// used longest ago go first, a list found in more than one turn counting as
// used later.
class HolderCache {
 public:
  // The statements of one set of texts, in memory order: as their numbers,
  // or, when many hold them, as a bit per statement.
  struct Holders {
    std::vector<std::uint32_t> ids;
    std::vector<std::uint64_t> bits;  // empty unless dense
    std::uint32_t count = 0;
    std::uint64_t lastUse = 0;

    bool Dense() const { return !bits.empty(); }
    bool Has(std::uint32_t k) const;
    std::size_t Bytes() const {
      return ids.capacity() * sizeof(std::uint32_t) + bits.capacity() * sizeof(std::uint64_t);
    }
  };

  explicit HolderCache(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

  // Starts a turn over the index's statements (`statements` is the list it
  // indexed): forgets the lists of another version, and drops the least
  // recently used ones (Entry::Rank) while the kept lists take more than the
  // budget.
  void Begin(const StatementIndex& index, const StatementList& statements);
  // The same for an index of no StatementList. An index grown by Append
  // since keeps its lists: each takes in the statements added when it is
  // next found.
  void Begin(const StatementIndex& index);

  // The statements holding any of `texts` (none empty, at most kMaxTexts),
  // as words of their own when `wholeWords`. The reference holds until the
  // next Begin.
  const Holders& Find(std::span<const std::string_view> texts, bool wholeWords = false);

  // Find for many sets at once, their look-ups overlapping in memory: set i
  // is texts[begin[i], begin[i + 1]), and out[i] gets its holders (null for
  // an empty set); set i is one of whole words when wholeWords[i] is not 0
  // (no set is when wholeWords is empty).
  void FindMany(std::span<const std::string_view> texts, std::span<const std::uint32_t> begin,
                std::vector<const Holders*>& out, std::span<const std::uint8_t> wholeWords = {});

  // Finds the statements of the sets of texts (set i is texts[begin[i],
  // begin[i + 1]), none of them empty, as Find would) one set after another,
  // in order, ahead of the turns that will look for them: while the kept
  // lists take less than `bytes` and `stop` is not set. A set found before,
  // or an empty one, is passed over. Returns the sets gone through.
  std::size_t FindAhead(std::span<const std::string_view> texts, std::span<const std::uint32_t> begin,
                        std::size_t bytes, const std::atomic<bool>& stop);

  // Forgets its lists and takes copies of those of `other` (then empty),
  // made on the calling thread: the thread that found them may keep what it
  // frees for itself, and the lists are freed later, on this one. They
  // count as used last in the turn before the next.
  void TakeCopies(HolderCache& other);

  std::size_t MemoryBytes() const { return bytes_; }
  std::size_t Size() const { return entries_.size(); }

  static constexpr std::size_t kMaxTexts = 4;
  // Statements from which FindMany shares the new sets out among the pool's
  // threads: for fewer, waking them costs more than the finds.
  static constexpr std::size_t kSharedFillFrom = std::size_t{1} << 15;
  static constexpr std::size_t kDefaultBudget = 6u << 20;
  // Statements appended since a set was found up to which they are looked
  // for one by one, each text on its own, rather than together.
  static constexpr std::size_t kPlainCoverMost = 8;
  // Turns a list found again is kept longer than one found once (Begin).
  static constexpr std::uint64_t kReusedTurns = 400;

 private:
  struct Entry {
    std::string key;         // the texts, each after its length
    std::uint64_t hash = 0;  // of the key
    Holders holders;
    std::size_t covered = 0;  // the index's statements [0, covered) are in the holders
    bool reused = false;      // found again in a later turn than it was made in
    void Use(std::uint64_t turn) {
      reused = reused || holders.lastUse != turn;
      holders.lastUse = turn;
    }
    // Where it stands among the entries kept: the lowest go first.
    std::uint64_t Rank() const { return holders.lastUse + (reused ? kReusedTurns : 0); }
  };
  struct Slot {
    std::uint64_t hash = 0;
    Entry* entry = nullptr;  // null: free
  };
  // What finding one set's statements works in, one for each thread that
  // finds some (a line of its own, as each grows its lists).
  struct alignas(64) FillScratch {
    std::vector<std::uint64_t> marks;  // a bit per statement, all clear between finds
    std::vector<std::uint32_t> candidates;
    std::vector<std::uint32_t> ids;  // the holders of the set being found
    StatementIndex::WordScratch words;
  };

  // Appends the key of `texts` to keys_; returns its hash.
  std::uint64_t AppendKey(std::span<const std::string_view> texts, bool wholeWords);
  Entry* Lookup(std::string_view key, std::uint64_t hash) const;
  Entry* Add(std::string_view key, std::uint64_t hash, std::span<const std::string_view> texts, bool wholeWords);
  // A new entry for `key`, its holders not found yet and not counted.
  Entry* Place(std::string_view key, std::uint64_t hash);
  void FillHolders(Holders& holders, std::span<const std::string_view> texts, bool wholeWords,
                   FillScratch& scratch) const;
  // Appends to `ids` the statements that hold one of `texts`, of those the
  // index names, each read.
  void CheckCandidates(std::span<const std::string_view> texts, bool wholeWords, FillScratch& scratch,
                       std::vector<std::uint32_t>& ids) const;
  // Takes the statements appended to the index since `entry` was filled
  // into its holders.
  void Cover(Entry& entry, std::span<const std::string_view> texts, bool wholeWords);
  void Forget();
  void PlaceAll();  // the slots again, for entries_ as they are
  // The slots again, twice as many, from the slots as they are.
  void GrowSlots();
  // Takes the slot of `entry` out of the slots.
  void Unslot(const Entry* entry);
  // Drops the entries that rank lowest (Entry::Rank) while the kept lists
  // take more than `bytes`.
  void DropLowest(std::size_t bytes);

  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::uint64_t version_ = 0;
  std::uint64_t built_ = 0;
  std::uint64_t turn_ = 0;
  const StatementIndex* index_ = nullptr;
  const StatementList* statements_ = nullptr;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> spare_;  // dropped, for the next entries made
  std::vector<Slot> slots_;                    // open addressing, at most half in use
  // Scratch.
  std::string keys_;
  std::vector<std::size_t> keyEnds_;
  std::vector<std::uint64_t> hashes_;
  std::vector<Entry*> found_;
  std::vector<std::pair<Entry*, std::size_t>> placed_;  // new entries of a FindMany, with their sets
  std::vector<FillScratch> fills_;                      // by thread of the pool
  // What DropLowest works in: by entry, its age band and whether it goes;
  // by band, the bytes of its lists.
  std::vector<std::uint16_t> bands_;
  std::vector<std::uint8_t> dropped_;
  std::vector<std::size_t> bandBytes_;
};

}  // namespace zuq
