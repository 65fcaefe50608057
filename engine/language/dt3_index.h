// The index of the DT3 parse's sentences: how many sentences hold a word,
// and how many hold two.
#pragma once

#include <string.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/state.h"
#include "language/dt3_tables.h"

namespace zuq::dt3 {

// One step of a walk: the sentence before the one at `cursor`, found between
// CR LF CR LF separators. The sentence's first character becomes the cursor.
// Returns false (cursor untouched) when the walk is done.
bool StepBack(const Text& text, int& cursor, std::size_t& start, std::size_t& end);

// Whether a word matches a pattern of g_dt3Trivials (those before the first
// empty one), the list as it stands when first asked: it stays put during a
// parse. A pattern without "*", "?", "#" or "[" matches only itself, and most
// are such: they are looked up at once instead of being tried one by one
// for every word.
class TrivialPatterns {
 public:
  bool Matches(std::string_view word);

 private:
  bool read_ = false;
  WordIds plain_;               // the patterns that are words
  std::vector<Text> patterns_;  // the others
};

// The sentences of a complete counting walk, indexed so that "how many
// sentences hold both words" is a lookup in two lists of sentences instead
// of a walk over the whole text for every pair. The text does not change
// while a parse runs, so a word's sentences are found once per parse.
//
// A word (which has no blank) stands in a sentence only inside one of its
// blank-separated chunks, and a book repeats its chunks: so the index keeps
// each distinct chunk once, with the sentences that hold it, and a word's
// sentences are those of the chunks that hold it. The chunks are found
// through an index of their three-character groups, whose rarest group in
// the word gives the few places worth comparing.
class SentenceIndex {
 public:
  explicit SentenceIndex(const Text& text) {
    std::vector<std::size_t> starts, ends;
    int cursor = static_cast<int>(text.size());
    std::size_t start = 0, end = 0;
    while (StepBack(text, cursor, start, end)) {
      starts.push_back(start);
      ends.push_back(end);
    }
    sentences_ = static_cast<std::uint32_t>(starts.size());

    // Each chunk once, in chunkText_ with a blank after it; (chunk, sentence)
    // for every sentence that holds it, the sentences in text order.
    WordIds chunks;
    std::vector<std::uint32_t> lastSentence;  // by chunk
    std::vector<std::uint64_t> held;          // chunk << 32 | sentence
    for (std::uint32_t k = 0; k < sentences_; ++k) {
      const std::size_t at = starts[sentences_ - 1 - k];
      const std::string_view sentence = std::string_view(text).substr(at, ends[sentences_ - 1 - k] - at);
      for (std::size_t from = 0; from < sentence.size();) {
        std::size_t blank = sentence.find(' ', from);
        if (blank == std::string_view::npos) blank = sentence.size();
        if (blank > from) {
          const std::string_view chunk = sentence.substr(from, blank - from);
          const std::uint32_t c = chunks.Intern(chunk);
          if (c == lastSentence.size()) {
            lastSentence.push_back(kNone);
            chunkStart_.push_back(chunkText_.size());
            chunkText_.append(chunk).append(1, ' ');
          }
          if (lastSentence[c] != k) {
            lastSentence[c] = k;
            held.push_back(static_cast<std::uint64_t>(c) << 32 | k);
          }
        }
        from = blank + 1;
      }
    }
    chunkStart_.push_back(chunkText_.size());
    // By chunk, each chunk's sentences staying in text order.
    heldFrom_.assign(chunkStart_.size(), 0);
    for (const std::uint64_t e : held) ++heldFrom_[(e >> 32) + 1];
    for (std::size_t c = 1; c < heldFrom_.size(); ++c) heldFrom_[c] += heldFrom_[c - 1];
    heldBy_.resize(held.size());
    std::vector<std::size_t> next(heldFrom_.begin(), heldFrom_.end() - 1);
    for (const std::uint64_t e : held) heldBy_[next[e >> 32]++] = static_cast<std::uint32_t>(e);

    // The groups' places by bucket (a hash of the group), each bucket's in
    // text order: two passes, no sort.
    bucketShift_ = 32 - std::clamp(static_cast<int>(std::bit_width(chunkText_.size())) - 3, 8, 18);
    gramFrom_.assign((std::size_t{1} << (32 - bucketShift_)) + 1, 0);
    auto eachGram = [&](auto use) {
      for (std::uint32_t c = 0; c + 1 < chunkStart_.size(); ++c)
        for (std::size_t p = chunkStart_[c]; p + kGram < chunkStart_[c + 1]; ++p) use(p, c, BucketAt(p));
    };
    eachGram([&](std::size_t, std::uint32_t, std::uint32_t bucket) { ++gramFrom_[bucket + 1]; });
    for (std::size_t b = 1; b < gramFrom_.size(); ++b) gramFrom_[b] += gramFrom_[b - 1];
    gramAt_.resize(gramFrom_.back());
    gramChunk_.resize(gramFrom_.back());
    std::vector<std::uint32_t> fill(gramFrom_.begin(), gramFrom_.end() - 1);
    eachGram([&](std::size_t p, std::uint32_t c, std::uint32_t bucket) {
      gramChunk_[fill[bucket]] = c;
      gramAt_[fill[bucket]++] = static_cast<std::uint32_t>(p);
    });
  }

