#include "language/dt3.h"

#include <string.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/hooks.h"
#include "core/checks.h"
#include "core/helpers.h"
#include "core/tokenizers.h"
#include "language/grammar.h"
#include "language/relations.h"

namespace zuq {
namespace {

constexpr std::string_view kSeparator = "\r\n\r\n";
constexpr int kDt3WordSlots = 1001;
constexpr char kCaption[] = "ZUQAi";

// One step of a walk: the sentence before the one at `cursor`, found between
// CR LF CR LF separators. The sentence's first character becomes the cursor.
// Returns false (cursor untouched) when the walk is done.
bool StepBack(const Text& text, int& cursor, std::size_t& start, std::size_t& end) {
  if (cursor <= 1) return false;
  const std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(cursor), text.size());
  if (limit < kSeparator.size()) return false;
  const std::size_t sep = text.rfind(kSeparator, limit - kSeparator.size());
  if (sep == Text::npos) return false;
  std::size_t e = sep;
  while (e > 0 && static_cast<unsigned char>(text[e - 1]) < 32) --e;
  std::size_t s = 0;
  if (e >= kSeparator.size()) {
    const std::size_t before = text.rfind(kSeparator, e - kSeparator.size());
    if (before != Text::npos) s = before + kSeparator.size();
  }
  if (s >= e) return false;
  start = s;
  end = e;
  cursor = static_cast<int>(s) + 1;
  return true;
}

Text WalkStep(int& cursor) {
  std::size_t start = 0, end = 0;
  if (!StepBack(g_dt3ParseText, cursor, start, end)) return Text();
  return g_dt3ParseText.substr(start, end - start);
}

bool IsDt3Trivial(const Text& word) {
  for (const Text& pattern : g_dt3Trivials) {
    if (pattern.empty()) break;
    if (MatchesPattern(word, pattern)) return true;
  }
  return false;
}

// The sentences of a complete counting walk, indexed so that "how many
// sentences hold both words" is a lookup and a merge instead of a walk over
// the whole text for every pair. The text does not change while a parse
// runs, so a word's sentences are found once per parse: through an index of
// every three-character group of the sentences, whose rarest group in the
// word gives the few places worth comparing.
class SentenceIndex {
 public:
  explicit SentenceIndex(Text text) : text_(std::move(text)) {
    int cursor = static_cast<int>(text_.size());
    std::size_t start = 0, end = 0;
    while (StepBack(text_, cursor, start, end)) {
      starts_.push_back(start);
      ends_.push_back(end);
    }
    std::reverse(starts_.begin(), starts_.end());
    std::reverse(ends_.begin(), ends_.end());
    for (std::size_t k = 0; k < starts_.size(); ++k) {
      for (std::size_t p = starts_[k]; p + kGram <= ends_[k]; ++p) {
        grams_.push_back(static_cast<std::uint64_t>(GramAt(text_.data() + p)) << 32 | p);
      }
    }
    std::sort(grams_.begin(), grams_.end());
  }

  // Sentences holding both words as case-sensitive substrings.
  long CountBoth(const Text& a, const Text& b) {
    const std::vector<std::uint32_t>& sa = SentencesWith(a);
    if (a == b) return static_cast<long>(sa.size());
    const std::vector<std::uint32_t>& sb = SentencesWith(b);
    const auto& small = sa.size() <= sb.size() ? sa : sb;
    const auto& large = sa.size() <= sb.size() ? sb : sa;
    long count = 0;
    if (small.size() * 16 < large.size()) {
      for (const std::uint32_t k : small) count += std::binary_search(large.begin(), large.end(), k);
    } else {
      for (std::size_t i = 0, j = 0; i < small.size() && j < large.size();) {
        if (small[i] < large[j]) {
          ++i;
        } else if (large[j] < small[i]) {
          ++j;
        } else {
          ++count, ++i, ++j;
        }
      }
    }
    return count;
  }

  // Whether a word matches a trivial pattern; the list stays put during a parse.
  bool Trivial(const Text& word) {
    auto [it, inserted] = trivial_.try_emplace(word, false);
    if (inserted) it->second = IsDt3Trivial(word);
    return it->second;
  }

 private:
  static constexpr std::size_t kGram = 3;

  static std::uint32_t GramAt(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<unsigned char>(p[2]);
  }

  // The sentence that holds text_[at, at + length), or -1.
  long SentenceHolding(std::size_t at, std::size_t length) const {
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
    if (next == starts_.begin()) return -1;
    const std::size_t k = static_cast<std::size_t>(next - starts_.begin()) - 1;
    return at + length <= ends_[k] ? static_cast<long>(k) : -1;
  }

