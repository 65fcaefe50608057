#include "language/nlg.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/helpers.h"

namespace zuq {

int SplitNLGChunks(const Text& text, TextList& groups) {
  groups.clear();
  int pairs = 0;
  std::size_t s = 0;
  while (static_cast<int>(groups.size()) < kNlgMaxGroups) {
    const std::size_t first = text.find(' ', s);
    if (first == Text::npos) break;
    const std::size_t second = text.find(' ', first + 1);
    if (second == Text::npos) {
      groups.push_back(text.substr(s, first - s));
      break;
    }
    groups.push_back(text.substr(s, second - s));
    ++pairs;
    s = second + 1;
  }
  return pairs;
}

void SplitNLGLastWords(const Text& text, TextList& groups) {
  groups.assign(2, Text());
  const std::size_t last = text.rfind(' ');
  if (last == Text::npos || last == 0) return;
  const std::size_t secondLast = text.rfind(' ', last - 1);
  if (secondLast == Text::npos) return;
  groups[1] = text.substr(secondLast + 1);
  if (secondLast == 0) return;
  const std::size_t thirdLast = text.rfind(' ', secondLast - 1);
  if (thirdLast == Text::npos) return;
  groups[0] = text.substr(thirdLast + 1, secondLast - thirdLast - 1);
}

namespace {

// One neighbouring pair of groups of a statement: the text sought in the
// statements (the groups with a blank between) and the table line's head.
struct Pair {
  Text sought;
  std::size_t split;  // where the blank between the groups stands
  long count = 0;     // statements holding `sought`
  // "<group><separator><group>-"
  Text Line(char separator) const {
    Text line = sought;
    line[split] = separator;
    return line + "-";
  }
};

// Drains the host's queue now and then during a long step; the pump itself
// keeps to its own pace.
void DrainNowAndThen(std::size_t step) {
  if ((step & 0xFFFF) == 0) DrainMessageQueue();
}

// Texts joined by a line end (which no statement and no group holds), with
// the suffix array of the whole, so that every text sought is found as one
// run of suffixes, in time that grows with its length and the logarithm of
// the whole rather than with the whole.
class SuffixIndex {
 public:
  explicit SuffixIndex(const std::vector<std::string_view>& texts) {
    std::size_t size = 0;
    for (const std::string_view t : texts) size += t.size() + 1;
    if (size >= std::numeric_limits<std::uint32_t>::max() - 2) throw std::length_error("NLG tables: memory too large");
    joined_.reserve(size);
    for (const std::string_view t : texts) {
      joined_ += t;
      joined_ += '\n';
    }
    BuildSuffixArray();
    starts_.reserve(texts.size());
    std::uint32_t at = 0;
    for (const std::string_view t : texts) {
      starts_.push_back(at);
      at += static_cast<std::uint32_t>(t.size() + 1);
    }
  }