  // Sentences holding both words as case-sensitive substrings. A word in
  // many sentences has them as bits, and one in some as blocks of bits: a
  // shorter list is looked up there, two sets of blocks are counted where
  // both have a block. Two short lists are counted against the marked
  // sentences of `a`, the word a sentence's loop holds while it runs
  // through the others, marked once for them all; so is a short list
  // against the word kept at hand (KeepAtHand). What to count by is read
  // from the words' facts; only the counting reaches the lists.
  long CountBoth(std::uint32_t a, std::uint32_t b, const WordIds& words) {
    Count(b, words);  // both found first: finding one may move the other's facts
    Count(a, words);
    const Facts& fa = facts_[a];
    const Facts& fb = facts_[b];
    if (a == b) return fa.sentences;
    if (fa.sentences == 0 || fb.sentences == 0) return 0;
    const Facts& shorter = fa.sentences <= fb.sentences ? fa : fb;
    const Facts& longer = &shorter == &fa ? fb : fa;
    if (shorter.kind == kBits) {
      // Two long lists: a word of both bit rows counts 64 sentences at once
      // where a list counts one, over the stretch where both have some.
      const std::size_t from = std::max(fa.front, fb.front) >> 6;
      const std::size_t to = std::min(fa.back, fb.back) >> 6;
      if (from > to) return 0;
      if ((to - from) * 2 < shorter.sentences) return CountBothBits(fa.more, fb.more, from, to);
    }
    if (longer.kind == kBits) return CountIn(shorter.ids, shorter.sentences, longer.more);
    if (shorter.kind == kBlocks) return dt3::SentenceBlocks::CountBoth(BlocksOf(fa), BlocksOf(fb));
    if (marked_ == (&longer == &fa ? a : b)) return CountIn(shorter.ids, shorter.sentences, marks_.data());
    if (longer.kind == kBlocks) return dt3::SentenceBlocks::CountOf(BlocksOf(longer), shorter.ids, shorter.sentences);
    if (fa.sentences * 16 < fb.sentences) {
      long count = 0;
      for (std::uint32_t k = 0; k < fa.sentences; ++k)
        count += std::binary_search(fb.ids, fb.ids + fb.sentences, fa.ids[k]);
      return count;
    }
    if (marked_ != a) Mark(a);
    return CountIn(fb.ids, fb.sentences, marks_.data());
  }

  // A hint that the word's pairs with words in fewer sentences are to be
  // counted next: a word in some sentences is marked for them (where each
  // look-up in its blocks took three reads and a branch), one in many has
  // its bits already.
  void KeepAtHand(std::uint32_t id) {
    if (facts_[id].kind == kBlocks && marked_ != id) Mark(id);
  }