  const std::vector<std::uint32_t>& SentencesWith(const Text& word) {
    auto [it, inserted] = hits_.try_emplace(word);
    if (!inserted) return it->second;
    std::vector<std::uint32_t>& out = it->second;
    if (word.empty()) {
      for (std::uint32_t k = 0; k < starts_.size(); ++k) out.push_back(k);
    } else if (word.size() < kGram) {
      ScanFor(word, out);
    } else {
      // The word's rarest group narrows the places to compare.
      std::size_t bestOffset = 0;
      auto best = std::equal_range(grams_.begin(), grams_.end(), GramAt(word.data()), GramLess{});
      for (std::size_t o = 1; o + kGram <= word.size(); ++o) {
        const auto range = std::equal_range(grams_.begin(), grams_.end(), GramAt(word.data() + o), GramLess{});
        if (range.second - range.first < best.second - best.first) {
          best = range;
          bestOffset = o;
        }
      }
      for (auto g = best.first; g != best.second; ++g) {
        const std::size_t at = static_cast<std::uint32_t>(*g);
        if (at < bestOffset) continue;
        const std::size_t begin = at - bestOffset;
        if (text_.compare(begin, word.size(), word) != 0) continue;
        const long k = SentenceHolding(begin, word.size());
        if (k >= 0 && (out.empty() || out.back() != static_cast<std::uint32_t>(k))) {
          out.push_back(static_cast<std::uint32_t>(k));
        }
      }
    }
    return out;
  }

  // Orders the packed (group, position) entries by group alone.
  struct GramLess {
    bool operator()(std::uint64_t entry, std::uint32_t gram) const { return (entry >> 32) < gram; }
    bool operator()(std::uint32_t gram, std::uint64_t entry) const { return gram < (entry >> 32); }
  };

  // Short words: one pass over the text.
  void ScanFor(const Text& word, std::vector<std::uint32_t>& out) const {
    std::size_t pos = 0;
    while (pos + word.size() <= text_.size()) {
      const void* hit = memmem(text_.data() + pos, text_.size() - pos, word.data(), word.size());
      if (!hit) break;
      const std::size_t at = static_cast<const char*>(hit) - text_.data();
      const long k = SentenceHolding(at, word.size());
      if (k >= 0) {
        out.push_back(static_cast<std::uint32_t>(k));
        pos = ends_[static_cast<std::size_t>(k)];
      } else {
        pos = at + 1;
      }
    }
  }

  Text text_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> ends_;
  std::vector<std::uint64_t> grams_;  // group << 32 | position, sorted
  std::unordered_map<Text, std::vector<std::uint32_t>> hits_;
  std::unordered_map<Text, bool> trivial_;
};

// The index of the parse that is running, if any.
SentenceIndex* g_runIndex = nullptr;

// The result text of a running parse, held as its lines. Recording a pair
// appends a related word to a line that may stand anywhere in the text, and
// rewriting the whole text for every pair made a parse grow with the square
// of its result; the lines are joined into g_dt3ParseResult when the parse
// ends or someone asks for the text (CurrentDT3ParseResult).
//
// The lines stand for the text exactly while every search the text
// procedure makes for "%" word "{" can only find the word's own line. Such a
// text can start only at a "%" and, for a word without "|", never runs over
// a "|" of the text: so only the lines of words with a "%" or "{" in them and
// related words with a "{" in them could hold it elsewhere, and those few
// are kept aside and asked (risky_). A pair with a word with "|", CR or LF,
// or whose search could find something else, is recorded in the text, which
// the lines then take over again if it still has their shape; a result text
// of another shape is worked on as text.
class ResultLines {
 public:
  // Takes over the text when it has that shape.
  bool Adopt(const Text& text) {
    lines_.clear();
    lineOf_.clear();
    risky_.clear();
    trailer_ = false;
    stale_ = false;
    if (text.empty()) return true;
    if (text.size() < 4 || text.compare(text.size() - 4, 4, "\r\n\r\n") != 0) return false;
    std::size_t start = 0;
    const std::size_t end = text.size() - 2;
    while (start < end) {
      const std::size_t stop = text.find("\r\n", start);
      const std::string_view line = std::string_view(text).substr(start, stop - start);
      if (line.empty() || line[0] != '%' || line.find_first_of("\r\n") != std::string_view::npos) return false;
      const std::size_t brace = line.find('{');
      if (brace == std::string_view::npos || line.find('{', brace + 1) != std::string_view::npos) return false;
      const Text word(line.substr(1, brace - 1));
      if (word.find('|') != Text::npos || !lineOf_.try_emplace(word, lines_.size()).second) return false;
      if (word.find('%') != Text::npos) risky_.push_back("%" + word + "{");
      lines_.emplace_back(line);
      start = stop + 2;
    }
    for (const auto& [word, line] : lineOf_)
      if (!Safe(word, {})) return false;
    trailer_ = true;
    return true;
  }

