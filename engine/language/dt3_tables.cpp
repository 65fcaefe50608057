#include "language/dt3_tables.h"

#include <string.h>

#include "base/cp1252.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <utility>

namespace zuq::dt3 {
namespace {

// Counting bits is most of the work here: on a processor with an
// instruction for it the counts use it, elsewhere they count by arithmetic.
#if defined(__x86_64__) && defined(__GNUC__)
#define DT3_COUNTS_BITS __attribute__((target_clones("popcnt", "default")))
#else
#define DT3_COUNTS_BITS
#endif

// A set's memory: by word w of summary, the summary at 2 w and the blocks
// held before it at 2 w + 1; the blocks' bits after them.
struct Blocks {
  const std::uint64_t* summary;
  const std::uint64_t* masks;
};

Blocks BlocksOf(const SentenceBlocks::View& v) { return {v.data, v.data + 2 * v.words}; }

// The bits of block 64 w + b of a set, which holds it.
inline std::uint64_t MaskOf(const Blocks& s, std::size_t w, int b) {
  const std::uint64_t below = (std::uint64_t{1} << b) - 1;
  return s.masks[s.summary[2 * w + 1] + static_cast<std::uint64_t>(std::popcount(s.summary[2 * w] & below))];
}

DT3_COUNTS_BITS long CountBothIn(const Blocks& a, const Blocks& b, std::size_t from, std::size_t to) {
  long count = 0;
  for (std::size_t w = from; w <= to; ++w) {
    for (std::uint64_t both = a.summary[2 * w] & b.summary[2 * w]; both; both &= both - 1) {
      const int bit = std::countr_zero(both);
      count += std::popcount(MaskOf(a, w, bit) & MaskOf(b, w, bit));
    }
  }
  return count;
}

DT3_COUNTS_BITS long CountOfIn(const Blocks& s, const std::uint32_t* ids, std::size_t n) {
  long count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t block = ids[k] >> 6;
    const std::size_t w = block >> 6;
    const int bit = static_cast<int>(block & 63);
    if (s.summary[2 * w] >> bit & 1) count += static_cast<long>(MaskOf(s, w, bit) >> (ids[k] & 63) & 1);
  }
  return count;
}

}  // namespace

void RadixSort(std::vector<std::uint64_t>& values, int fromBit, int toBit) {
  constexpr int kDigit = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
  std::vector<std::uint64_t> other(values.size());
  std::vector<std::size_t> from(kBuckets);
  for (int shift = fromBit; shift < toBit; shift += kDigit) {
    std::fill(from.begin(), from.end(), 0);
    for (const std::uint64_t v : values) ++from[v >> shift & (kBuckets - 1)];
    std::size_t at = 0;
    for (std::size_t& f : from) at += std::exchange(f, at);
    for (const std::uint64_t v : values) other[from[v >> shift & (kBuckets - 1)]++] = v;
    values.swap(other);
  }
}

namespace {

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

const std::array<char, 256>& LowerTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = vexa::Cp1252Lower(static_cast<char>(b));
    return t;
  }();
  return table;
}