  // The text the suffix at `place` of the array starts in (a suffix that
  // starts with the line end after a text counts as that text's; no text
  // sought starts so).
  std::size_t TextAt(std::size_t place) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), suffixes_[place]);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
  }

  // The places [first, last) of the array whose suffixes start with `sought`.
  std::pair<std::size_t, std::size_t> Run(std::string_view sought) const {
    const std::string_view all(joined_);
    const auto compare = [&](std::uint32_t at) { return all.substr(at, sought.size()).compare(sought); };
    const auto first =
        std::partition_point(suffixes_.begin(), suffixes_.end(), [&](std::uint32_t at) { return compare(at) < 0; });
    // Most runs are short: their end is sought in steps that double from
    // their start rather than over the rest of the array.
    const auto matches = [&](std::uint32_t at) { return compare(at) == 0; };
    auto from = first;
    std::ptrdiff_t step = 1;
    while (suffixes_.end() - from >= step && matches(from[step - 1])) {
      from += step;
      step *= 2;
    }
    const auto last = std::partition_point(from, from + std::min(step - 1, suffixes_.end() - from), matches);
    return {static_cast<std::size_t>(first - suffixes_.begin()), static_cast<std::size_t>(last - suffixes_.begin())};
  }

 private:
  // The bytes as 1 to 256 with a 0 after the last, sorted by induced
  // sorting, in time that grows with the length.
  void BuildSuffixArray() {
    const std::size_t n = joined_.size();
    std::vector<std::uint32_t> text(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<unsigned char>(joined_[i]) + 1u;
    suffixes_.resize(n + 1);
    SortSuffixes(text.data(), suffixes_.data(), n + 1, 257);
    // The 0 comes first; it is no suffix of the texts.
    suffixes_.erase(suffixes_.begin());
  }

  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

  // Suffix array `sa` of `s` (n values below `k`, the last a 0 found nowhere
  // else): the leftmost-S suffixes are sorted first, by sorting their
  // substrings, naming them and sorting the names' string the same way where
  // names repeat; the other suffixes are placed from them.
  static void SortSuffixes(const std::uint32_t* s, std::uint32_t* sa, std::size_t n, std::size_t k) {
    DrainMessageQueue();
    if (n == 1) {
      sa[0] = 0;
      return;
    }
    // Type S: smaller than the suffix after it.
    std::vector<std::uint8_t> typeS(n, 0);
    typeS[n - 1] = 1;
    for (std::size_t i = n - 1; i-- > 0;) typeS[i] = s[i] < s[i + 1] || (s[i] == s[i + 1] && typeS[i + 1]);
    const auto leftmostS = [&](std::size_t i) { return i > 0 && typeS[i] && !typeS[i - 1]; };
    std::vector<std::uint32_t> count(k, 0), bucket(k);
    for (std::size_t i = 0; i < n; ++i) ++count[s[i]];
    const auto starts = [&] {
      std::uint32_t sum = 0;
      for (std::size_t c = 0; c < k; ++c) bucket[c] = std::exchange(sum, sum + count[c]);
    };
    const auto ends = [&] {
      std::uint32_t sum = 0;
      for (std::size_t c = 0; c < k; ++c) bucket[c] = sum += count[c];
    };
    const auto induce = [&] {
      starts();
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t j = sa[i] - 1;  // kEmpty for none and for 0
        if (j < kEmpty - 1 && !typeS[j]) sa[bucket[s[j]]++] = j;
      }
      ends();
      for (std::size_t i = n; i-- > 0;) {
        const std::uint32_t j = sa[i] - 1;
        if (j < kEmpty - 1 && typeS[j]) sa[--bucket[s[j]]] = j;
      }
    };

    // The leftmost-S substrings, sorted.
    std::fill_n(sa, n, kEmpty);
    ends();
    for (std::size_t i = 1; i < n; ++i)
      if (leftmostS(i)) sa[--bucket[s[i]]] = static_cast<std::uint32_t>(i);
    induce();
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (leftmostS(sa[i])) sa[m++] = sa[i];

    // Their names, equal for equal substrings, in the order of the text.
    std::fill(sa + m, sa + n, kEmpty);
    std::uint32_t names = 0;
    std::size_t previous = kEmpty;
    for (std::size_t i = 0; i < m; ++i) {
      const std::size_t at = sa[i];
      bool differs = previous == kEmpty;
      for (std::size_t d = 0; !differs; ++d) {
        if (s[at + d] != s[previous + d] || typeS[at + d] != typeS[previous + d])
          differs = true;
        else if (d > 0 && (leftmostS(at + d) || leftmostS(previous + d)))
          break;
      }
      if (differs) {
        ++names;
        previous = at;
      }
      sa[m + at / 2] = names - 1;
    }
    std::size_t j = n;
    for (std::size_t i = n; i-- > m;)
      if (sa[i] != kEmpty) sa[--j] = sa[i];
    std::uint32_t* const named = sa + n - m;

    // The leftmost-S suffixes, sorted by their names' string.
    if (names < m) {
      SortSuffixes(named, sa, m, names);
    } else {
      for (std::size_t i = 0; i < m; ++i) sa[named[i]] = static_cast<std::uint32_t>(i);
    }
    j = 0;
    for (std::size_t i = 1; i < n; ++i)
      if (leftmostS(i)) named[j++] = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < m; ++i) sa[i] = named[sa[i]];

    // Every suffix placed from them.
    std::fill(sa + m, sa + n, kEmpty);
    ends();
    for (std::size_t i = m; i-- > 0;) {
      const std::uint32_t at = std::exchange(sa[i], kEmpty);
      sa[--bucket[s[at]]] = at;
    }
    induce();
  }

  std::string joined_;
  std::vector<std::uint32_t> suffixes_;
  std::vector<std::uint32_t> starts_;  // of each text in the joined one
};