  // Sentences holding the word.
  long Count(std::uint32_t id, const WordIds& words) {
    if (FactsOf(id, words).sentences == kNone) Find(id, words);
    return facts_[id].sentences;
  }

  // A hint that the word's facts are to be read (after Count), and then,
  // once they came, that its sentences are to be counted.
  void PrefetchFacts(std::uint32_t id) const { __builtin_prefetch(&facts_[id]); }
  void Prefetch(std::uint32_t id) const {
    const Facts& facts = facts_[id];
    if (facts.sentences == 0) return;
    if (facts.kind == kIds) __builtin_prefetch(facts.ids);
    if (facts.kind == kBlocks) __builtin_prefetch(facts.more + 2 * static_cast<std::size_t>(facts.front >> 12));
    if (facts.kind == kBits) __builtin_prefetch(facts.more + (facts.front >> 6));
  }

  // Whether a word matches a trivial pattern; the list stays put during a parse.
  bool Trivial(std::uint32_t id, const WordIds& words) {
    Facts& facts = FactsOf(id, words);
    if (facts.trivial < 0) facts.trivial = static_cast<std::int8_t>(trivials_.Matches(words.Word(id)));
    return facts.trivial > 0;
  }

 private:
  static constexpr std::size_t kGram = 3;

  // How a word's sentences are kept besides their list.
  enum Kind : std::uint8_t { kIds, kBits, kBlocks };

  // What a sentence's loop asks of each of its words, side by side in
  // memory and apart from the lists, which it then reaches only to count:
  // one cache line's half for each word.
  struct alignas(32) Facts {
    std::uint32_t sentences = kNone;  // how many hold the word, kNone until asked
    std::int8_t trivial = -1;         // -1 until asked
    Kind kind = kIds;
    std::uint32_t front = 0;  // the first and the last sentence, with some
    std::uint32_t back = 0;
    const std::uint32_t* ids = nullptr;   // the list, ascending
    const std::uint64_t* more = nullptr;  // the bits or the blocks' memory, by kind
  };

  Facts& FactsOf(std::uint32_t id, const WordIds& words) {
    if (id >= facts_.size()) facts_.resize(words.size());
    return facts_[id];
  }

  dt3::SentenceBlocks::View BlocksOf(const Facts& facts) const {
    return {facts.more, (sentences_ + 4095) / 4096, facts.front >> 12, facts.back >> 12};
  }

  // The sentences holding a word, ascending; a word in many of them has
  // them as bits too, and one in some as blocks of bits. The facts point
  // into them: a list moves with lists_, its memory stays.
  struct List {
    std::vector<std::uint32_t> ids;
    std::vector<std::uint64_t> bits;
    dt3::SentenceBlocks blocks;
  };

  static std::uint32_t GramAt(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 | static_cast<unsigned char>(p[2]);
  }

  std::uint32_t Bucket(std::uint32_t gram) const { return (gram * 2654435761u) >> bucketShift_; }
  std::uint32_t BucketAt(std::size_t at) const { return Bucket(GramAt(chunkText_.data() + at)); }

  std::uint32_t BucketSize(std::uint32_t bucket) const { return gramFrom_[bucket + 1] - gramFrom_[bucket]; }

  // The first entry of gramAt_ in [g, end) whose place is at least `place`
  // (a bucket's places ascend): a gallop from g, since the places sought
  // ascend too and mostly lie near.
  std::size_t FirstPlaceFrom(std::size_t g, std::size_t end, std::size_t place) const {
    if (g >= end || gramAt_[g] >= place) return g;
    std::size_t low = g, step = 1;  // gramAt_[low] < place
    while (low + step < end && gramAt_[low + step] < place) {
      low += step;
      step *= 2;
    }
    const std::size_t high = std::min(low + step, end);
    return static_cast<std::size_t>(std::lower_bound(gramAt_.begin() + static_cast<std::ptrdiff_t>(low) + 1,
                                                     gramAt_.begin() + static_cast<std::ptrdiff_t>(high), place) -
                                    gramAt_.begin());
  }

