#include "core/statement_index.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "base/cp1252.h"

namespace zuq {

namespace {

std::size_t VarLength(std::uint32_t value) {
  std::size_t n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

}  // namespace

namespace {

bool IsWordByte(char c) { return (c >= '0' && c <= '9') || c == '\'' || vexa::Cp1252IsAlpha(c); }

// Whether what follows a word of `word` in a text is no word character, or a
// plural ending of it that is followed by none.
bool EndsWord(std::string_view word, std::string_view rest) {
  if (rest.empty() || !IsWordByte(word.back()) || !IsWordByte(rest.front())) return true;
  if (word.size() < 3) return false;
  const bool takesEs = word.ends_with('s') || word.ends_with('x') || word.ends_with('z') || word.ends_with("ch") ||
                       word.ends_with("sh") || word.ends_with('o');
  for (std::string_view ending : {std::string_view("s"), std::string_view("'s"), std::string_view("es")}) {
    if (ending == "es" && !takesEs) continue;
    if (rest.starts_with(ending) && (rest.size() == ending.size() || !IsWordByte(rest[ending.size()]))) return true;
  }
  return false;
}

}  // namespace

namespace {

// The characters of the index's words: letters and digits, and every
// character above 127 (the letters of other scripts among them).
constexpr std::array<bool, 256> kWordChar = [] {
  std::array<bool, 256> word{};
  for (int c = 0; c < 256; ++c)
    word[static_cast<std::size_t>(c)] =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
  return word;
}();

bool IsWordChar(char c) { return kWordChar[static_cast<unsigned char>(c)]; }

// One distance of a statement list, seven bits a byte, the high bit saying
// that more follow; `p` moves past it.
inline std::uint32_t ReadGap(const std::uint8_t*& p) {
  std::uint32_t gap = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = *p++;
    gap |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return gap;
  }
}

constexpr std::uint32_t kNoWord = 0xFFFFFFFF;

// The distinct words of some statements, numbered in the order they are
// met.
class WordNumbers {
 public:
  std::vector<std::string_view> words;  // by number

  // The number of `word`, a new one when it was not met before.
  std::uint32_t Number(std::string_view word) {
    const auto hash = static_cast<std::uint32_t>(QuickHash(word));
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint32_t w = slots_[at];
      if (w == kNoWord) break;
      if (hashOf_[w] == hash && words[w] == word) return w;
    }
    const auto w = static_cast<std::uint32_t>(words.size());
    words.push_back(word);
    hashOf_.push_back(hash);
    if (words.size() * 2 > slots_.size()) {
      slots_.assign(slots_.size() * 2, kNoWord);
      mask = slots_.size() - 1;
      for (std::uint32_t v = 0; v < w; ++v) {
        std::size_t at = hashOf_[v] & mask;
        while (slots_[at] != kNoWord) at = (at + 1) & mask;
        slots_[at] = v;
      }
    }
    std::size_t at = hash & mask;
    while (slots_[at] != kNoWord) at = (at + 1) & mask;
    slots_[at] = w;
    return w;
  }

  // Lets the table of numbers go; the words stay.
  void Forget() {
    slots_ = std::vector<std::uint32_t>();
    hashOf_ = std::vector<std::uint32_t>();
  }

 private:
  std::vector<std::uint32_t> hashOf_;  // by number
  std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(std::size_t{1} << 16, kNoWord);
};

}  // namespace

// The distinct words of the statements, and by word the statements that
// hold it, in order, each as the distance from the one before in the way of
// the groups' lists. The words that hold a text are found through every
// place of every word, sorted by what follows there in lower case (the
// words' endings, sorted): those of the places where the text's lower-case
// form starts lie side by side, found by halving.
struct StatementIndex::Words {
  std::vector<char> text;            // the words end to end, then kPadding zeros
  std::vector<std::uint32_t> start;  // by word, one more: where it starts in text
  // A place is its word's number times kPlaces and where it lies in the
  // word, for the first kPlaces characters of every word: a word of more
  // characters is one of `longer`, and read whole for every text.
  static constexpr std::uint32_t kPlaces = 256;
  std::vector<std::uint32_t> places;
  std::vector<std::uint32_t> longer;
  std::vector<std::uint32_t> count;  // by word: the statements holding it
  std::vector<std::uint32_t> begin;  // by word, one more: where its list starts in postings
  std::vector<std::uint8_t> postings;

  std::size_t Size() const { return start.empty() ? 0 : start.size() - 1; }
  const char* Data(std::uint32_t w) const { return text.data() + start[w]; }
  std::string_view Word(std::uint32_t w) const { return std::string_view(Data(w), start[w + 1] - start[w]); }
  // What follows a place in its word.
  std::string_view Ending(std::uint32_t place) const { return Word(place / kPlaces).substr(place % kPlaces); }