// Fills in each pair's count and tells which pairs write a line. A line is
// written for a pair some statement holds, unless the table so far holds its
// line somewhere: as the table's lines hold no line end, that is when an
// earlier line of a held pair holds it (a line left out was itself held by
// an earlier written one, which then holds this one too).
std::vector<bool> WrittenPairs(std::vector<Pair>& pairs, const TextList& statements, char separator) {
  std::vector<bool> written(pairs.size(), false);
  if (pairs.empty()) return written;

  // Counts: each different text sought is looked up once; a statement
  // that holds it twice is counted once, as it is marked with the last pair
  // that counted it.
  {
    const SuffixIndex index(std::vector<std::string_view>(statements.begin(), statements.end()));
    std::unordered_map<std::string_view, long> counts;
    std::vector<std::size_t> countedFor(statements.size(), pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      DrainNowAndThen(p);
      const auto [it, added] = counts.try_emplace(pairs[p].sought, 0);
      if (added) {
        const auto [first, last] = index.Run(pairs[p].sought);
        for (std::size_t place = first; place < last; ++place)
          if (std::exchange(countedFor[index.TextAt(place)], p) != p) ++it->second;
      }
      pairs[p].count = it->second;
    }
  }

  // Lines: each different line of a held pair once, with the first pair
  // that has it.
  std::vector<Text> lines;
  lines.reserve(pairs.size());       // the map below holds views of them
  std::vector<std::size_t> firstOf;  // of each line
  {
    std::unordered_map<std::string_view, std::size_t> known;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      if (pairs[p].count < 1) continue;
      DrainNowAndThen(p);
      Text line = pairs[p].Line(separator);
      if (known.contains(line)) continue;
      lines.push_back(std::move(line));
      known.emplace(lines.back(), firstOf.size());
      firstOf.push_back(p);
    }
  }
  if (lines.empty()) return written;
  const SuffixIndex index(std::vector<std::string_view>(lines.begin(), lines.end()));
  for (std::size_t l = 0; l < lines.size(); ++l) {
    DrainNowAndThen(l);
    const auto [first, last] = index.Run(lines[l]);
    bool held = false;
    for (std::size_t place = first; place < last && !held; ++place) held = firstOf[index.TextAt(place)] < firstOf[l];
    written[firstOf[l]] = !held;
  }
  return written;
}

}  // namespace

TextList NLGStatementLines(const Text& memory) {
  TextList lines;
  std::size_t start = 0;
  while (start < memory.size()) {
    const std::size_t stop = memory.find_first_of("\r\n", start);
    const std::size_t end = stop == Text::npos ? memory.size() : stop;
    if (end > start) lines.push_back(memory.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void ProcessNLGWeightsCore(int type) {
  if (type < 1 || type > 3) return;

  if (type == 1) {
    // Each build reads the memory afresh: keeping the last build's list
    // would hold every statement twice and double every count.
    g_nlgStatements = NLGStatementLines(g_memory);
  }

  // A copy, so host code run by the drains cannot pull the list away mid-build.
  const TextList statements = g_nlgStatements;
  const std::size_t n = statements.size();

  // Every neighbouring pair of every statement, in statement order.
  std::vector<Pair> pairs;
  std::vector<std::size_t> firstPair(n + 1, 0);
  TextList groups;
  for (std::size_t i = 0; i < n; ++i) {
    firstPair[i] = pairs.size();
    Text statement = statements[i];
    for (const char mark : {'.', '?', '!'}) {
      if (type == 3) {
        std::erase(statement, mark);
      } else {
        std::replace(statement.begin(), statement.end(), mark, ' ');
      }
    }
    if (type == 3) {
      SplitNLGLastWords(statement, groups);
    } else {
      SplitNLGChunks(statement, groups);
    }
    for (std::size_t j = 0; j + 1 < groups.size() && !groups[j + 1].empty(); ++j)
      pairs.push_back({groups[j] + " " + groups[j + 1], groups[j].size()});
  }
  firstPair[n] = pairs.size();

  // While the counts are found the host shows what it would show at the
  // first pair: the statements left from the first statement that has one.
  if (!pairs.empty()) {
    const std::size_t first = std::upper_bound(firstPair.begin(), firstPair.end(), 0) - firstPair.begin() - 1;
    g_nlgLabel = std::to_string(n - first);
  }
  const std::vector<bool> written = WrittenPairs(pairs, statements, type == 1 ? '^' : ' ');

  Text table;
  for (std::size_t i = 0; i < n; ++i) {
    g_nlgLabel = std::to_string(n - i);
    for (std::size_t p = firstPair[i]; p < firstPair[i + 1]; ++p) {
      if (written[p]) table += pairs[p].Line(type == 1 ? '^' : ' ') + std::to_string(pairs[p].count) + "\r\n";
      DrainMessageQueue();
    }
  }

  switch (type) {
    case 1: g_nlgOutput1 = table; break;
    case 2: g_nlgOutput2 = table; break;
    default: g_nlgOutput3 = table; break;
  }
}

}  // namespace zuq