  // DT3ParseFinish for words already split and cleaned; false (and nothing
  // changed) when the words would break the shape.
  bool Finish(const Text& first, const Text& second) {
    for (const Text* w : {&first, &second})
      if (w->find_first_of("|\r\n") != Text::npos) return false;
    // What the first relation may add before the second one searches.
    extra_.clear();
    if (!lineOf_.count(first) && first.find_first_of("%{") != Text::npos) extra_.push_back("%" + first + "{");
    if (second.find('{') != Text::npos) extra_.push_back(second);
    if (!Safe(first, {}) || !Safe(second, extra_)) return false;
    stale_ = true;
    trailer_ = false;  // the text's last two characters go first
    Add(first, second);
    Add(second, first);
    trailer_ = true;
    return true;
  }

  bool Stale() const { return stale_; }

  // Writes the text the lines stand for.
  void Store(Text& text) {
    std::size_t size = trailer_ ? 2 : 0;
    for (const Text& line : lines_) size += line.size() + 2;
    text.clear();
    text.reserve(size);
    for (const Text& line : lines_) text.append(line).append("\r\n");
    if (trailer_) text += "\r\n";
    stale_ = false;
  }

 private:
  // Whether "%" word "{" can be found only at the word's own line.
  bool Safe(const Text& word, const std::vector<Text>& extra) const {
    const Text sought = "%" + word + "{";
    auto elsewhere = [&](const Text& r) { return r != sought && r.find(sought) != Text::npos; };
    return std::none_of(risky_.begin(), risky_.end(), elsewhere) && std::none_of(extra.begin(), extra.end(), elsewhere);
  }

  void Add(const Text& word, const Text& related) {
    auto [it, added] = lineOf_.try_emplace(word, lines_.size());
    if (added) {
      lines_.push_back("%" + word + "{|" + related + "|");
      if (word.find_first_of("%{") != Text::npos) risky_.push_back("%" + word + "{");
      if (related.find('{') != Text::npos) risky_.push_back(related);
      return;
    }
    Text& line = lines_[it->second];
    // The related word is a pattern, as the text procedure tries it; without
    // pattern characters that is a plain search.
    const bool plain = related.find_first_of("*?#[") == Text::npos;
    if (plain ? line.find("|" + related + "|") != Text::npos : MatchesPattern(line, "*|" + related + "|*")) return;
    line += related;
    line += '|';
    if (related.find('{') != Text::npos) risky_.push_back(related);
  }

  std::vector<Text> lines_;
  std::unordered_map<Text, std::size_t> lineOf_;  // word -> its line
  std::vector<Text> risky_;  // "%" word "{" of words with "%" or "{", related words with "{"
  std::vector<Text> extra_;  // scratch
  bool trailer_ = false;                           // the empty line after the last
  bool stale_ = false;                             // g_dt3ParseResult lags behind the lines
};

// The lines of the parse that is running, if it keeps them.
ResultLines* g_runResult = nullptr;

// Joins the lines into g_dt3ParseResult and works on the text from now on.
void LeaveResultLines() {
  if (!g_runResult) return;
  if (g_runResult->Stale()) g_runResult->Store(g_dt3ParseResult);
  g_runResult = nullptr;
}


// Which pairs g_dt3PairLines already holds. A pair is known when
// "A-B-" occurs anywhere in the lines, so besides "A-B-" itself every
// "<suffix of A>-B-" counts: each recorded line enters all of them. The set
// follows the text by its length and is rebuilt when the text changed
// behind its back.
class KnownPairs {
 public:
  bool Contains(const Text& a, const Text& b) {
    if (HasLineBreak(a) || HasLineBreak(b)) {
      // Such a word could match across two lines; ask the text itself.
      return g_dt3PairLines.find(a + "-" + b + "-") != Text::npos ||
             g_dt3PairLines.find(b + "-" + a + "-") != Text::npos;
    }
    Sync();
    return Has(a, b) || Has(b, a);
  }

  void Record(const Text& line) {
    Sync();
    g_dt3PairLines += line;
    Enter(line);
    synced_ = g_dt3PairLines.size();
  }