  // The chunk whose characters include chunkText_[at].
  std::uint32_t ChunkAt(std::size_t at) const {
    return static_cast<std::uint32_t>(std::upper_bound(chunkStart_.begin(), chunkStart_.end(), at) -
                                      chunkStart_.begin() - 1);
  }

  // Finds the word's sentences and fills in its facts.
  void Find(std::uint32_t id, const WordIds& words) {
    List& list = lists_.emplace_back();
    const std::string_view word = words.Word(id);
    if (word.empty()) {
      list.ids.resize(sentences_);
      for (std::uint32_t k = 0; k < sentences_; ++k) list.ids[k] = k;
    } else {
      found_.clear();
      if (word.size() < kGram) {
        ScanFor(word);
      } else {
        // The bucket of the word's rarest group narrows the places to
        // compare; the places come in text order, so a chunk's matches come
        // together.
        std::size_t bestOffset = 0;
        std::uint32_t best = Bucket(GramAt(word.data()));
        for (std::size_t o = 1; o + kGram <= word.size(); ++o) {
          const std::uint32_t bucket = Bucket(GramAt(word.data() + o));
          if (BucketSize(bucket) < BucketSize(best)) {
            best = bucket;
            bestOffset = o;
          }
        }
        // A match of a word without a blank lies inside the chunk of its group.
        const std::uint32_t gram = GramAt(word.data() + bestOffset);
        const bool blank = word.find(' ') != std::string_view::npos;
        // Such a word's second rarest group narrows the places further: a
        // place is compared only where the other group's bucket holds the
        // place at their distance. Most places of the rarest group alone
        // were no match, and each was a trip to a random spot of the text.
        std::size_t otherOffset = 0;
        std::uint32_t other = kNone;
        for (std::size_t o = 0; !blank && o + kGram <= word.size(); ++o) {
          const std::uint32_t bucket = Bucket(GramAt(word.data() + o));
          if (o != bestOffset && (other == kNone || BucketSize(bucket) < BucketSize(other))) {
            other = bucket;
            otherOffset = o;
          }
        }
        std::size_t g2 = other == kNone ? 0 : gramFrom_[other];
        std::uint32_t last = kNone;
        for (std::size_t g = gramFrom_[best]; g < gramFrom_[best + 1]; ++g) {
          const std::size_t at = gramAt_[g];
          if (at < bestOffset) continue;
          if (other != kNone) {
            g2 = FirstPlaceFrom(g2, gramFrom_[other + 1], at - bestOffset + otherOffset);
            if (g2 == gramFrom_[other + 1]) break;
            if (gramAt_[g2] != at - bestOffset + otherOffset) continue;
          }
          if (GramAt(chunkText_.data() + at) != gram) continue;
          const std::size_t begin = at - bestOffset;
          if (chunkText_.compare(begin, word.size(), word) != 0) continue;
          const std::uint32_t c = blank ? ChunkAt(begin) : gramChunk_[g];
          if (c != last) found_.push_back(last = c);
        }
      }
      Gather(list.ids);
    }
    if (list.ids.size() >= kBitsFrom && list.ids.size() * 64 >= sentences_) {
      list.bits.assign((sentences_ + 63) / 64, 0);
      for (const std::uint32_t k : list.ids) list.bits[k >> 6] |= std::uint64_t{1} << (k & 63);
    } else if (list.ids.size() >= kBitsFrom) {
      list.blocks = dt3::SentenceBlocks(list.ids, sentences_);
    }
    Facts& facts = facts_[id];
    facts.sentences = static_cast<std::uint32_t>(list.ids.size());
    facts.ids = list.ids.data();
    if (!list.ids.empty()) {
      facts.front = list.ids.front();
      facts.back = list.ids.back();
    }
    facts.kind = !list.bits.empty() ? kBits : !list.blocks.empty() ? kBlocks : kIds;
    facts.more = !list.bits.empty() ? list.bits.data() : list.blocks.view().data;
  }

