#include "language/relations.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "base/cp1252.h"
#include "core/helpers.h"

namespace zuq {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The place of the first "\r\n<sentence>\r\n" that starts at or after
// `from`, or npos. The search runs on the sentence itself and checks the line
// ends around each copy: a memory text has line ends every few dozen bytes,
// and a search led by them would stop at each.
std::size_t FindSentenceLine(std::string_view text, std::string_view sentence, std::size_t from) {
  for (std::size_t at = FindExact(text, sentence, from + kLineEnd.size()); at != std::string_view::npos;
       at = FindExact(text, sentence, at + 1)) {
    if (text.substr(at - kLineEnd.size(), kLineEnd.size()) == kLineEnd &&
        text.substr(at + sentence.size(), kLineEnd.size()) == kLineEnd)
      return at - kLineEnd.size();
  }
  return std::string_view::npos;
}

// The places of the copies of "\r\n<sentence>\r\n" that learning takes out,
// left to right, each as a left-to-right search finds it after the one
// before (copies never overlap).
std::vector<std::size_t> FindCopies(std::string_view text, std::string_view sentence) {
  std::vector<std::size_t> copies;
  const std::size_t copy = sentence.size() + 2 * kLineEnd.size();
  for (std::size_t at = FindSentenceLine(text, sentence, 0); at != std::string_view::npos;
       at = FindSentenceLine(text, sentence, at + copy))
    copies.push_back(at);
  return copies;
}

// Calls keep(from, count) for each piece of a text of `size` characters
// around the `copies` (each `copy` characters long), left to right.
template <typename Keep>
void ForEachPieceAround(std::size_t size, const std::vector<std::size_t>& copies, std::size_t copy, Keep keep) {
  std::size_t from = 0;
  for (const std::size_t at : copies) {
    keep(from, at - from);
    from = at + copy;
  }
  keep(from, size - from);
}

// The line end at or after `from`, or npos.
std::size_t NextLineEnd(std::string_view text, std::size_t from) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin + std::min(from, text.size());; ++at) {
    at = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
    if (!at || at + 1 == end) return std::string_view::npos;
    if (at[1] == '\n') return static_cast<std::size_t>(at - begin);
  }
}

// The lines of the memory text a learnt sentence can be a copy of: every
// piece with a line end on both sides, counted by a hash of its text. A
// sentence whose hash has no count is not in the text, and learning it
// skips the search through the whole text; a count only says that it may
// be (hashes can meet), and the search decides. Learning keeps the counts
// current through its own changes; any other change of the text gives the
// text a version the counts were not made for, and they are counted afresh
// from the text at the next learning.
class MemoryLines {
 public:
  // 32 bits are plenty for a filter (a false count only costs a search) and
  // keep the table small.
  static std::uint32_t Hash(std::string_view line) {
    const std::uint64_t full = std::hash<std::string_view>{}(line);
    const auto hash = static_cast<std::uint32_t>(full ^ (full >> 32));
    return hash ? hash : 1;  // 0 marks a free slot
  }

  bool Current(std::uint64_t version) const { return version_ == version; }
  void Forget() { version_ = 0; }
  void MadeFor(std::uint64_t version) { version_ = version; }

  bool MayHold(std::string_view sentence) const { return CountOf(Hash(sentence)) > 0; }

  std::uint32_t CountOf(std::uint32_t key) const {
    if (keys_.empty()) return 0;
    for (std::size_t slot = key & mask_;; slot = (slot + 1) & mask_) {
      if (keys_[slot] == 0) return 0;
      if (keys_[slot] == key) return counts_[slot];
    }
  }