  template <class F>
  void ForWord(std::uint32_t w, F&& each) const {
    const std::uint8_t* p = postings.data() + begin[w];
    const std::uint8_t* const end = postings.data() + begin[w + 1];
    std::uint32_t k = ~std::uint32_t{0};
    while (p < end) {
      k += ReadGap(p);
      each(k);
    }
  }

  // Sets text and start to `words` (fewer than 2^24), and places to their
  // places in order.
  void SetWords(std::span<const std::string_view> words, const std::uint8_t* lower);
  // Sets `found` to the words, in order, each once, that hold one of
  // `texts` (`folded` takes them in lower case).
  void Named(std::span<const std::string_view> texts, const std::uint8_t* lower, std::vector<std::string>& folded,
             std::vector<std::uint32_t>& found) const;
  // What sorting the places works in: the words in lower case, each
  // followed by kGap zeros (so that what follows an ending there is a zero
  // for each character past its end), and their characters ranked from 1 in
  // their order (0 for the zero).
  struct Sorting {
    static constexpr std::size_t kGap = 4;
    std::vector<std::uint8_t> folded;
    std::array<std::uint8_t, 256> rank{};
    std::size_t radix = 1;  // the ranks, and zero
    std::vector<std::uint8_t> ranks;
    std::vector<std::uint64_t> heads;
    std::vector<std::uint32_t> moved;
  };
  // Where the ending of `place` goes on from its first `depth` characters
  // in sorting.folded.
  const std::uint8_t* FoldedAt(const Sorting& sorting, std::uint32_t place, std::size_t depth) const {
    const std::uint32_t w = place / kPlaces;
    return sorting.folded.data() + start[w] + Sorting::kGap * w + place % kPlaces + depth;
  }
  // Puts `run`, places whose endings agree in their first `depth`
  // characters in lower case (and have as many), in the order of the rest
  // of their endings.
  void SortEndings(std::span<std::uint32_t> run, std::size_t depth, Sorting& sorting) const;
  static constexpr std::size_t kSortedDeepest = 64;
  // The same, a character at a time as long as `run` holds kCountedFrom
  // places or more.
  void SortByOne(std::span<std::uint32_t> run, std::size_t depth, Sorting& sorting) const;
  static constexpr std::size_t kCountedFrom = 32;
  // Appends to `found` the words (perhaps some twice) that hold one of
  // `texts` whose lower-case form is `folded` at one of their places.
  void Holding(std::span<const std::string_view> texts, std::string_view folded, const std::uint8_t* lower,
               std::vector<std::uint32_t>& found) const;

  std::size_t Bytes() const {
    return text.capacity() + postings.capacity() +
           (start.capacity() + places.capacity() + longer.capacity() + count.capacity() + begin.capacity()) *
               sizeof(std::uint32_t);
  }
};

void StatementIndex::Words::SetWords(std::span<const std::string_view> words, const std::uint8_t* lower) {
  std::size_t total = 0;
  for (const std::string_view word : words) total += word.size();
  text.assign(total + kPadding, 0);
  start.resize(words.size() + 1);
  Sorting sorting;
  sorting.folded.assign(total + Sorting::kGap * (words.size() + 1), 0);
  std::size_t at = 0;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string_view word = words[w];
    start[w] = static_cast<std::uint32_t>(at);
    if (!word.empty()) std::memcpy(text.data() + at, word.data(), word.size());
    std::uint8_t* const to = sorting.folded.data() + at + Sorting::kGap * w;
    for (std::size_t i = 0; i < word.size(); ++i) {
      to[i] = lower[static_cast<unsigned char>(word[i])];
      sorting.rank[to[i]] = 1;
    }
    at += word.size();
  }
  start[words.size()] = static_cast<std::uint32_t>(at);
  sorting.rank[0] = 0;
  for (std::uint8_t& rank : sorting.rank)
    if (rank != 0) rank = static_cast<std::uint8_t>(sorting.radix++);
  // The places by their first two characters: counted, then laid down as
  // the words are read through; then those of each two whose endings run
  // on past them, by the rest.
  auto forPlaces = [&](auto&& each) {
    for (std::uint32_t w = 0; w < words.size(); ++w) {
      const std::uint8_t* const folded = FoldedAt(sorting, w * kPlaces, 0);
      const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(start[w + 1] - start[w], kPlaces));
      for (std::uint32_t p = 0; p < n; ++p) each(std::uint32_t{folded[p]} << 8 | folded[p + 1], w * kPlaces + p);
    }
  };
  std::vector<std::uint32_t> from((std::size_t{1} << 16) + 1, 0);
  forPlaces([&](std::uint32_t two, std::uint32_t) { ++from[two + 1]; });
  for (std::size_t d = 1; d < from.size(); ++d) from[d] += from[d - 1];
  places.resize(from.back());
  {
    std::vector<std::uint32_t> fill(from.begin(), from.end() - 1);
    forPlaces([&](std::uint32_t two, std::uint32_t place) { places[fill[two]++] = place; });
  }
  for (std::size_t d = 0; d + 1 < from.size(); ++d)
    if (from[d + 1] - from[d] > 1 && (d & 0xFF) != 0)
      SortByOne(std::span(places).subspan(from[d], from[d + 1] - from[d]), 2, sorting);
  for (std::uint32_t w = 0; w < words.size(); ++w)
    if (Word(w).size() > kPlaces) longer.push_back(w);
}