 private:
  static bool HasLineBreak(const Text& t) { return t.find_first_of("\r\n") != Text::npos; }

  bool Has(const Text& a, const Text& b) {
    key_.assign(a).append(1, '-').append(b).append(1, '-');
    return keys_.count(key_) > 0;
  }

  void Sync() {
    if (synced_ == g_dt3PairLines.size()) return;
    keys_.clear();
    std::size_t start = 0;
    while (start < g_dt3PairLines.size()) {
      std::size_t stop = g_dt3PairLines.find("\r\n", start);
      if (stop == Text::npos) stop = g_dt3PairLines.size();
      Enter(std::string_view(g_dt3PairLines).substr(start, stop - start));
      start = stop + 2;
    }
    synced_ = g_dt3PairLines.size();
  }

  void Enter(std::string_view line) {
    const std::size_t first = line.find('-');
    if (first == std::string_view::npos) return;
    const std::size_t second = line.find('-', first + 1);
    if (second == std::string_view::npos) return;
    const std::string_view tail = line.substr(first, second - first + 1);  // "-B-"
    for (std::size_t s = 0; s <= first; ++s) {
      Text key(line.substr(s, first - s));
      key.append(tail);
      keys_.insert(std::move(key));
    }
  }

  std::unordered_set<Text> keys_;
  std::size_t synced_ = 0;
  Text key_;  // reused, so a lookup allocates nothing
};

KnownPairs& Known() {
  static KnownPairs known;
  return known;
}


void EraseChars(Text& text, std::string_view chars) {
  std::erase_if(text, [&](char c) { return chars.find(c) != std::string_view::npos; });
}

void ReplaceWhileFound(Text& text, const Text& sought, const Text& replacement) {
  while (text.find(sought) != Text::npos) text = ReplaceNoCase(text, sought, replacement);
}

// Turns the statements before the trailer into sentences separated by
// CR LF CR LF. False when there is nothing to parse.
bool PrepareDT3Text(const Text& memoryText, const Text& trivialText) {
  const std::size_t keyword = memoryText.find(kMemoryTrailerKeyword);
  if (keyword == Text::npos) return false;
  Text text = keyword >= 2 ? memoryText.substr(0, keyword - 2) : Text();
  if (!text.empty()) {
    text = ReplaceNoCase(text, "\r\n\r\n\r\n", "\r\n\r\n");
    text = ReplaceNoCase(text, " \r\n\r\n", "\r\n\r\n");
    // Line breaks at the end go; a first character followed by nothing but
    // line breaks is no statement.
    std::size_t last = text.size();
    while (last >= 2 && (text[last - 1] == '\r' || text[last - 1] == '\n')) --last;
    text = last >= 2 ? text.substr(0, last) + "\r\r" : Text();
  }
  g_dt3ParseText = text;
  if (text.empty()) return false;

  ParseDT3Trivials(trivialText, 1);

  EraseChars(text, "[]0123456789:;,");
  text = ReplaceNoCase(text, "\r\n", " ");
  text = ReplaceNoCase(text, ". ", ".\r\n\r\n");
  text = ReplaceNoCase(text, "! ", "!\r\n\r\n");
  text = ReplaceNoCase(text, "? ", "?\r\n\r\n");
  EraseChars(text, "\"");
  ReplaceWhileFound(text, "  ", " ");
  ReplaceWhileFound(text, "\r\n ", "\r\n");
  text = ReplaceNoCase(text, "\r\n.", "\r\n");
  text = ReplaceNoCase(text, "\r\n\r\n\r\n", "\r\n\r\n");
  text = ReplaceNoCase(text, "--", " ");
  EraseChars(text, "-");
  g_dt3ParseText = text;
  return true;
}

void RecordPair(const Text& a, const Text& b, long count) {
  Known().Record(a + "-" + b + "- " + std::to_string(static_cast<short>(count)) + "\r\n");
  DT3ParseFinish(a + "=" + b);
}

}  // namespace

TextList LinesEndedByCr(const Text& text) {
  TextList lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = text.find('\r', start);
    if (cr == Text::npos) break;
    lines.push_back(text.substr(start, cr - start));
    start = cr + 2;
    if (start > text.size()) break;
  }
  return lines;
}

void ParseDT3Trivials(const Text& text, int level) {
  if (level != 1) return;
  const TextList lines = LinesEndedByCr(text);
  if (lines.empty()) {
    g_dt3Trivials[0].clear();
    return;
  }
  const std::size_t n = std::min<std::size_t>(lines.size(), g_dt3Trivials.size());
  std::copy_n(lines.begin(), n, g_dt3Trivials.begin());
}