  bool SameCounts(const MemoryLines& other) const {
    std::size_t live = 0, otherLive = 0;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (counts_[i] == 0) continue;
      ++live;
      if (other.CountOf(keys_[i]) != counts_[i]) return false;
    }
    for (const std::uint32_t count : other.counts_) otherLive += count > 0;
    return live == otherLive;
  }

  // Counts the lines of `text` afresh, in a table grown to its size.
  void CountAll(std::string_view text) {
    keys_ = {};
    counts_ = {};
    mask_ = 0;
    used_ = 0;
    Count(text, false, false, 1);
  }

  // How many lines of `text` (with a line end on both sides) have the hash
  // of `sentence`.
  static std::uint32_t LinesLike(std::string_view text, std::string_view sentence) {
    const std::uint32_t key = Hash(sentence);
    std::uint32_t found = 0;
    for (std::size_t from = NextLineEnd(text, 0); from != std::string_view::npos;) {
      from += kLineEnd.size();
      const std::size_t end = NextLineEnd(text, from);
      if (end == std::string_view::npos) break;
      found += end - from > 3 && Hash(text.substr(from, end - from)) == key;
      from = end;
    }
    return found;
  }

  std::uint32_t CountOf(std::string_view sentence) const { return CountOf(Hash(sentence)); }

  // Adds `delta` to the count of each line in `region`, a piece of the text
  // that starts after a line end (`endBefore`) or at the text's start, and
  // ends at a line end (`endAfter`) or at the text's end.
  void Count(std::string_view region, bool endBefore, bool endAfter, int delta) {
    std::size_t from = 0;
    bool before = endBefore;
    for (;;) {
      const std::size_t end = NextLineEnd(region, from);
      const bool after = end != std::string_view::npos || endAfter;
      const std::size_t stop = end == std::string_view::npos ? region.size() : end;
      // A sentence of 3 characters or fewer is never learnt, so never sought.
      if (before && after && stop - from > 3) Add(Hash(region.substr(from, stop - from)), delta);
      if (end == std::string_view::npos) return;
      from = end + kLineEnd.size();
      before = true;
    }
  }

 private:
  void Add(std::uint32_t key, int delta) {
    if ((used_ + 1) * 4 > keys_.size() * 3) Grow();
    for (std::size_t slot = key & mask_;; slot = (slot + 1) & mask_) {
      if (keys_[slot] == key) {
        counts_[slot] += static_cast<std::uint32_t>(delta);
        return;
      }
      if (keys_[slot] == 0) {
        // A line taken out is always one counted before.
        if (delta < 0) return;
        keys_[slot] = key;
        counts_[slot] = static_cast<std::uint32_t>(delta);
        ++used_;
        return;
      }
    }
  }

  // More slots, at most half of them used (the lines no longer in the text
  // are left behind).
  void Grow() {
    std::vector<std::uint32_t> keys = std::move(keys_);
    std::vector<std::uint32_t> counts = std::move(counts_);
    std::size_t live = 0;
    for (const std::uint32_t count : counts) live += count > 0;
    std::size_t size = 1024;
    while (size < (live + 1) * 2) size *= 2;
    keys_.assign(size, 0);
    counts_.assign(size, 0);
    mask_ = size - 1;
    used_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (counts[i] > 0) Add(keys[i], static_cast<int>(counts[i]));
  }

  std::vector<std::uint32_t> keys_;
  std::vector<std::uint32_t> counts_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
  std::uint64_t version_ = 0;  // of g_memory the counts were made for
};

MemoryLines& TheMemoryLines() {
  static MemoryLines lines;
  return lines;
}

// Where the lines change when text[a, b) is replaced: from the start of the
// line a falls in (after the last line end wholly before a) to the end of the
// line b falls in (the first line end at or after b). The line ends outside
// stay as they are.
struct Around {
  std::size_t from = 0;
  std::size_t to = 0;
  bool endBefore = false;
  bool endAfter = false;
};
Around AroundChange(std::string_view text, std::size_t a, std::size_t b) {
  Around around;
  if (a >= kLineEnd.size()) {
    const std::size_t before = text.rfind(kLineEnd, a - kLineEnd.size());
    if (before != std::string_view::npos) {
      around.from = before + kLineEnd.size();
      around.endBefore = true;
    }
  }
  const std::size_t after = NextLineEnd(text, b);
  around.endAfter = after != std::string_view::npos;
  around.to = around.endAfter ? after : text.size();
  return around;
}