void StatementIndex::Words::SortByOne(std::span<std::uint32_t> run, std::size_t depth, Sorting& sorting) const {
  if (depth >= kSortedDeepest || run.size() < kCountedFrom) {
    SortEndings(run, depth, sorting);
    return;
  }
  // Counted by their next character's rank, then laid down in that order.
  std::vector<std::uint8_t>& ranks = sorting.ranks;
  ranks.resize(run.size());
  std::array<std::uint32_t, 257> at{};
  for (std::size_t i = 0; i < run.size(); ++i) {
    ranks[i] = sorting.rank[*FoldedAt(sorting, run[i], depth)];
    ++at[ranks[i] + 1];
  }
  for (std::size_t r = 1; r <= sorting.radix; ++r) at[r] += at[r - 1];
  {
    std::array<std::uint32_t, 256> fill;
    std::copy_n(at.begin(), fill.size(), fill.begin());
    sorting.moved.resize(run.size());
    for (std::size_t i = 0; i < run.size(); ++i) sorting.moved[fill[ranks[i]]++] = run[i];
    std::copy_n(sorting.moved.begin(), run.size(), run.begin());
  }
  // Those whose character agrees, and whose endings run on past it, by the rest.
  for (std::size_t r = 1; r < sorting.radix; ++r)
    if (at[r + 1] - at[r] > 1) SortByOne(run.subspan(at[r], at[r + 1] - at[r]), depth + 1, sorting);
}

void StatementIndex::Words::SortEndings(std::span<std::uint32_t> run, std::size_t depth, Sorting& sorting) const {
  if (depth >= kSortedDeepest) {
    // Endings that agree so far are rare: compared whole.
    std::sort(run.begin(), run.end(), [&](std::uint32_t a, std::uint32_t b) {
      const std::uint8_t *x = FoldedAt(sorting, a, depth), *y = FoldedAt(sorting, b, depth);
      for (; *x != 0 && *x == *y; ++x, ++y) {
      }
      return *x < *y;
    });
    return;
  }
  // By the next four characters, each place below them in one number.
  std::vector<std::uint64_t>& heads = sorting.heads;
  heads.resize(run.size());
  for (std::size_t i = 0; i < run.size(); ++i) {
    const std::uint8_t* const next = FoldedAt(sorting, run[i], depth);
    const std::uint64_t head = std::uint64_t{next[0]} << 24 | std::uint64_t{next[1]} << 16 |
                               std::uint64_t{next[2]} << 8 | std::uint64_t{next[3]};
    heads[i] = head << 32 | run[i];
  }
  std::sort(heads.begin(), heads.end());
  for (std::size_t i = 0; i < run.size(); ++i) run[i] = static_cast<std::uint32_t>(heads[i]);
  // Then the places whose four agree and whose endings run on past them.
  std::vector<std::pair<std::size_t, std::size_t>> alike;
  for (std::size_t i = 0, j = 0; i < run.size(); i = j) {
    for (j = i + 1; j < run.size() && heads[j] >> 32 == heads[i] >> 32;) ++j;
    if (j - i > 1 && (heads[i] >> 32 & 0xFF) != 0) alike.emplace_back(i, j);
  }
  for (const auto& [i, j] : alike) SortEndings(run.subspan(i, j - i), depth + 4, sorting);
}

void StatementIndex::Words::Holding(std::span<const std::string_view> texts, std::string_view folded,
                                    const std::uint8_t* lower, std::vector<std::uint32_t>& found) const {
  // Below zero when the ending of `place` comes before the text, zero when
  // it starts with it.
  auto order = [&](std::uint32_t place) {
    const std::string_view ending = Ending(place);
    for (std::size_t i = 0; i < std::min(ending.size(), folded.size()); ++i) {
      const std::uint8_t c = lower[static_cast<unsigned char>(ending[i])], d = static_cast<std::uint8_t>(folded[i]);
      if (c != d) return c < d ? -1 : 1;
    }
    return ending.size() < folded.size() ? -1 : 0;
  };
  // There the word holds the text's lower-case form; it holds a text when
  // one of them (in its case) lies there.
  auto at = std::partition_point(places.begin(), places.end(), [&](std::uint32_t place) { return order(place) < 0; });
  for (; at != places.end() && order(*at) == 0; ++at) {
    const char* const there = Data(*at / kPlaces) + *at % kPlaces;
    if (std::any_of(texts.begin(), texts.end(), [&](std::string_view text) {
          return text.size() == folded.size() && std::memcmp(there, text.data(), text.size()) == 0;
        }))
      found.push_back(*at / kPlaces);
  }
}