  // Four sums side by side: each look-up is a load that waits for the one
  // of its id, and one sum made each add wait for the add before.
  static long CountIn(const std::uint32_t* ids, std::size_t n, const std::uint64_t* bits) {
    auto in = [&](std::uint32_t id) { return bits[id >> 6] >> (id & 63) & 1; };
    std::uint64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
      c0 += in(ids[k]);
      c1 += in(ids[k + 1]);
      c2 += in(ids[k + 2]);
      c3 += in(ids[k + 3]);
    }
    for (; k < n; ++k) c0 += in(ids[k]);
    return static_cast<long>(c0 + c1 + c2 + c3);
  }

  // Makes marks_ the bits of word a's sentences.
  void Mark(std::uint32_t a) {
    if (marks_.empty()) marks_.assign((sentences_ + 63) / 64, 0);
    if (marked_ != kNone) {
      const Facts& old = facts_[marked_];
      for (std::uint32_t k = 0; k < old.sentences; ++k) marks_[old.ids[k] >> 6] = 0;
    }
    const Facts& facts = facts_[a];
    for (std::uint32_t k = 0; k < facts.sentences; ++k)
      marks_[facts.ids[k] >> 6] |= std::uint64_t{1} << (facts.ids[k] & 63);
    marked_ = a;
  }

  // Short words: the chunks holding each string of one or two characters,
  // found for all of them in one pass over the chunks the first time one
  // is asked for, where a pass for each short word made the parse grow with
  // the square of the text. Without a blank in the word, its places lie
  // inside one chunk.
  void ScanFor(std::string_view word) {
    if (word.find(' ') != std::string_view::npos) {
      for (std::size_t pos = 0; pos + word.size() <= chunkText_.size();) {
        const void* hit = memmem(chunkText_.data() + pos, chunkText_.size() - pos, word.data(), word.size());
        if (!hit) break;
        const std::uint32_t c = ChunkAt(static_cast<std::size_t>(static_cast<const char*>(hit) - chunkText_.data()));
        found_.push_back(c);
        pos = chunkStart_[c + 1];
      }
      return;
    }
    if (shortFrom_.empty()) IndexShortStrings();
    const std::size_t key = ShortKey(word);
    found_.assign(shortIn_.begin() + static_cast<std::ptrdiff_t>(shortFrom_[key]),
                  shortIn_.begin() + static_cast<std::ptrdiff_t>(shortFrom_[key + 1]));
  }

  // One character c is key c, two are 256 + (c1 << 8 | c2).
  static std::size_t ShortKey(std::string_view s) {
    const auto first = static_cast<unsigned char>(s[0]);
    return s.size() == 1 ? first : 256 + (static_cast<std::size_t>(first) << 8 | static_cast<unsigned char>(s[1]));
  }

  // shortIn_ holds, by key, the chunks holding the string, ascending and
  // each once: two passes over the chunks, counting and then placing.
  void IndexShortStrings() {
    constexpr std::size_t kKeys = 256 + 65536;
    std::vector<std::uint32_t> last(kKeys, kNone);
    auto eachString = [&](auto use) {
      for (std::uint32_t c = 0; c + 1 < chunkStart_.size(); ++c) {
        const std::size_t end = chunkStart_[c + 1] - 1;  // the blank after the chunk
        for (std::size_t p = chunkStart_[c]; p < end; ++p) {
          const std::string_view at = std::string_view(chunkText_).substr(p, end - p);
          for (const std::size_t key : {ShortKey(at.substr(0, 1)), at.size() > 1 ? ShortKey(at.substr(0, 2)) : kKeys}) {
            if (key == kKeys || last[key] == c) continue;
            last[key] = c;
            use(key, c);
          }
        }
      }
    };
    shortFrom_.assign(kKeys + 1, 0);
    eachString([&](std::size_t key, std::uint32_t) { ++shortFrom_[key + 1]; });
    for (std::size_t k = 1; k < shortFrom_.size(); ++k) shortFrom_[k] += shortFrom_[k - 1];
    shortIn_.resize(shortFrom_.back());
    std::vector<std::uint32_t> fill(shortFrom_.begin(), shortFrom_.end() - 1);
    last.assign(kKeys, kNone);
    eachString([&](std::size_t key, std::uint32_t c) { shortIn_[fill[key]++] = c; });
  }