// The counts follow the copies' removal from `old`: the lines around each
// run of copies close enough to share a line change into the one line they
// join into.
void CountRemoval(MemoryLines& lines, std::string_view old, const std::vector<std::size_t>& copies, std::size_t copy) {
  Text joined;
  for (std::size_t first = 0; first < copies.size();) {
    Around around = AroundChange(old, copies[first], copies[first] + copy);
    std::size_t last = first;
    while (last + 1 < copies.size()) {
      const Around next = AroundChange(old, copies[last + 1], copies[last + 1] + copy);
      if (next.from >= around.to + kLineEnd.size()) break;
      around.to = next.to;
      around.endAfter = next.endAfter;
      ++last;
    }
    joined.clear();
    std::size_t from = around.from;
    for (std::size_t k = first; k <= last; ++k) {
      joined.append(old.substr(from, copies[k] - from));
      from = copies[k] + copy;
    }
    joined.append(old.substr(from, around.to - from));
    lines.Count(old.substr(around.from, around.to - around.from), around.endBefore, around.endAfter, -1);
    lines.Count(joined, around.endBefore, around.endAfter, 1);
    first = last + 1;
  }
}

// The counts follow the sentence and its blank line put in front of or after
// `rest` (the text without its copies), giving `memory`.
void CountAddition(MemoryLines& lines, std::string_view memory, std::size_t added, bool front) {
  const std::string_view rest = front ? memory.substr(added) : memory.substr(0, memory.size() - added);
  const std::size_t at = front ? 0 : rest.size();
  const Around around = AroundChange(rest, at, at);
  lines.Count(rest.substr(around.from, around.to - around.from), around.endBefore, around.endAfter, -1);
  lines.Count(memory.substr(around.from, around.to - around.from + added), around.endBefore, around.endAfter, 1);
}

// The new memory text built into `out`: the sentence with its blank line in
// front (`front`) or at the end, and the old text without its copies, which
// it returns. The search for them (unless there are none: not `search`) runs
// just ahead of the copying, so that the text is read from the cache.
std::vector<std::size_t> BuildLearntMemory(const Text& old, std::string_view sentence, bool front, bool search,
                                           Text& out) {
  std::vector<std::size_t> copies;
  out.reserve(old.size() + sentence.size() + kMemorySeparator.size());
  if (front) out.append(sentence).append(kMemorySeparator);
  const std::size_t copy = sentence.size() + 2 * kLineEnd.size();
  std::size_t from = 0;
  for (std::size_t at = search ? FindSentenceLine(old, sentence, 0) : Text::npos; at != std::string_view::npos;
       at = FindSentenceLine(old, sentence, at + copy)) {
    out.append(old, from, at - from);
    copies.push_back(at);
    from = at + copy;
  }
  out.append(old, from);
  if (!front) out.append(sentence).append(kMemorySeparator);
  return copies;
}

// The same change made in place: the text after each copy moves up over it,
// and nothing before the first copy is touched.
void LearnInPlace(Text& memory, std::string_view sentence, bool front, const std::vector<std::size_t>& copies) {
  if (!copies.empty()) {
    std::size_t write = 0;
    char* const data = memory.data();
    ForEachPieceAround(memory.size(), copies, sentence.size() + 2 * kLineEnd.size(),
                       [&](std::size_t from, std::size_t count) {
                         if (write != from) std::memmove(data + write, data + from, count);
                         write += count;
                       });
    memory.resize(write);
  }
  if (front) {
    memory.insert(0, Text(sentence) + Text(kMemorySeparator));
  } else {
    memory.append(sentence).append(kMemorySeparator);
  }
}

}  // namespace

Text CleanRelationWord(Text text) {
  if (MatchesPattern(LowerCopy(text), "[!a-z]*[!a-z]")) text = text.substr(1, text.size() - 2);
  text = LowerCopy(text);
  if (MatchesPattern(text, "* *")) text = "'" + text + "'";
  return text;
}

void AddRelationTo(Text& matchWords, Text word, Text related) {
  word = CleanRelationWord(std::move(word));
  related = CleanRelationWord(std::move(related));

  const Text key = "%" + word + "{";
  const std::size_t start = matchWords.find(key);
  if (start == Text::npos) {
    matchWords += key;
    matchWords += '|';
    matchWords += related;
    matchWords += '|';
    matchWords += kLineEnd;
    return;
  }
  const std::size_t end = matchWords.find(kLineEnd, start);
  if (end == Text::npos) return;  // an unfinished last line is left alone
  const Text line = matchWords.substr(start, end - start);
  // The related word goes into the pattern as it stands, so "?" and "*" in it
  // keep their pattern meaning.
  if (MatchesPattern(line, "*|" + related + "|*")) return;
  matchWords = ReplaceAll(matchWords, line, line + related + "|");
}