void StatementIndex::Words::Named(std::span<const std::string_view> texts, const std::uint8_t* lower,
                                  std::vector<std::string>& folded, std::vector<std::uint32_t>& found) const {
  found.clear();
  folded.resize(texts.size());
  for (std::size_t t = 0; t < texts.size(); ++t) {
    folded[t].resize(texts[t].size());
    std::transform(texts[t].begin(), texts[t].end(), folded[t].begin(),
                   [lower](char c) { return static_cast<char>(lower[static_cast<unsigned char>(c)]); });
    // A text that differs from an earlier one only in case lies where it does.
    const auto earlier = folded.begin() + static_cast<std::ptrdiff_t>(t);
    if (std::find(folded.begin(), earlier, folded[t]) == earlier) Holding(texts, folded[t], lower, found);
  }
  for (const std::uint32_t w : longer)
    if (std::any_of(texts.begin(), texts.end(),
                    [&](std::string_view text) { return Word(w).find(text) != std::string_view::npos; }))
      found.push_back(w);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
}

StatementIndex::StatementIndex() = default;
StatementIndex::~StatementIndex() = default;
StatementIndex::StatementIndex(StatementIndex&&) noexcept = default;
StatementIndex& StatementIndex::operator=(StatementIndex&&) noexcept = default;

bool HoldsWord(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    if (at > 0 && IsWordByte(text[at - 1]) && IsWordByte(word.front())) continue;
    if (EndsWord(word, text.substr(at + word.size()))) return true;
  }
  return false;
}

// Classes by frequency, so that only the rarest characters share one.
template <class List>
void StatementIndex::MakeClasses(const List& statements) {
  std::array<std::uint64_t, 256> frequency{};
  for (std::size_t k = 0; k < statements.size(); ++k)
    for (char c : std::string_view(statements[k])) ++frequency[lower_[static_cast<unsigned char>(c)]];
  std::array<int, 256> byFrequency;
  std::iota(byFrequency.begin(), byFrequency.end(), 0);
  std::stable_sort(byFrequency.begin(), byFrequency.end(), [&](int a, int b) {
    return frequency[static_cast<std::size_t>(a)] > frequency[static_cast<std::size_t>(b)];
  });
  std::fill(std::begin(classOf_), std::end(classOf_), kAbsent);
  classes_ = 1;  // the border
  for (int c : byFrequency) {
    if (frequency[static_cast<std::size_t>(c)] == 0) break;
    classOf_[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(classes_, kMaxClasses - 1));
    if (classes_ < kMaxClasses) ++classes_;
  }
}