Text GetPreviousDT3Sentence2() { return WalkStep(g_dt3Cursor2); }

const Text& CurrentDT3ParseResult() {
  if (g_runResult && g_runResult->Stale()) g_runResult->Store(g_dt3ParseResult);
  return g_dt3ParseResult;
}

void AddParseRelation(const Text& word, const Text& related) {
  LeaveResultLines();
  AddRelationTo(g_dt3ParseResult, word, related);
}

void DT3ParseFinish(const Text& pair) {
  const Text first = GetBetween("", "=", pair);
  const Text second = GetBetween("=", ".", pair);
  if (g_runResult && g_runResult->Finish(CleanRelationWord(first), CleanRelationWord(second))) return;
  ResultLines* const lines = g_runResult;
  LeaveResultLines();
  if (g_dt3ParseResult.size() > 2) g_dt3ParseResult.resize(g_dt3ParseResult.size() - 2);
  AddParseRelation(first, second);
  AddParseRelation(second, first);
  g_dt3ParseResult += "\r\n";
  // Back to the lines when the text still has their shape.
  if (lines && lines->Adopt(g_dt3ParseResult)) g_runResult = lines;
}

void DT3ParsePairs(const Text& sentence, short level) {
  std::unique_ptr<SentenceIndex> ownIndex;
  SentenceIndex* index = g_runIndex;
  if (!index) {
    ownIndex = std::make_unique<SentenceIndex>(g_dt3ParseText);
    index = ownIndex.get();
  }

  Text text = sentence;
  std::erase(text, '.');
  text = LowerCopy(text);
  TextList words(kDt3WordSlots);
  TokenizeSentence3(text, words);
  std::size_t n = 0;
  while (n < words.size() && !words[n].empty()) ++n;

  std::vector<bool> trivial(n);
  for (std::size_t i = 0; i < n; ++i) trivial[i] = index->Trivial(words[i]);

  // The pair (j, i) after (i, j) can record nothing: the pair was known,
  // or (i, j) recorded it and made it known, or it counted no more than the
  // level, and the count of both words is the same either way round; pairs
  // recorded in between can only make it known. So each pair of positions
  // is tried once, in the order the first of the two comes.
  for (std::size_t i = 0; i < n; ++i) {
    if (trivial[i]) continue;
    for (std::size_t j = i + 1; j < n; ++j) {
      if (trivial[j]) continue;
      const Text& a = words[i];
      const Text& b = words[j];
      if (Known().Contains(a, b)) continue;
      const long count = index->CountBoth(a, b);
      g_dt3Cursor = static_cast<int>(g_dt3ParseText.size());
      if (static_cast<short>(count) > level) RecordPair(a, b, count);
    }
  }
}

void DT3ParseRun(const Text& memoryText, const Text& trivialText, short level) {
  if (!PrepareDT3Text(memoryText, trivialText)) return;

  const int length = static_cast<int>(g_dt3ParseText.size());
  g_dt3Cursor2 = g_dt3Cursor = length;
  g_dt3LeftToGo = length;
  DrainMessageQueue();

  SentenceIndex index(g_dt3ParseText);
  SentenceIndex* const outer = g_runIndex;
  g_runIndex = &index;
  ResultLines lines;
  if (lines.Adopt(g_dt3ParseResult)) g_runResult = &lines;
  while (g_dt3Active) {
    Text sentence = GetPreviousDT3Sentence2();
    if (sentence.empty()) break;
    JoinWords2(sentence);
    DT3ParsePairs(sentence, level);
    g_dt3LeftToGo = g_dt3Cursor2;
    DrainMessageQueue();
  }
  LeaveResultLines();
  g_runIndex = outer;
  if (!g_dt3Active) g_dt3LeftToGo = 0;
}

void StartDT3Parse(const Text& memoryText, const Text& trivialText, short level) {
  if (g_dt3Active) {
    vexa::ShowMessageBox("DT3 Parser already active. " + std::to_string(g_dt3LeftToGo) + " left to go.",
                         kCaption, vexa::kMbOk | vexa::kMbIconError);
    return;
  }
  g_dt3Active = true;
  DT3ParseRun(memoryText, trivialText, level);
  g_dt3Active = false;
}

void StopDT3Parse() { g_dt3Active = false; }

int GetDT3LeftToGo() { return g_dt3LeftToGo; }

}  // namespace zuq