void AddRelation(Text word, Text related) {
  g_matchWords.Edit([&](Text& matchWords) { AddRelationTo(matchWords, std::move(word), std::move(related)); });
}

void AddSentenceToMemoryCore(Text sentence) {
  const bool front = g_memoryType == "Long";
  const bool back = g_memoryType == "Short";
  if ((!front && !back) || sentence.size() <= 3) return;
  // A line of blanks and marks alone ("....", "--") holds nothing to answer
  // with later.
  if (std::none_of(sentence.begin(), sentence.end(),
                   [](char c) { return vexa::Cp1252IsAlpha(c) || (c >= '0' && c <= '9'); }))
    return;

  // The search finds the sentence from the next turn on, not only once the
  // memory is loaded again.
  g_memoryStatements.Learn(sentence, front);

  MemoryLines& lines = TheMemoryLines();
  if (!lines.Current(MemoryTextVersion())) {
    lines.Forget();
    lines.CountAll(g_memory.str());
    lines.MadeFor(MemoryTextVersion());
  }
  // A sentence holding a line end spans lines: only the search can tell.
  const bool spans = sentence.find(kLineEnd) != Text::npos;
  const std::size_t added = sentence.size() + kMemorySeparator.size();
  if (front && !spans && !lines.MayHold(sentence)) {
    // Nothing to take out: the sentence goes in front, and the memory's
    // first line gains a line end before it.
    bool lineEndFollows = false;
    const Text first(MemoryFirstLine(lineEndFollows));
    lines.Forget();
    AddToMemoryFront(sentence + Text(kMemorySeparator));
    lines.Count(first, true, lineEndFollows, 1);
    lines.MadeFor(MemoryTextVersion());
    return;
  }
  if (front && !spans) {
    // Learnt again: when every line like it stands in what waits in front
    // (learnt since the text was last read), the change stays there. That
    // part starts the memory and ends with a blank line, so a search in it
    // finds the copies a search of the whole memory would.
    const std::string_view held = MemoryHeldFront();
    if (lines.CountOf(sentence) == MemoryLines::LinesLike(held, sentence)) {
      const std::vector<std::size_t> copies = FindCopies(held, sentence);
      Text rest;
      rest.reserve(held.size());
      ForEachPieceAround(held.size(), copies, sentence.size() + 2 * kLineEnd.size(),
                         [&](std::size_t from, std::size_t count) { rest.append(held.substr(from, count)); });
      const std::size_t firstEnd = rest.find(kLineEnd);
      if (!copies.empty() && firstEnd != Text::npos) {
        lines.Forget();
        CountRemoval(lines, held, copies, sentence.size() + 2 * kLineEnd.size());
        lines.Count(std::string_view(rest).substr(0, firstEnd), true, true, 1);
        ReplaceMemoryHeldFront(sentence + Text(kMemorySeparator) + rest);
        lines.MadeFor(MemoryTextVersion());
        return;
      }
    }
  }

  const bool search = spans || lines.MayHold(sentence);
  const std::size_t copy = sentence.size() + 2 * kLineEnd.size();
  // Counted afresh should the change fail half way.
  lines.Forget();
  // In a turn the memory text changes right after the turn's join: its old
  // text becomes the joined text, and the new one is built once.
  if (!RebuildMemoryForJoin([&](const Text& old, Text& out) {
        CountRemoval(lines, old, BuildLearntMemory(old, sentence, front, search, out), copy);
      })) {
    const Text& memory = g_memory;
    std::vector<std::size_t> copies;
    if (search) copies = FindCopies(memory, sentence);
    CountRemoval(lines, memory, copies, copy);
    g_memory.Edit([&](Text& text) { LearnInPlace(text, sentence, front, copies); });
  }
  CountAddition(lines, g_memory.str(), added, front);
  lines.MadeFor(MemoryTextVersion());
}

bool MemoryLinesMatchText() {
  MemoryLines& lines = TheMemoryLines();
  if (!lines.Current(g_memory.Version())) return true;
  MemoryLines fresh;
  fresh.CountAll(g_memory.str());
  return lines.SameCounts(fresh);
}

}  // namespace zuq