template <class List>
void StatementIndex::PlaceTexts(const List& statements, const char* bytes) {
  std::size_t total = 0;
  for (std::size_t k = 0; k < statements.size(); ++k) {
    const std::string_view s = statements[k];
    // Read in place only where they do lie end to end there.
    if (bytes && s.data() != bytes + total) bytes = nullptr;
    total += s.size();
  }
  if (total > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("statements too large to index");
  start_.resize(statements.size() + 1);
  std::size_t at = 0;
  for (std::size_t k = 0; k < statements.size(); ++k) {
    start_[k] = static_cast<std::uint32_t>(at);
    at += std::string_view(statements[k]).size();
  }
  start_[statements.size()] = static_cast<std::uint32_t>(at);
  if (bytes) {
    text_ = std::vector<char>();
    base_ = bytes;
    return;
  }
  text_.assign(total + kPadding, 0);
  for (std::size_t k = 0; k < statements.size(); ++k)
    if (const std::string_view s = statements[k]; !s.empty()) std::memcpy(text_.data() + start_[k], s.data(), s.size());
  base_ = text_.data();
}

void StatementIndex::Build(const StatementList& statements) {
  BuildFrom(statements.Texts(), statements.Version(), statements.Bytes());
}

void StatementIndex::Build(std::span<const std::string_view> statements, std::uint64_t version) {
  BuildFrom(statements, version, nullptr);
}

// `bytes`, when not null, holds the statements end to end and kPadding zeros
// after them, to be read there.
template <class List>
void StatementIndex::BuildFrom(const List& statements, std::uint64_t version, const char* bytes) {
  // The version last, so that an index left part way is never taken for
  // the list's.
  version_ = 0;
  built_ = 0;
  statements_ = statements.size();
  appended_.clear();
  PlaceTexts(statements, bytes);
  for (int b = 0; b < 256; ++b) lower_[b] = static_cast<std::uint8_t>(vexa::Cp1252Lower(static_cast<char>(b)));

  MakeClasses(statements);

  const std::size_t keys = static_cast<std::size_t>(classes_) * classes_ * classes_;
  count_.assign(keys, 0);
  std::vector<std::uint32_t> fill(keys, 0);  // bytes of a group's list, later where it goes on
  std::vector<std::uint32_t> last(keys, 0);  // 1 + the last statement entered in a group's list (0: none)

  // Every group of the statement once: a border before it and two after, so
  // that each character starts a group.
  auto forGroups = [&](std::size_t k, auto&& each) {
    const std::string_view s = statements[k];
    std::uint32_t a = kBorder, b = kBorder;
    auto step = [&](std::uint32_t c) {
      const std::uint32_t key = (a * classes_ + b) * classes_ + c;
      if (last[key] != k + 1) {
        each(key, static_cast<std::uint32_t>(k + 1 - last[key]));
        last[key] = static_cast<std::uint32_t>(k + 1);
      }
      a = b;
      b = c;
    };
    b = s.empty() ? kBorder : classOf_[lower_[static_cast<unsigned char>(s[0])]];
    for (std::size_t i = 1; i < s.size(); ++i) step(classOf_[lower_[static_cast<unsigned char>(s[i])]]);
    step(kBorder);
    step(kBorder);
  };

  for (std::size_t k = 0; k < statements_; ++k)
    forGroups(k, [&](std::uint32_t key, std::uint32_t gap) {
      ++count_[key];
      fill[key] += static_cast<std::uint32_t>(VarLength(gap));
    });
  begin_.resize(keys + 1);
  std::uint32_t end = 0;
  for (std::size_t key = 0; key < keys; ++key) {
    begin_[key] = end;
    end += std::exchange(fill[key], end);
  }
  begin_[keys] = end;
  postings_.assign(end, 0);
  std::fill(last.begin(), last.end(), 0);
  for (std::size_t k = 0; k < statements_; ++k)
    forGroups(k, [&](std::uint32_t key, std::uint32_t gap) {
      std::uint8_t* to = postings_.data() + fill[key];
      for (; gap >= 0x80; gap >>= 7) *to++ = static_cast<std::uint8_t>(gap | 0x80);
      *to++ = static_cast<std::uint8_t>(gap);
      fill[key] = static_cast<std::uint32_t>(to - postings_.data());
    });
  words_.reset();
  if (statements_ >= kWordsFrom) BuildWords(statements);
  builtSize_ = statements_;
  built_ = NewStateVersion();
  version_ = version;
}

template <class List>
void StatementIndex::BuildWords(const List& statements) {
  auto words = std::make_unique<Words>();
  WordNumbers numbering;
  const std::vector<std::string_view>& distinct = numbering.words;
  // By word: 1 + the last statement holding it (0: none yet), and the bytes
  // of its list, later where it goes on.
  std::vector<std::uint32_t> last, bytes;
  auto number = [&](std::string_view word) {
    const std::uint32_t w = numbering.Number(word);
    if (w == last.size()) {
      last.push_back(0);
      bytes.push_back(0);
    }
    return w;
  };
  // Calls each(w, gap) for the words of statement k, each once, with the
  // distance from the last statement that held it.
  auto forWords = [&](std::size_t k, auto&& each) {
    const std::string_view s = statements[k];
    for (std::size_t i = 0; i < s.size();) {
      if (!IsWordChar(s[i])) {
        ++i;
        continue;
      }
      const std::size_t from = i;
      while (i < s.size() && IsWordChar(s[i])) ++i;
      const std::uint32_t w = number(s.substr(from, i - from));
      if (last[w] == k + 1) continue;
      each(w, static_cast<std::uint32_t>(k + 1 - last[w]));
      last[w] = static_cast<std::uint32_t>(k + 1);
    }
  };
  // Each statement's words are found and numbered once, and their numbers
  // kept in order (each statement's distinct words, and where the next
  // statement's start), with the bytes of every word's list; then the lists
  // are written from them. Numbering a word takes a hash and a comparison,
  // far more than keeping its number. The numbers lie in small blocks: one
  // piece of their size, freed, would have the allocator serve later pieces
  // of up to that size from its heaps, which keep what is freed resident,
  // rather than from the system.
  std::deque<std::uint32_t> numbers;
  std::vector<std::uint32_t> ends(statements.size());
  for (std::size_t k = 0; k < statements.size(); ++k) {
    forWords(k, [&](std::uint32_t w, std::uint32_t gap) {
      numbers.push_back(w);
      bytes[w] += static_cast<std::uint32_t>(VarLength(gap));
    });
    ends[k] = static_cast<std::uint32_t>(numbers.size());
  }
  words->count.assign(distinct.size(), 0);
  words->begin.resize(distinct.size() + 1);
  std::uint32_t end = 0;
  for (std::size_t w = 0; w < distinct.size(); ++w) {
    words->begin[w] = end;
    end += std::exchange(bytes[w], end);
  }
  words->begin[distinct.size()] = end;
  words->postings.assign(end, 0);
  std::fill(last.begin(), last.end(), 0);
  auto next = numbers.cbegin();
  for (std::size_t k = 0, at = 0; k < statements.size(); ++k)
    for (; at < ends[k]; ++at, ++next) {
      const std::uint32_t w = *next;
      auto gap = static_cast<std::uint32_t>(k + 1 - last[w]);
      last[w] = static_cast<std::uint32_t>(k + 1);
      ++words->count[w];
      std::uint8_t* to = words->postings.data() + bytes[w];
      for (; gap >= 0x80; gap >>= 7) *to++ = static_cast<std::uint8_t>(gap | 0x80);
      *to++ = static_cast<std::uint8_t>(gap);
      bytes[w] = static_cast<std::uint32_t>(to - words->postings.data());
    }
  numbers = std::deque<std::uint32_t>();
  ends = std::vector<std::uint32_t>();
  numbering.Forget();
  if (distinct.size() >= std::size_t{1} << 24) return;  // their places would not fit in 32 bits
  words->SetWords(distinct, lower_);
  words_ = std::move(words);
}

void StatementIndex::Append(std::string_view statement) {
  const std::size_t from = start_.empty() ? 0 : start_.back();
  if (from + statement.size() > std::numeric_limits<std::uint32_t>::max() ||
      statements_ >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("statements too large to index");
  if (start_.empty()) {
    // Never built: an index of no statements to grow from.
    Build(std::span<const std::string_view>(), NewStateVersion());
  }
  words_.reset();  // they name the statements of the build only
  const auto k = static_cast<std::uint32_t>(statements_);
  // Characters none of the built statements holds go into the rarest class
  // (the border's while there is no other).
  const auto rarest = static_cast<std::uint8_t>(classes_ - 1);
  for (char c : statement) {
    std::uint8_t& cls = classOf_[lower_[static_cast<unsigned char>(c)]];
    if (cls == kAbsent) cls = rarest;
  }
  if (base_ != text_.data()) {
    // Read in a list's memory so far: a copy of its own to grow.
    text_.assign(base_, base_ + from);
    text_.resize(from + kPadding, 0);
  }
  text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(from), statement.begin(), statement.end());
  base_ = text_.data();
  start_.push_back(static_cast<std::uint32_t>(from + statement.size()));
  ++statements_;
  std::uint32_t a = kBorder, b = kBorder;
  auto step = [&](std::uint32_t c) {
    const std::uint32_t key =
        Key(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c));
    std::vector<std::uint32_t>& list = appended_[key];
    if (list.empty() || list.back() != k) {
      list.push_back(k);
      ++count_[key];
    }
    a = b;
    b = c;
  };
  b = statement.empty() ? kBorder : classOf_[lower_[static_cast<unsigned char>(statement[0])]];
  for (std::size_t i = 1; i < statement.size(); ++i) step(classOf_[lower_[static_cast<unsigned char>(statement[i])]]);
  step(kBorder);
  step(kBorder);
  version_ = NewStateVersion();
}