// The sentence trimmed, blanks run together, a blank before ",", ".", "?"
// or "!" dropped (JoinWords2), then without "." and lowered: into `out`.
void TidySentence(std::string_view sentence, std::string& out) {
  std::size_t first = 0, last = sentence.size();
  while (last > 0 && IsBlankByte(sentence[last - 1])) --last;
  while (first < last && IsBlankByte(sentence[first])) ++first;
  const std::array<char, 256>& lower = LowerTable();
  out.resize(last - first);
  char* to = out.data();
  for (std::size_t k = first; k < last; ++k) {
    char c = sentence[k];
    if (c == ' ' && k + 1 < last) {
      const char next = sentence[k + 1];
      if (next == ' ') continue;
      if (next == ',' || next == '.' || next == '?' || next == '!') {
        c = next;
        ++k;
      }
    }
    if (c != '.') *to++ = lower[static_cast<unsigned char>(c)];
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace

void SplitSentenceWords(std::string_view sentence, std::size_t slots, std::string& scratch,
                        std::vector<std::string_view>& words) {
  words.clear();
  TidySentence(sentence, scratch);
  // As the tokenizer stores them: at most slots - 1 tokens (of 32767 at
  // most), the last of them giving way to the end mark when they fill it.
  const std::size_t room = std::min<std::size_t>(slots, 32767);
  if (room < 2) return;
  const std::string_view text = scratch;
  std::size_t from = 0;  // the word in hand is text[from, k)
  auto push = [&](std::size_t to) {
    if (to > from && words.size() < room - 1) words.push_back(text.substr(from, to - from));
  };
  // What each character does to the words: most go on the word in hand.
  enum Role : std::uint8_t { kInWord, kApostrophe, kSingle, kEnds };
  static const std::array<Role, 256> kRoles = [] {
    std::array<Role, 256> roles{};
    roles['\''] = kApostrophe;
    for (const unsigned char c : std::string_view("\"(),")) roles[c] = kSingle;
    for (const unsigned char c : std::string_view("!? ")) roles[c] = kEnds;
    return roles;
  }();
  for (std::size_t k = 0; k < text.size(); ++k) {
    const Role role = kRoles[static_cast<unsigned char>(text[k])];
    if (role == kInWord) continue;
    if (role == kApostrophe && from < k && k + 1 < text.size() && text[k + 1] >= 'a' && text[k + 1] <= 'z')
      continue;                         // inside a word: "don't"
    const bool single = role != kEnds;  // the character is a token of its own
    push(k);
    from = k;
    if (single) push(k + 1);  // "?" is dropped, "!" and " " only end the word
    from = k + 1;
  }
  push(text.size());
  if (words.size() == room - 1) words.pop_back();
}

DT3_COUNTS_BITS long CountBothBits(const std::uint64_t* a, const std::uint64_t* b, std::size_t from, std::size_t to) {
  long count = 0;
  for (std::size_t w = from; w <= to; ++w) count += std::popcount(a[w] & b[w]);
  return count;
}

SentenceBlocks::SentenceBlocks(const std::vector<std::uint32_t>& ids, std::uint32_t limit) {
  if (ids.empty()) return;
  words_ = (static_cast<std::size_t>(limit) + 4095) / 4096;
  std::size_t blocks = 0;
  for (std::size_t k = 0; k < ids.size(); ++k) blocks += k == 0 || ids[k] >> 6 != ids[k - 1] >> 6;
  data_.reserve(2 * words_ + blocks);
  data_.assign(2 * words_, 0);
  std::uint32_t held = UINT32_MAX;  // the block of data_.back()
  for (const std::uint32_t k : ids) {
    if (k >> 6 != held) {
      held = k >> 6;
      data_[2 * static_cast<std::size_t>(held >> 6)] |= std::uint64_t{1} << (held & 63);
      data_.push_back(0);
    }
    data_.back() |= std::uint64_t{1} << (k & 63);
  }
  std::uint64_t before = 0;
  for (std::size_t w = 0; w < words_; ++w) {
    data_[2 * w + 1] = before;
    before += static_cast<std::uint64_t>(std::popcount(data_[2 * w]));
  }
  first_ = ids.front() >> 12;
  last_ = ids.back() >> 12;
}

long SentenceBlocks::CountBoth(const View& a, const View& b) {
  const std::size_t from = std::max(a.first, b.first), to = std::min(a.last, b.last);
  if (from > to) return 0;
  return CountBothIn(BlocksOf(a), BlocksOf(b), from, to);
}

long SentenceBlocks::CountOf(const View& s, const std::uint32_t* ids, std::size_t n) {
  return CountOfIn(BlocksOf(s), ids, n);
}

namespace {

// The replacements that cut a memory's statements into sentences, in one
// scan: each is a stage given the characters the stage before it gives on,
// in order, that keeps back only the few it cannot judge yet, so every
// stage sees what its replacement saw. A replacement each was a copy of a
// text of megabytes each, and most characters are letters that no stage
// changes or keeps back.
class SentenceCutter {
 public:
  // `to` has room for what the text gives: at most five characters for
  // every two of it.
  explicit SentenceCutter(char* to) : to_(to) {}
  char* end() const { return to_; }

  void Cut(std::string_view text) {
    for (std::size_t k = 0; k < text.size();) {
      const bool special = Special(text[k]);
      Drop(text[k++]);
      if (special) continue;
      // An ordinary character leaves no stage keeping anything back, and the
      // ordinary ones after it go through every stage as they are.
      std::size_t run = k;
      while (run < text.size() && !Special(text[run])) ++run;
      to_ = std::copy(text.data() + k, text.data() + run, to_);
      k = run;
    }
    if (heldCr_) {
      heldCr_ = false;
      Break('\r');
    }
    if (heldMark_) Unquote(std::exchange(heldMark_, '\0'));
    if (heldBreak_) Undash('\r');
    // A dash held back at the end goes with the dashes left over.
  }

 private:
  static bool Special(char c) {
    static const std::array<bool, 256> special = [] {
      std::array<bool, 256> s{};
      for (const char m : std::string_view("[]0123456789:;,\r\n.!? \"-")) s[static_cast<unsigned char>(m)] = true;
      return s;
    }();
    return special[static_cast<unsigned char>(c)];
  }

  // "[", "]", digits, ":", ";" and "," go.
  void Drop(char c) {
    if (c == '[' || c == ']' || c == ':' || c == ';' || c == ',' || (c >= '0' && c <= '9')) return;
    JoinLines(c);
  }
  // CR LF becomes a blank.
  void JoinLines(char c) {
    if (heldCr_) {
      heldCr_ = false;
      if (c == '\n') return Break(' ');
      Break('\r');
    }
    if (c == '\r') {
      heldCr_ = true;
      return;
    }
    Break(c);
  }
  // A blank after ".", "!" or "?" becomes CR LF CR LF.
  void Break(char c) {
    if (heldMark_) {
      Unquote(std::exchange(heldMark_, '\0'));
      if (c == ' ') {
        for (const char b : {'\r', '\n', '\r', '\n'}) Unquote(b);
        return;
      }
    }
    if (c == '.' || c == '!' || c == '?') {
      heldMark_ = c;
      return;
    }
    Unquote(c);
  }
  // Quotes go.
  void Unquote(char c) {
    if (c != '"') Squeeze(c);
  }
  // A run of blanks becomes one.
  void Squeeze(char c) {
    if (c == ' ' && lastBlank_) return;
    lastBlank_ = c == ' ';
    Unindent(c);
  }
  // Blanks after a CR LF go.
  void Unindent(char c) {
    if (c == ' ' && AfterCrLf(indentTail_)) return;
    indentTail_ = indentTail_ << 8 | static_cast<unsigned char>(c);
    Unstop(c);
  }
  // Then full stops after a CR LF.
  void Unstop(char c) {
    if (c == '.' && AfterCrLf(stopTail_)) return;
    stopTail_ = stopTail_ << 8 | static_cast<unsigned char>(c);
    Unbreak(c);
  }
  // A third CR LF in a row goes.
  void Unbreak(char c) {
    if (heldBreak_) {
      heldBreak_ = false;
      if (c == '\n') return;
      Undash('\r');
    }
    if (c == '\r' && breakTail_ == kTwoBreaks) {
      heldBreak_ = true;
      return;
    }
    Undash(c);
  }
  // "--" becomes a blank, and the dashes left go.
  void Undash(char c) {
    breakTail_ = breakTail_ << 8 | static_cast<unsigned char>(c);
    if (c == '-') {
      if (heldDash_) *to_++ = ' ';
      heldDash_ = !heldDash_;
      return;
    }
    heldDash_ = false;
    *to_++ = c;
  }

  static bool AfterCrLf(std::uint32_t tail) { return (tail & 0xFFFF) == ('\r' << 8 | '\n'); }
  static constexpr std::uint32_t kTwoBreaks = '\r' << 24 | '\n' << 16 | '\r' << 8 | '\n';

  char* to_;
  bool heldCr_ = false;
  char heldMark_ = '\0';
  bool lastBlank_ = false;
  std::uint32_t indentTail_ = 0;  // the last characters each stage gave on, a byte each
  std::uint32_t stopTail_ = 0;
  std::uint32_t breakTail_ = 0;
  bool heldBreak_ = false;
  bool heldDash_ = false;
};

}  // namespace

std::string TidyBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size();) {
    const void* cr = memchr(text.data() + k, '\r', text.size() - k);
    const std::size_t at = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text.data()) : text.size();
    out.append(text.substr(k, at - k));
    if (at == text.size()) break;
    std::size_t end = at;  // the run of CR LF from `at`
    while (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') end += 2;
    if (end == at) {
      out += '\r';
      k = at + 1;
      continue;
    }
    // Two or more become two, and the blank just before two goes (it was
    // the text's, as nothing the steps put in ends with a blank).
    const bool two = end - at >= 4;
    if (two && !out.empty() && out.back() == ' ') out.pop_back();
    out.append(two ? "\r\n\r\n" : "\r\n");
    k = end;
  }
  return out;
}

void CutSentences(std::string_view text, std::string& out) {
  const std::unique_ptr<char[]> room = std::make_unique_for_overwrite<char[]>(text.size() / 2 * 5 + 8);
  SentenceCutter cutter(room.get());
  cutter.Cut(text);
  out.assign(room.get(), cutter.end());
}

}  // namespace zuq::dt3