  // The sentences of the chunks in found_, ascending and each once: those
  // of several chunks sorted, or, where sorting them would take longer than
  // a pass over bits for the sentences they span, marked as bits.
  void Gather(std::vector<std::uint32_t>& out) {
    std::size_t total = 0;
    std::uint32_t low = kNone, high = 0;
    for (const std::uint32_t c : found_) {
      total += heldFrom_[c + 1] - heldFrom_[c];
      low = std::min(low, heldBy_[heldFrom_[c]]);
      high = std::max(high, heldBy_[heldFrom_[c + 1] - 1]);
    }
    const std::size_t words = found_.empty() ? 0 : (high >> 6) - (low >> 6) + 1;
    if (found_.size() <= 1 || total * std::bit_width(total) < 2 * words + total) {
      out.reserve(total);
      for (const std::uint32_t c : found_)
        out.insert(out.end(), heldBy_.begin() + static_cast<std::ptrdiff_t>(heldFrom_[c]),
                   heldBy_.begin() + static_cast<std::ptrdiff_t>(heldFrom_[c + 1]));
      if (found_.size() > 1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
      }
      return;
    }
    if (gathered_.empty()) gathered_.assign((sentences_ + 63) / 64, 0);
    for (const std::uint32_t c : found_)
      for (std::size_t e = heldFrom_[c]; e < heldFrom_[c + 1]; ++e)
        gathered_[heldBy_[e] >> 6] |= std::uint64_t{1} << (heldBy_[e] & 63);
    out.reserve(total);
    for (std::size_t w = low >> 6; w <= high >> 6; ++w) {
      for (std::uint64_t m = gathered_[w]; m; m &= m - 1)
        out.push_back(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(m))));
      gathered_[w] = 0;
    }
  }

  static constexpr std::size_t kBitsFrom = 64;

  std::uint32_t sentences_ = 0;
  Text chunkText_;                        // every distinct chunk, each followed by a blank
  std::vector<std::size_t> chunkStart_;   // where chunk c starts; one more for the end
  std::vector<std::size_t> heldFrom_;     // chunk c is held by heldBy_[heldFrom_[c], heldFrom_[c + 1])
  std::vector<std::uint32_t> heldBy_;     // sentences, ascending per chunk
  std::vector<std::uint32_t> gramFrom_;   // bucket b's places are gramAt_[gramFrom_[b], gramFrom_[b + 1])
  std::vector<std::uint32_t> gramAt_;     // places in chunkText_ of the three-character groups
  std::vector<std::uint32_t> gramChunk_;  // by place in gramAt_: the chunk it lies in
  int bucketShift_ = 24;
  std::vector<List> lists_;               // the words' as they were asked
  std::vector<Facts> facts_;              // by word id
  std::vector<std::uint32_t> shortFrom_;  // by ShortKey: where its chunks start in shortIn_; empty until asked
  std::vector<std::uint32_t> shortIn_;
  std::vector<std::uint32_t> found_;     // scratch: chunks holding a word
  std::vector<std::uint64_t> gathered_;  // scratch: sentences as bits, all clear between uses
  std::vector<std::uint64_t> marks_;     // the sentences of word marked_ as bits
  std::uint32_t marked_ = kNone;
  TrivialPatterns trivials_;
};

}  // namespace zuq::dt3