template <class F>
void StatementIndex::ForGroup(std::uint32_t key, F&& each) const {
  const std::uint8_t* p = postings_.data() + begin_[key];
  const std::uint8_t* const end = postings_.data() + begin_[key + 1];
  std::int64_t k = -1;
  while (p < end) {
    k += ReadGap(p);
    each(static_cast<std::uint32_t>(k));
  }
  if (appended_.empty()) return;
  if (const auto it = appended_.find(key); it != appended_.end())
    for (const std::uint32_t a : it->second) each(a);
}

void StatementIndex::MarkGroup(std::uint32_t key, std::span<std::uint64_t> bits) const {
  ForGroup(key, [&](std::uint32_t k) { bits[k >> 6] |= std::uint64_t{1} << (k & 63); });
}

void StatementIndex::AppendCandidates(std::string_view text, std::span<std::uint64_t> marks,
                                      std::vector<std::uint32_t>& out) const {
  if (statements_ == 0 || text.empty()) return;
  // The three rarest groups of the text, as far as it has them.
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::uint32_t first = kNone, second = kNone, third = kNone;
  std::uint32_t a = 0, b = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t c = classOf_[lower_[static_cast<unsigned char>(text[i])]];
    if (c == kAbsent) return;  // no statement holds this character
    if (i >= 2) {
      const std::uint32_t key = Key(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), c);
      if (key == first || key == second || key == third) {
      } else if (first == kNone || count_[key] < count_[first]) {
        third = std::exchange(second, std::exchange(first, key));
      } else if (second == kNone || count_[key] < count_[second]) {
        third = std::exchange(second, key);
      } else if (third == kNone || count_[key] < count_[third]) {
        third = key;
      }
    }
    a = b;
    b = c;
  }
  auto mark = [&](std::uint32_t k) { marks[k >> 6] |= std::uint64_t{1} << (k & 63); };
  auto marked = [&](std::uint32_t k) { return (marks[k >> 6] >> (k & 63) & 1) != 0; };
  if (first != kNone && second != kNone) {
    // The rarest group's statements are marked and kept in `out` for
    // clearing the marks again (instead of a second walk through its list);
    // those of the second group that are marked go after them, each written
    // and kept or not by the mark, without a branch (so one place more, for
    // the writes after the last one kept).
    const std::size_t from = out.size();
    const std::size_t rarest = count_[first];
    out.resize(from + rarest + std::min(rarest, std::size_t{count_[second]}) + 1);
    std::uint32_t* const firsts = out.data() + from;
    std::uint32_t* to = firsts;
    ForGroup(first, [&](std::uint32_t k) {
      mark(k);
      *to++ = k;
    });
    std::uint32_t* const both = to;
    ForGroup(second, [&](std::uint32_t k) {
      *to = k;
      to += marked(k);
    });
    for (const std::uint32_t* k = firsts; k != both; ++k) marks[*k >> 6] = 0;
    std::copy(both, to, firsts);
    out.resize(from + static_cast<std::size_t>(to - both));
    // The third group leaves out more of the statements that would each be
    // checked in full, when walking its list costs less than checking them.
    const std::size_t found = out.size() - from;
    if (third != kNone && found > 0 && count_[third] <= kThirdGroupPerCandidate * found) {
      std::size_t at = from, kept = from;
      ForGroup(third, [&](std::uint32_t k) {
        while (at < out.size() && out[at] < k) ++at;
        if (at < out.size() && out[at] == k) out[kept++] = out[at++];
      });
      out.resize(kept);
    }
    return;
  }
  if (first != kNone) {
    if (count_[first] >= statements_) {
      for (std::uint32_t k = 0; k < statements_; ++k) out.push_back(k);
    } else {
      ForGroup(first, [&](std::uint32_t k) { out.push_back(k); });
    }
    return;
  }
  // One or two characters: the statements of every group they start.
  MarkHolders(text, marks);
  for (std::size_t w = 0; w < marks.size(); ++w)
    for (std::uint64_t word = std::exchange(marks[w], 0); word != 0; word &= word - 1) {
      const auto k = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
      if (k < statements_) out.push_back(k);
    }
}

bool StatementIndex::SameCandidates(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (classOf_[lower_[static_cast<unsigned char>(a[i])]] != classOf_[lower_[static_cast<unsigned char>(b[i])]])
      return false;
  return true;
}

bool StatementIndex::FindHolders(std::span<const std::string_view> texts, std::span<std::uint64_t> marks,
                                 WordScratch& scratch, std::vector<std::uint32_t>& out) const {
  if (!words_ || statements_ != builtSize_ || texts.empty()) return false;
  for (const std::string_view text : texts)
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsWordChar)) return false;
  // The words that hold some text.
  const Words& index = *words_;
  std::vector<std::uint32_t>& found = scratch.words;
  index.Named(texts, lower_, scratch.folded, found);
  const std::size_t kept = found.size();
  std::size_t postings = 0;
  for (const std::uint32_t w : found) postings += index.count[w];
  // Each kept word's list lies apart from the one before in memory: they
  // are asked for some ahead, so that the loads overlap, and where they lie
  // (their entries in the table by word) further ahead still.
  constexpr std::size_t kWordsAhead = 8;
  const std::uint8_t* const lists = words_->postings.data();
  const std::uint32_t* const begins = words_->begin.data();
  for (std::size_t i = 0; i < std::min(kept, kWordsAhead); ++i) __builtin_prefetch(lists + begins[found[i]]);
  for (std::size_t i = kWordsAhead; i < std::min(kept, 2 * kWordsAhead); ++i) __builtin_prefetch(&begins[found[i]]);
  auto eachWord = [&](auto&& each) {
    for (std::size_t i = 0; i < kept; ++i) {
      if (i + 2 * kWordsAhead < kept) __builtin_prefetch(&begins[found[i + 2 * kWordsAhead]]);
      if (i + kWordsAhead < kept) __builtin_prefetch(lists + begins[found[i + kWordsAhead]]);
      words_->ForWord(found[i], each);
    }
  };
  // Their statements: one word's list as it is; a few lists' numbers
  // sorted; more lists' marked, then read off in order. `out` is written
  // through a pointer, sized for every list's numbers.
  out.resize(postings);
  std::uint32_t* to = out.data();
  if (kept == 1) {
    eachWord([&](std::uint32_t k) { *to++ = k; });
  } else if (postings * 1024 <= statements_) {
    eachWord([&](std::uint32_t k) { *to++ = k; });
    std::sort(out.data(), to);
    to = std::unique(out.data(), to);
  } else if (postings * 64 <= statements_) {
    // The words of marks that hold some are marked too, a bit for each, and
    // only those are read: lists of a few hundred statements set a few
    // hundred of the thousands of words.
    std::vector<std::uint64_t>& blocks = scratch.blocks;
    if (blocks.size() != (statements_ - 1) / 4096 + 1) blocks.assign((statements_ - 1) / 4096 + 1, 0);
    eachWord([&](std::uint32_t k) {
      marks[k >> 6] |= std::uint64_t{1} << (k & 63);
      blocks[k >> 12] |= std::uint64_t{1} << (k >> 6 & 63);
    });
    for (std::size_t b = 0; b < blocks.size(); ++b)
      for (std::uint64_t block = std::exchange(blocks[b], 0); block != 0; block &= block - 1) {
        const std::size_t m = b * 64 + static_cast<std::size_t>(__builtin_ctzll(block));
        for (std::uint64_t word = std::exchange(marks[m], 0); word != 0; word &= word - 1)
          *to++ = static_cast<std::uint32_t>(m * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
      }
  } else {
    eachWord([&](std::uint32_t k) { marks[k >> 6] |= std::uint64_t{1} << (k & 63); });
    for (std::size_t m = 0; m <= (statements_ - 1) / 64; ++m)
      for (std::uint64_t word = std::exchange(marks[m], 0); word != 0; word &= word - 1)
        *to++ = static_cast<std::uint32_t>(m * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

void StatementIndex::MarkRange(std::uint32_t first, std::uint32_t last, std::span<std::uint64_t> bits) const {
  std::uint64_t total = 0;
  for (std::uint32_t key = first; key < last; ++key) total += count_[key];
  // Lists that together name every statement or more: cheaper to take all.
  if (total >= statements_) {
    MarkAll(bits);
    return;
  }
  for (std::uint32_t key = first; key < last; ++key)
    if (count_[key] != 0) MarkGroup(key, bits);
}

void StatementIndex::MarkAll(std::span<std::uint64_t> bits) const {
  const std::size_t full = statements_ >> 6;
  std::fill_n(bits.begin(), full, ~std::uint64_t{0});
  if (statements_ & 63) bits[full] |= (std::uint64_t{1} << (statements_ & 63)) - 1;
}

void StatementIndex::MarkHolders(std::string_view text, std::span<std::uint64_t> bits) const {
  if (statements_ == 0 || text.empty()) return;
  std::array<std::uint8_t, 3> head{};
  std::uint32_t best = 0, bestCount = 0;
  bool found = false;
  std::uint32_t a = 0, b = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t c = classOf_[lower_[static_cast<unsigned char>(text[i])]];
    if (c == kAbsent) return;  // no statement holds this character
    if (i < 3) head[i] = c;
    if (i >= 2) {
      const std::uint32_t key = Key(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), c);
      if (!found || count_[key] < bestCount) {
        best = key;
        bestCount = count_[key];
        found = true;
      }
    }
    a = b;
    b = c;
  }
  if (found) {
    if (bestCount >= statements_)
      MarkAll(bits);
    else
      MarkGroup(best, bits);
    return;
  }
  // One or two characters: every group that starts with them.
  if (text.size() == 2) {
    const std::uint32_t first = Key(head[0], head[1], 0);
    MarkRange(first, first + classes_, bits);
  } else {
    const std::uint32_t first = Key(head[0], 0, 0);
    MarkRange(first, first + classes_ * classes_, bits);
  }
}

std::vector<std::pair<std::string_view, std::uint32_t>> StatementIndex::CommonWords(std::uint32_t least) const {
  std::vector<std::pair<std::string_view, std::uint32_t>> common;
  if (!words_) return common;
  for (std::size_t w = 0; w < words_->count.size(); ++w)
    if (words_->count[w] >= least) common.emplace_back(words_->Word(static_cast<std::uint32_t>(w)), words_->count[w]);
  std::stable_sort(common.begin(), common.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return common;
}

std::size_t StatementIndex::MemoryBytes() const {
  std::size_t appended = 0;
  for (const auto& [key, list] : appended_) appended += sizeof key + list.capacity() * sizeof(std::uint32_t);
  return postings_.capacity() + text_.capacity() + appended + (words_ ? words_->Bytes() : 0) +
         (count_.capacity() + begin_.capacity() + start_.capacity()) * sizeof(std::uint32_t);
}

}  // namespace zuq
