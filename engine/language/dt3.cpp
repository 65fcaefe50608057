#include "language/dt3.h"

#include <string.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/hooks.h"
#include "core/checks.h"
#include "core/helpers.h"
#include "core/tokenizers.h"
#include "language/dt3_index.h"
#include "language/dt3_tables.h"
#include "language/grammar.h"
#include "language/relations.h"

namespace zuq {
namespace {

constexpr std::string_view kSeparator = "\r\n\r\n";
constexpr int kDt3WordSlots = 1001;
constexpr std::size_t kMostLineRoom = std::size_t{1} << 30;  // bytes the plan may set aside for pair lines
constexpr char kCaption[] = "ZUQAi";
using dt3::IdSet;
using dt3::kNone;
using dt3::SentenceIndex;
using dt3::StepBack;
using dt3::WordIds;

Text WalkStep(int& cursor) {
  std::size_t start = 0, end = 0;
  if (!StepBack(g_dt3ParseText, cursor, start, end)) return Text();
  return g_dt3ParseText.substr(start, end - start);
}

// The result text of a running parse, held as its lines. Recording a pair
// appends a related word to a line that may stand anywhere in the text, and
// rewriting the whole text for every pair made a parse grow with the square
// of its result; the lines are joined into g_dt3ParseResult when the parse
// ends or someone asks for the text (CurrentDT3ParseResult).
//
// The lines do what the text procedure does to the text: it looks for the
// first "%" word "{", and when found, puts the related word after every
// copy of the rest of that line, unless the rest holds it already. For a
// word without "|", CR or LF that search text lies inside one line, and
// there inside the line's start up to its first "|" (its head, "%" word
// "{", and what a word appended to a line without a "|" ran on with) or
// inside one of its pieces after a "|": a start only when it is the word's
// own, or the head's word holds a "%" or "{", or the rest of the start holds
// a "{"; a piece only when it holds a "{". Those few starts and pieces are
// kept aside (risky_): while none of another line holds the
// search text, the search can only find the word's own line, and the lines
// are worked on as lines; otherwise the lines holding it are found and
// rewritten as the text procedure would. A word with "|", CR or LF is
// recorded in the text, which the lines then take over again if it still has
// their shape; a result text of another shape is worked on as text.
//
// "|" related "|" stands in a line exactly when the related word (which has
// no "|") is one of the pieces between two neighbouring "|" after the head:
// the pieces are kept in a set, so the test for a related word already there
// does not read the line.
class ResultLines {
 public:
  // Takes over the text when it has that shape: lines of "%" word "{" ...
  // with one "{" each, no CR or LF, words without "|" and each once, and an
  // empty line at the end.
  bool Adopt(const Text& text) {
    adoption_ = ++adoptions_;
    lines_.clear();
    heads_.clear();
    words_ = WordIds();
    traits_.clear();
    lineOf_.clear();
    risky_.clear();
    SearchesChanged();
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
      const std::string_view word = line.substr(1, brace - 1);
      if (word.find('|') != std::string_view::npos || LineOf(word) != kNone) return false;
      NewLine(word, Text(line));
      start = stop + 2;
    }
    trailer_ = true;
    return true;
  }

  // DT3ParseFinish for words already split and cleaned; false (and nothing
  // changed) when a word would break the shape.
  bool Finish(const Text& first, const Text& second) {
    for (const Text* w : {&first, &second})
      if (w->find_first_of("|\r\n") != Text::npos) return false;
    const std::uint32_t a = words_.Intern(first);
    return Finish(first, a, second, words_.Intern(second));
  }

  // The same for words whose ids among the lines' words are at hand (from
  // WordId), kNone for a word that breaks the shape. A word's room is how
  // much its line is expected to take, for a line it starts.
  bool Finish(const Text& first, std::uint32_t a, const Text& second, std::uint32_t b, std::size_t firstRoom = 0,
              std::size_t secondRoom = 0) {
    if (a == kNone || b == kNone) return false;
    stale_ = true;
    trailer_ = false;  // the text's last two characters go first
    Add(a, first, b, second, firstRoom);
    Add(b, second, a, first, secondRoom);
    trailer_ = true;
    return true;
  }

  bool Stale() const { return stale_; }

  // Hints that Finish is to add to the line of the word with id `word`
  // (from WordId): first the line itself, then (once it came) its pieces
  // and its end.
  void PrefetchLine(std::uint32_t word) const {
    if (word < lineOf_.size() && lineOf_[word] != kNone) __builtin_prefetch(&lines_[lineOf_[word]]);
  }
  void PrefetchAdd(std::uint32_t word, std::uint32_t related) const {
    if (word >= lineOf_.size() || lineOf_[word] == kNone) return;
    const Line& line = lines_[lineOf_[word]];
    line.pieces.Prefetch(related);
    __builtin_prefetch(line.text.data() + line.text.size());
  }

  // A word's id among the lines' words, kNone for one with "|", CR or LF.
  // It holds while Adoption() stays the same.
  std::uint32_t WordId(const Text& word) {
    return word.find_first_of("|\r\n") != Text::npos ? kNone : words_.Intern(word);
  }
  // Which taking over of a text the lines stand for, among all lines'.
  std::uint64_t Adoption() const { return adoption_; }

  // Writes the text the lines stand for.
  void Store(Text& text) {
    std::size_t size = trailer_ ? 2 : 0;
    for (const Line& line : lines_) size += line.text.size() + 2;
    text.clear();
    text.reserve(size);
    for (const Line& line : lines_) text.append(line.text).append("\r\n");
    if (trailer_) text += "\r\n";
    stale_ = false;
  }

 private:
  // A line is one cache line: adding a word to it reads its pieces and
  // its end. (Its head has no "|", so its text ends with a "|" exactly when
  // its last "|" after the head ends it.)
  struct alignas(64) Line {
    Text text;
    IdSet pieces;  // the ids of its pieces between two "|"
  };
  // A head or piece of a line that may hold a "%" word "{" other than its own.
  struct RiskyPart {
    Text text;
    std::uint32_t line;
  };

  std::uint32_t LineOf(std::string_view word) const {
    const std::uint32_t id = words_.Find(word);
    return id < lineOf_.size() ? lineOf_[id] : kNone;
  }

  // `room` is how much the line is expected to take: a line grown by a
  // word at a time moved to a new block at every doubling.
  void NewLine(std::string_view word, Text text, std::size_t room = 0) {
    text.reserve(room);
    const auto k = static_cast<std::uint32_t>(lines_.size());
    const std::uint32_t id = words_.Intern(word);
    if (id >= lineOf_.size()) lineOf_.resize(words_.size(), kNone);
    lineOf_[id] = k;
    lines_.push_back({std::move(text), IdSet()});
    heads_.push_back(word.size() + 2);
    Read(k);
  }

  // Reads line k's pieces and risky parts afresh.
  void Read(std::uint32_t k) {
    Line& line = lines_[k];
    line.pieces = IdSet();
    const std::size_t risky = risky_.size();
    if (std::erase_if(risky_, [&](const RiskyPart& part) { return part.line == k; }) > 0) SearchesChanged();
    const std::string_view text = line.text;
    // The head with what stands between it and the first "|" (words
    // appended to a line without one run on from the head).
    const std::size_t head = heads_[k];
    const std::size_t firstBar = std::min(text.find('|', head), text.size());
    if (text.substr(1, head - 2).find_first_of("%{") != std::string_view::npos ||
        text.substr(head, firstBar - head).find('{') != std::string_view::npos)
      risky_.push_back({Text(text.substr(0, firstBar)), k});
    for (std::size_t bar = text.find('|', head); bar != std::string_view::npos;) {
      const std::size_t next = text.find('|', bar + 1);
      const std::size_t stop = next == std::string_view::npos ? text.size() : next;
      const std::string_view piece = text.substr(bar + 1, stop - bar - 1);
      if (piece.find('{') != std::string_view::npos) risky_.push_back({Text(piece), k});
      if (next != std::string_view::npos) line.pieces.Insert(words_.Intern(piece));
      bar = next;
    }
    if (risky_.size() > risky) SearchesChanged();
  }

  // What Add asks of a word's characters, found once for each word: a
  // related word is added to a line for every line of the word, and
  // searching it for each of a set of characters took longer than adding.
  static constexpr std::uint8_t kKnown = 1, kSearchMark = 2, kPatternMark = 4, kBrace = 8;
  std::uint8_t TraitsOf(std::uint32_t id, std::string_view word) {
    if (id >= traits_.size()) traits_.resize(words_.size(), 0);
    std::uint8_t& traits = traits_[id];
    if (!traits) {
      traits = kKnown;
      for (const char c : word) {
        if (c == '%' || c == '{') traits |= kSearchMark;
        if (c == '*' || c == '?' || c == '#' || c == '[') traits |= kPatternMark;
        if (c == '{') traits |= kBrace;
      }
    }
    return traits;
  }

  // The risky parts changed: what MaySearchElsewhere found holds no more.
  void SearchesChanged() {
    searched_.clear();
    heldWords_.clear();
  }

  // Whether "%" word "{" may stand in a risky part at all (false when it
  // surely does not), found once for each word while the parts stay. In a
  // part, "%" word "{" for a word without "%" and "{" runs from the last
  // "%" before a "{" with no "{" between them: so each "{" of a part gives
  // the one word whose search text can end there.
  bool MaySearchElsewhere(std::uint32_t wordId, const Text& word) {
    if (TraitsOf(wordId, word) & kSearchMark) return true;
    if (searched_.empty()) {
      for (const RiskyPart& part : risky_) {
        const std::string_view text = part.text;
        for (std::size_t brace = text.find('{'); brace != std::string_view::npos; brace = text.find('{', brace + 1)) {
          const std::size_t percent = brace == 0 ? std::string_view::npos : text.rfind('%', brace - 1);
          if (percent == std::string_view::npos || text.find('{', percent + 1) != brace) continue;
          heldWords_.emplace_back(text.substr(percent + 1, brace - percent - 1));
        }
      }
      std::sort(heldWords_.begin(), heldWords_.end());
      searched_.assign(words_.size(), kUnsearched);
    }
    if (wordId >= searched_.size()) searched_.resize(words_.size(), kUnsearched);
    if (searched_[wordId] == kUnsearched)
      searched_[wordId] = std::binary_search(heldWords_.begin(), heldWords_.end(), word) ? kHeld : kNotHeld;
    return searched_[wordId] == kHeld;
  }

  // Whether a line other than `own` may hold the search text.
  bool HeldElsewhere(const Text& sought, std::uint32_t own) const {
    return std::any_of(risky_.begin(), risky_.end(),
                       [&](const RiskyPart& part) { return part.line != own && part.text.find(sought) != Text::npos; });
  }

  // `word` and `related` with their ids in words_.
  void Add(std::uint32_t wordId, const Text& word, std::uint32_t relatedId, const Text& related, std::size_t room = 0) {
    const std::uint32_t own = wordId < lineOf_.size() ? lineOf_[wordId] : kNone;
    if (!risky_.empty() && MaySearchElsewhere(wordId, word)) {
      const Text sought = "%" + word + "{";
      if (HeldElsewhere(sought, own)) return AddWhereFound(sought, own, related);
    }
    if (own == kNone) return NewLine(word, "%" + word + "{|" + related + "|", word.size() + 3 + room);
    Line& line = lines_[own];
    const bool closed = line.text.back() == '|';
    // The related word is a pattern, as the text procedure tries it; without
    // pattern characters that is a plain search. On a line that ends with
    // its "|" the word becomes a piece of its own: entered at once.
    const std::uint8_t traits = TraitsOf(relatedId, related);
    if (!(traits & kPatternMark)) {
      if (closed ? !line.pieces.Insert(relatedId) : line.pieces.Contains(relatedId)) return;
    } else if (MatchesPattern(line.text, "*|" + related + "|*")) {
      return;
    } else if (closed) {
      line.pieces.Insert(relatedId);
    }
    line.text += related;
    line.text += '|';
    if (!closed) return Read(own);  // the word ends a piece begun before it
    if (traits & kBrace) {
      risky_.push_back({related, own});
      SearchesChanged();
    }
  }

  // The text procedure itself, on the lines that hold the search text: the
  // first of them (in text order) gives the rest of the line from where it
  // is found, and every copy of that rest in any line gets the related word
  // after it. A copy holds the search text, so only those lines can change.
  void AddWhereFound(const Text& sought, std::uint32_t own, const Text& related) {
    std::vector<std::uint32_t> holders;
    if (own != kNone) holders.push_back(own);
    for (const RiskyPart& part : risky_)
      if (part.text.find(sought) != Text::npos) holders.push_back(part.line);
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    const Text& first = lines_[holders.front()].text;
    const Text rest = first.substr(first.find(sought));
    if (MatchesPattern(rest, "*|" + related + "|*")) return;
    const Text longer = rest + related + "|";
    for (const std::uint32_t k : holders) {
      Text changed = ReplaceAll(lines_[k].text, rest, longer);
      if (changed == lines_[k].text) continue;
      lines_[k].text = std::move(changed);
      Read(k);
    }
  }

  std::vector<Line> lines_;
  std::vector<std::size_t> heads_;     // by line: the length of "%" word "{"
  WordIds words_;                      // the words and pieces of the lines
  std::vector<std::uint32_t> lineOf_;  // by word id: its line, kNone for none
  std::vector<RiskyPart> risky_;
  // By word id: whether its search text may stand in a risky part, found
  // once the parts are as they are (empty while not).
  enum Searched : std::uint8_t { kUnsearched, kHeld, kNotHeld };
  std::vector<Searched> searched_;
  std::vector<Text> heldWords_;       // sorted: the words whose search text some risky part holds
  std::vector<std::uint8_t> traits_;  // by word id: TraitsOf, 0 until asked
  bool trailer_ = false;              // the empty line after the last
  bool stale_ = false;                // g_dt3ParseResult lags behind the lines
  std::uint64_t adoption_ = 0;
  static inline std::uint64_t adoptions_ = 0;  // of all lines so far
};

// The lines of the parse that is running, if it keeps them.
ResultLines* g_runResult = nullptr;

// Joins the lines into g_dt3ParseResult and works on the text from now on.
void LeaveResultLines() {
  if (!g_runResult) return;
  if (g_runResult->Stale()) g_runResult->Store(g_dt3ParseResult);
  g_runResult = nullptr;
}

// Which pairs g_dt3PairLines already holds. A pair is known when "A-B-" or
// "B-A-" occurs anywhere in the lines. For words without "-", CR or LF such
// an occurrence lies inside one line, B is the whole piece between two
// neighbouring dashes and A ends the piece before them. Only the words that
// sentences ask about matter (they are told beforehand): so each such piece
// that is one of them, with every ending of the piece before it that is one
// of them, enters the set, either way round as one entry. The set follows
// the text by its length and is rebuilt when the text changed behind its
// back or new words come to be asked about.
class KnownPairs {
 public:
  explicit KnownPairs(WordIds& words) : words_(words) {}

  // Words that may be asked about from now on: Contains takes only those.
  void Expect(const std::uint32_t* ids, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
      if (ids[k] >= asked_.size()) {
        asked_.resize(words_.size(), false);
        plain_.resize(words_.size(), false);
      }
      if (!asked_[ids[k]]) {
        asked_[ids[k]] = true;
        plain_[ids[k]] = words_.Word(ids[k]).find_first_of("-\r\n") == std::string_view::npos;
        synced_ = Text::npos;
      }
    }
  }

  bool Contains(std::uint32_t a, std::uint32_t b) {
    if (!Plain(a) || !Plain(b)) {
      // Such a word could match across two lines or dashes; ask the text itself.
      const Text wa(words_.Word(a)), wb(words_.Word(b));
      return g_dt3PairLines.find(wa + "-" + wb + "-") != Text::npos ||
             g_dt3PairLines.find(wb + "-" + wa + "-") != Text::npos;
    }
    Sync();
    // Most words are in no entry at all: a look at a bit spares the probe.
    if (!InSome(a) || !InSome(b)) return false;
    return partners_[std::max(a, b)].Contains(std::min(a, b));
  }

  // A hint that Contains(a, b) is to come.
  void Prefetch(std::uint32_t a, std::uint32_t b) const {
    if (InSome(a) && InSome(b)) __builtin_prefetch(&partners_[std::max(a, b)]);
  }

  // Hints that Contains(a, b) and then Record for a, b are to come: the
  // sets of the entries (Record enters one for each ending of a that is a
  // word), then, once those came, the places of their tables.
  void PrefetchRecord(std::uint32_t a, std::uint32_t b) {
    Prefetch(a, b);
    if (!Plain(a) || !Plain(b) || !Asked(b)) return;
    for (const std::uint32_t s : SuffixesOf(a))
      if (std::max(s, b) < partners_.size()) __builtin_prefetch(&partners_[std::max(s, b)]);
  }
  void PrefetchRecordTables(std::uint32_t a, std::uint32_t b) {
    if (!Plain(a) || !Plain(b)) return;
    if (InSome(a) && InSome(b)) partners_[std::max(a, b)].Prefetch(std::min(a, b));
    if (!Asked(b)) return;
    for (const std::uint32_t s : SuffixesOf(a))
      if (std::max(s, b) < partners_.size()) partners_[std::max(s, b)].Prefetch(std::min(s, b));
  }

  // Record for the line "a-b- <count>" of two words without "-", CR or LF.
  void Record(std::uint32_t a, std::uint32_t b, std::string_view line) {
    Sync();
    if (!Plain(a) || !Plain(b) || (!g_dt3PairLines.empty() && !g_dt3PairLines.ends_with("\r\n"))) return Record(line);
    // Its only piece between two dashes that can be a word is b (a negative
    // count's piece holds a blank, which no word does).
    g_dt3PairLines += line;
    if (Asked(b))
      for (const std::uint32_t s : SuffixesOf(a))
        if (Asked(s) && (!othersOnly_ || s != a)) Enter(s, b);
    synced_ = g_dt3PairLines.size();
  }

  // While a parse tries each pair only once (see PlanPairs), a pair it
  // records is not asked about again: of a recorded pair only the endings
  // of its first word that are other words need entering. Complete enters
  // the rest when that stops.
  void EnterOthersOnly() { othersOnly_ = true; }
  void Complete() {
    if (!othersOnly_) return;
    othersOnly_ = false;
    Rebuild();
  }

  void Record(std::string_view line) {
    Sync();
    // A last line without its CR LF runs on into this one.
    const bool joined = !g_dt3PairLines.empty() && !g_dt3PairLines.ends_with("\r\n");
    g_dt3PairLines += line;
    if (joined) {
      Rebuild();
    } else {
      EnterText(line);
      synced_ = g_dt3PairLines.size();
    }
  }

 private:
  // Whether an asked word is free of "-", CR and LF.
  bool Plain(std::uint32_t id) const { return plain_[id]; }

  // The ids of the word's suffixes that are words (itself among them). A
  // word records many pairs, and finding its suffixes each time was a probe
  // of the word table per character; the lists hold while no word is added.
  struct Span {
    const std::uint32_t* first;
    const std::uint32_t* last;
    const std::uint32_t* begin() const { return first; }
    const std::uint32_t* end() const { return last; }
  };
  Span SuffixesOf(std::uint32_t id) {
    if (suffixesFor_ != words_.size()) {
      suffixFrom_.assign(words_.size(), kNone);
      suffixCount_.assign(words_.size(), 0);
      suffixes_.clear();
      suffixesFor_ = words_.size();
    }
    if (suffixFrom_[id] == kNone) {
      suffixFrom_[id] = static_cast<std::uint32_t>(suffixes_.size());
      words_.FindSuffixes(words_.Word(id), [&](std::uint32_t s) { suffixes_.push_back(s); });
      suffixCount_[id] = static_cast<std::uint32_t>(suffixes_.size() - suffixFrom_[id]);
    }
    const std::uint32_t* first = suffixes_.data() + suffixFrom_[id];
    return {first, first + suffixCount_[id]};
  }

  bool Asked(std::uint32_t id) const { return id < asked_.size() && asked_[id]; }
  bool InSome(std::uint32_t id) const { return id < inSome_.size() && inSome_[id]; }

  void Enter(std::uint32_t a, std::uint32_t b) {
    if (std::max(a, b) >= inSome_.size()) {
      inSome_.resize(words_.size(), false);
      partners_.resize(words_.size());
    }
    partners_[std::max(a, b)].Insert(std::min(a, b));
    inSome_[a] = inSome_[b] = true;
  }

  void Sync() {
    if (synced_ != g_dt3PairLines.size()) Rebuild();
  }

  void Rebuild() {
    const std::size_t words = partners_.size();
    partners_.clear();
    partners_.resize(words);
    inSome_.assign(inSome_.size(), false);
    EnterText(g_dt3PairLines);
    synced_ = g_dt3PairLines.size();
  }

  void EnterText(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t stop = text.find("\r\n", start);
      if (stop == std::string_view::npos) stop = text.size();
      EnterLine(text.substr(start, stop - start));
      start = stop + 2;
    }
  }

  void EnterLine(std::string_view line) {
    std::size_t before = 0;  // where the piece before the dash starts
    for (std::size_t dash = line.find('-'); dash != std::string_view::npos;) {
      const std::size_t next = line.find('-', dash + 1);
      if (next == std::string_view::npos) break;
      const std::uint32_t b = words_.Find(line.substr(dash + 1, next - dash - 1));
      if (Asked(b)) {
        words_.FindSuffixes(line.substr(before, dash - before), [&](std::uint32_t a) {
          if (Asked(a)) Enter(a, b);
        });
      }
      before = dash + 1;
      dash = next;
    }
  }

  WordIds& words_;
  // By the higher id of an entry, the lower ids: a word met later is mostly
  // a rarer one, in few entries, so that a pair is mostly answered from the
  // few ids its set holds inline, where a frequent word's large set was read
  // at random.
  std::vector<IdSet> partners_;
  std::vector<bool> asked_;   // by word id
  std::vector<bool> inSome_;  // by word id: in an entry of partners_
  std::vector<bool> plain_;   // by asked word id: without "-", CR or LF
  std::size_t synced_ = Text::npos;
  bool othersOnly_ = false;                 // see EnterOthersOnly
  std::vector<std::uint32_t> suffixes_;     // the lists of SuffixesOf, one after another
  std::vector<std::uint32_t> suffixFrom_;   // by word id: where its list starts, kNone until asked
  std::vector<std::uint32_t> suffixCount_;  // by word id: its list's length
  std::uint32_t suffixesFor_ = kNone;       // the number of words the lists were found among
};

// Splits a sentence into the words its pairs are made of, into `words`
// (ended by an empty one); returns how many.
std::size_t SplitDT3Words(const Text& sentence, TextList& words) {
  Text text = sentence;
  std::erase(text, '.');
  text = LowerCopy(text);
  TokenizeSentence3(text, words);
  std::size_t n = 0;
  while (n < words.size() && !words[n].empty()) ++n;
  return n;
}

// What a parse keeps while it runs: the words met, the index of the
// sentences and the pairs known. A run over a whole text splits all its
// sentences into words first, as the walk will meet them, so that the known
// pairs are told every word at once.
struct Dt3Run {
  Dt3Run(const Text& text, bool walk) : index(text), known(words) {
    if (!walk) return;
    sentenceText = text;
    int cursor = static_cast<int>(text.size());
    std::size_t start = 0, end = 0;
    std::string scratch;
    std::vector<std::string_view> split;
    while (StepBack(text, cursor, start, end)) {
      dt3::SplitSentenceWords(std::string_view(text).substr(start, end - start), kDt3WordSlots, scratch, split);
      walked.push_back({start, end, ids.size()});
      for (const std::string_view word : split) ids.push_back(words.Intern(word));
    }
    walked.push_back({0, 0, ids.size()});
    known.Expect(ids.data(), ids.size());
  }

  // The entry of `walked` for the sentence the walk just gave, or npos.
  std::size_t Walked(std::string_view sentence, int cursor) const {
    const std::size_t start = static_cast<std::size_t>(cursor) - 1;
    // The walk runs from the end, so the entries stand in falling order.
    const auto at = std::lower_bound(walked.begin(), walked.end() - 1, start,
                                     [](const Sentence& s, std::size_t v) { return s.start > v; });
    if (at == walked.end() - 1 || at->start != start) return Text::npos;
    if (std::string_view(sentenceText).substr(at->start, at->end - at->start) != sentence) return Text::npos;
    return static_cast<std::size_t>(at - walked.begin());
  }

  static constexpr std::uint32_t kUnasked = kNone - 1;

  // What recording a pair asks of each word for the result, in one place.
  struct ResultWord {
    Text cleaned;
    std::uint32_t resultId = kUnasked;  // see ResultId
    bool isCleaned = false;
  };

  // Grown to every word at once, so that a word's entry stays put while
  // another's is asked for.
  ResultWord& ResultWordOf(std::uint32_t id) {
    if (id >= resultWords.size()) resultWords.resize(words.size());
    return resultWords[id];
  }

  // A word as the result takes it (see DT3ParseFinish).
  const Text& Cleaned(std::uint32_t id) {
    ResultWord& word = ResultWordOf(id);
    if (!word.isCleaned) {
      word.cleaned = CleanRelationWord(TrimWhitespace(words.Word(id)));
      word.isCleaned = true;
    }
    return word.cleaned;
  }

  // Its cleaned word's id among the words of the result lines when found
  // already for the lines that hold, kNone when not.
  std::uint32_t KnownResultId(std::uint32_t id) const {
    if (!g_runResult || resultAdoption != g_runResult->Adoption() || id >= resultWords.size()) return kNone;
    const std::uint32_t known = resultWords[id].resultId;
    return known == kUnasked ? kNone : known;
  }

  // Its cleaned word's id among the words of the result lines (g_runResult),
  // found once while those lines hold.
  std::uint32_t ResultId(std::uint32_t id) {
    if (resultAdoption != g_runResult->Adoption()) {
      for (ResultWord& word : resultWords) word.resultId = kUnasked;
      resultAdoption = g_runResult->Adoption();
    }
    ResultWord& word = ResultWordOf(id);
    if (word.resultId == kUnasked) word.resultId = g_runResult->WordId(Cleaned(id));
    return word.resultId;
  }

  // How much the result line of the word is expected to take: the planned
  // pairs' related words with their "|".
  std::size_t LineRoom(std::uint32_t id) const { return id < lineRoom.size() ? lineRoom[id] : 0; }

  // A pair of a sentence that counts in more sentences than the level.
  struct FoundPair {
    std::uint32_t a, b;
    long count;
  };

  struct Sentence {
    std::size_t start, end;  // in the text
    std::size_t words;       // its words are ids[words, next one's words)
  };

  // The pairs planned before the walk (see PlanPairs), while the walk
  // meets the sentences in the order planned for.
  struct Plan {
    bool on = false;
    std::vector<std::uint32_t> active;    // by sentence, its words in more sentences than the level
    std::vector<std::size_t> activeFrom;  // sentence k's are active[activeFrom[k], activeFrom[k + 1])
    std::vector<std::uint64_t> tryFrom;   // by sentence: the number of its first try
    std::vector<std::uint64_t> firsts;    // by try number, a bit: the first try of its pair, which counts
    std::vector<short> counts;            // the firsts' pairs' sentences, in the firsts' order
    std::size_t nextCount = 0;            // the count of the next first try the walk meets
    std::vector<bool> paired;             // by sentence: it has two words that are not trivial
    std::size_t next = 0;                 // the sentence the walk is to meet next
    std::size_t pairLines = 0;            // g_dt3PairLines' size as the parse left it
  };

  // The walk no longer goes by the plan.
  void LeavePlan() {
    if (!plan.on) return;
    plan.on = false;
    known.Complete();
  }

  WordIds words;
  SentenceIndex index;
  KnownPairs known;
  Plan plan;
  Text sentenceText;
  std::vector<Sentence> walked;  // in the walk's order, and one to end the last
  std::vector<std::uint32_t> ids;
  TextList tokens = TextList(kDt3WordSlots);  // scratch, reused by every sentence
  std::vector<std::uint32_t> sentenceIds;     // scratch
  Text line;                                  // scratch: a pair line
  std::vector<FoundPair> found;               // scratch: a sentence's pairs to record
  std::vector<long> counts;                   // scratch: by position, a word's sentences
  std::vector<ResultWord> resultWords;        // by word id
  std::vector<std::uint32_t> lineRoom;        // by word id, from the plan: see LineRoom
  std::uint64_t resultAdoption = 0;           // the lines' Adoption() that the result ids hold for
};

// The parse that is running, if any.
Dt3Run* g_run = nullptr;

// Turns the statements before the trailer into sentences separated by
// CR LF CR LF. False when there is nothing to parse.
bool PrepareDT3Text(const Text& memoryText, const Text& trivialText) {
  const std::size_t keyword = memoryText.find(kMemoryTrailerKeyword);
  if (keyword == Text::npos) return false;
  // The statements before the trailer's line break, their line breaks
  // tidied in one pass and the end trimmed in place: each step wrote a copy
  // of megabytes.
  Text text;
  if (keyword > 2) {
    text = dt3::TidyBreaks(std::string_view(memoryText).substr(0, keyword - 2));
    // Line breaks at the end go; a first character followed by nothing but
    // line breaks is no statement.
    std::size_t last = text.size();
    while (last >= 2 && (text[last - 1] == '\r' || text[last - 1] == '\n')) --last;
    if (last >= 2) {
      text.resize(last);
      text += "\r\r";
    } else {
      text.clear();
    }
  }
  if (text.empty()) {
    g_dt3ParseText.clear();
    return false;
  }

  ParseDT3Trivials(trivialText, 1);

  dt3::CutSentences(text, g_dt3ParseText);
  return true;
}

// Records the pair in the pair lines and adds both relations to the result.
void RecordPair(Dt3Run& run, std::uint32_t a, std::uint32_t b, long count) {
  const std::string_view wa = run.words.Word(a), wb = run.words.Word(b);
  // "a-b- <count>" CR LF, written at once.
  Text& line = run.line;
  line.resize(wa.size() + wb.size() + 11);
  char* at = std::copy(wa.begin(), wa.end(), line.data());
  *at++ = '-';
  at = std::copy(wb.begin(), wb.end(), at);
  *at++ = '-';
  *at++ = ' ';
  at = std::to_chars(at, at + 6, static_cast<short>(count)).ptr;
  *at++ = '\r';
  *at++ = '\n';
  line.resize(static_cast<std::size_t>(at - line.data()));
  run.known.Record(a, b, line);
  // For words that split back from "a=b" as they stand, the cleaned words
  // are known already.
  if (g_runResult && wa.find('=') == std::string_view::npos && wb.find('.') == std::string_view::npos &&
      g_runResult->Finish(run.Cleaned(a), run.ResultId(a), run.Cleaned(b), run.ResultId(b), run.LineRoom(a),
                          run.LineRoom(b)))
    return;
  Text pair;
  pair.reserve(wa.size() + wb.size() + 1);
  pair.append(wa).append(1, '=').append(wb);
  DT3ParseFinish(pair);
}

// The pairs of a sentence's words (ids in run.words), recorded as they
// count in more sentences than the level.
void PairsOf(Dt3Run& run, const std::uint32_t* ids, std::size_t n, short level) {
  // Each word's count once for the sentence, not once for each of its
  // pairs; a trivial word makes no pair (and a lone other word none either).
  constexpr long kTrivial = -1;
  run.counts.resize(n);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    run.counts[i] = run.index.Trivial(ids[i], run.words) ? kTrivial : 0;
    kept += run.counts[i] != kTrivial;
  }
  if (kept < 2) return;
  for (std::size_t i = 0; i < n; ++i)
    if (run.counts[i] != kTrivial) run.counts[i] = run.index.Count(ids[i], run.words);
  for (std::size_t i = 0; i < n; ++i)
    if (run.counts[i] > level) run.index.Prefetch(ids[i]);

  // The pair (j, i) after (i, j) can record nothing: the pair was known,
  // or (i, j) recorded it and made it known, or it counted no more than the
  // level, and the count of both words is the same either way round; pairs
  // recorded in between can only make it known. So each pair of positions
  // is tried once, in the order the first of the two comes.
  for (std::size_t i = 0; i < n; ++i) {
    if (run.counts[i] == kTrivial) continue;
    for (std::size_t j = i + 1; j < n; ++j)
      if (run.counts[j] != kTrivial) run.known.Prefetch(ids[i], ids[j]);
    for (std::size_t j = i + 1; j < n; ++j) {
      if (run.counts[j] == kTrivial) continue;
      const std::uint32_t a = ids[i];
      const std::uint32_t b = ids[j];
      g_dt3Cursor = static_cast<int>(g_dt3ParseText.size());
      // Both words are in no more sentences than the word in fewer. (Asked
      // first: the counts are at hand, the known pairs are a trip to memory.)
      if (std::min(run.counts[i], run.counts[j]) <= level) continue;
      if (run.known.Contains(a, b)) continue;
      const long count = run.index.CountBoth(a, b, run.words);
      if (static_cast<short>(count) > level) RecordPair(run, a, b, count);
    }
  }
}

// What planning has found of a word so far, by word id: every occurrence
// of a word asks, and a byte each stays in the processor's cache where the
// index's facts of the word were a trip to memory.
enum PlanKind : std::uint8_t { kUnasked, kTrivialWord, kUncounted, kInactive, kActive };

// The words of walked sentence k that count in more sentences than the
// level, in their order, into plan.active; false when the sentence has fewer
// than two words that are not trivial (and so tries no pair at all).
bool ActiveWordsOf(Dt3Run& run, std::size_t k, short level, std::vector<PlanKind>& kinds) {
  const std::uint32_t* ids = run.ids.data() + run.walked[k].words;
  const std::size_t n = run.walked[k + 1].words - run.walked[k].words;
  auto trivial = [&](std::uint32_t id) {
    if (kinds[id] == kUnasked) kinds[id] = run.index.Trivial(id, run.words) ? kTrivialWord : kUncounted;
    return kinds[id] == kTrivialWord;
  };
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n && kept < 2; ++i) kept += !trivial(ids[i]);
  if (kept < 2) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (trivial(ids[i])) continue;
    PlanKind& kind = kinds[ids[i]];
    if (kind == kUncounted) kind = run.index.Count(ids[i], run.words) > level ? kActive : kInactive;
    if (kind == kActive) run.plan.active.push_back(ids[i]);
  }
  return true;
}

// The words taking part in the plan's pairs numbered anew, those in more
// sentences first (a pair's lower number is the word whose sentences to
// keep at hand while counting), and by number the walked sentences in
// which each is active, in the walk's order.
struct PlanWords {
  std::vector<std::uint32_t> byNumber;      // word ids
  std::vector<std::uint32_t> lengths;       // by number: the word's
  std::vector<std::uint32_t> active;        // plan.active as numbers
  std::vector<std::uint32_t> sentenceFrom;  // number d's are sentences[sentenceFrom[d], sentenceFrom[d + 1])
  std::vector<std::uint32_t> sentences;
};

PlanWords NumberPlanWords(Dt3Run& run) {
  const Dt3Run::Plan& plan = run.plan;
  PlanWords words;
  std::vector<std::uint32_t> number(run.words.size(), kNone);
  for (const std::uint32_t id : plan.active) {
    if (number[id] == kNone) {
      number[id] = 0;
      words.byNumber.push_back(id);
    }
  }
  std::sort(words.byNumber.begin(), words.byNumber.end(), [&](std::uint32_t a, std::uint32_t b) {
    const long ca = run.index.Count(a, run.words), cb = run.index.Count(b, run.words);
    return ca != cb ? ca > cb : a < b;
  });
  const auto used = static_cast<std::uint32_t>(words.byNumber.size());
  words.lengths.resize(used);
  for (std::uint32_t d = 0; d < used; ++d) {
    number[words.byNumber[d]] = d;
    words.lengths[d] = static_cast<std::uint32_t>(run.words.Word(words.byNumber[d]).size());
  }
  words.active.resize(plan.active.size());
  for (std::size_t e = 0; e < plan.active.size(); ++e) words.active[e] = number[plan.active[e]];
  // Each number's sentences, each once: a count, then a fill.
  std::vector<std::uint32_t> last(used, kNone);
  words.sentenceFrom.assign(used + 1, 0);
  const std::size_t sentences = plan.activeFrom.size() - 1;
  auto eachFirst = [&](auto use) {
    for (std::uint32_t k = 0; k < sentences; ++k)
      for (std::size_t e = plan.activeFrom[k]; e < plan.activeFrom[k + 1]; ++e)
        if (last[words.active[e]] != k) use(last[words.active[e]] = k, words.active[e]);
  };
  eachFirst([&](std::uint32_t, std::uint32_t d) { ++words.sentenceFrom[d + 1]; });
  for (std::uint32_t d = 0; d < used; ++d) words.sentenceFrom[d + 1] += words.sentenceFrom[d];
  words.sentences.resize(words.sentenceFrom[used]);
  std::vector<std::uint32_t> fill(words.sentenceFrom.begin(), words.sentenceFrom.end() - 1);
  last.assign(used, kNone);
  eachFirst([&](std::uint32_t k, std::uint32_t d) { words.sentences[fill[d]++] = k; });
  return words;
}

// Counts the first tries of word number a's pairs; those that count in
// more sentences than the level go to `counted` as their try number and
// count (the low 16 bits), and the most their pair lines can take to
// `lineBytes`. The other words lie anywhere: their facts and then their
// lists are asked for some pairs ahead.
void CountFirstTries(Dt3Run& run, const PlanWords& words, std::uint32_t a,
                     const std::vector<dt3::FirstTries::Try>& tries, short level, std::vector<std::uint64_t>& counted,
                     std::size_t& lineBytes) {
  constexpr std::size_t kLineMarks = 11;  // "-", "- ", a count of up to six characters, CR LF
  constexpr std::size_t kAhead = 16;
  const std::uint32_t word = words.byNumber[a];
  if (!tries.empty()) run.index.KeepAtHand(word);
  for (std::size_t e = 0; e < tries.size(); ++e) {
    if (e + 2 * kAhead < tries.size()) run.index.PrefetchFacts(words.byNumber[tries[e + 2 * kAhead].other]);
    if (e + kAhead < tries.size()) run.index.Prefetch(words.byNumber[tries[e + kAhead].other]);
    const auto count = static_cast<short>(run.index.CountBoth(word, words.byNumber[tries[e].other], run.words));
    if (count <= level) continue;
    counted.push_back(tries[e].number << 16 | static_cast<std::uint16_t>(count));
    lineBytes += words.lengths[a] + words.lengths[tries[e].other] + kLineMarks;
    run.lineRoom[word] += words.lengths[tries[e].other] + 1;
    run.lineRoom[words.byNumber[tries[e].other]] += words.lengths[a] + 1;
  }
}

// Plans the walk's pairs before it starts. A pair met again later in the
// walk can record nothing: the first time it was known, or recorded and
// made known, or counted no more than the level, and known pairs only grow.
// So the walk makes only the first try of each pair, and the look-ups of
// known pairs for the others (most of them, and each a trip to memory) are
// spared. The tries are numbered in the walk's order. False (no plan) when
// they are too many to number.
//
// A pair's count hangs on the index alone, so the plan counts them too, a
// word's pairs with the words in fewer sentences together: its sentences,
// which counting reads at random, stay in the processor's cache for all of
// them. Counted in the walk's order, nearly every count read the sentences
// of another word.
bool PlanPairs(Dt3Run& run, short level) {
  Dt3Run::Plan& plan = run.plan;
  const std::size_t sentences = run.walked.size() - 1;
  plan.activeFrom.assign(1, 0);
  plan.tryFrom.assign(1, 0);
  plan.paired.assign(sentences, false);
  std::vector<PlanKind> kinds(run.words.size(), kUnasked);
  for (std::size_t k = 0; k < sentences; ++k) {
    plan.paired[k] = ActiveWordsOf(run, k, level, kinds);
    const std::uint64_t m = plan.active.size() - plan.activeFrom.back();
    plan.activeFrom.push_back(plan.active.size());
    plan.tryFrom.push_back(plan.tryFrom.back() + m * (m - (m > 0)) / 2);
  }
  const std::uint64_t tries = plan.tryFrom.back();
  if (tries > UINT32_MAX) return false;

  const PlanWords words = NumberPlanWords(run);
  std::vector<std::uint64_t> counted;
  std::size_t lineBytes = 0;
  run.lineRoom.assign(run.words.size(), 0);
  dt3::FirstTries first(words.byNumber.size());
  for (std::uint32_t a = 0; a < words.byNumber.size(); ++a) {
    first.tries().clear();
    // Its sentences lie anywhere: where each starts, and then its words,
    // are asked for some sentences ahead.
    constexpr std::size_t kAhead = 8;
    const std::size_t end = words.sentenceFrom[a + 1];
    for (std::size_t e = words.sentenceFrom[a]; e < end; ++e) {
      if (e + 2 * kAhead < end) {
        __builtin_prefetch(&plan.activeFrom[words.sentences[e + 2 * kAhead]]);
        __builtin_prefetch(&plan.tryFrom[words.sentences[e + 2 * kAhead]]);
      }
      if (e + kAhead < end) __builtin_prefetch(words.active.data() + plan.activeFrom[words.sentences[e + kAhead]]);
      const std::uint32_t k = words.sentences[e];
      first.In(words.active.data() + plan.activeFrom[k], plan.activeFrom[k + 1] - plan.activeFrom[k], plan.tryFrom[k],
               a);
    }
    CountFirstTries(run, words, a, first.tries(), level, counted, lineBytes);
  }
  // The pair lines grow by at most that: in one block, where growing step
  // by step copied them to a new one each time (up to a size that surely
  // can be had: most pairs could be known by their turn).
  if (lineBytes <= kMostLineRoom) g_dt3PairLines.reserve(g_dt3PairLines.size() + lineBytes);
  // Marked by their numbers, with their counts in the same order: the
  // walk makes them in its order, where a sentence's words stay in the
  // processor's cache for all their pairs.
  dt3::RadixSort(counted, 16, 16 + std::max(1, static_cast<int>(std::bit_width(tries))));
  plan.firsts.assign((tries + 63) / 64, 0);
  plan.counts.resize(counted.size());
  for (std::size_t e = 0; e < counted.size(); ++e) {
    const std::uint64_t t = counted[e] >> 16;
    plan.firsts[t >> 6] |= std::uint64_t{1} << (t & 63);
    plan.counts[e] = static_cast<short>(counted[e] & 0xFFFF);
  }
  plan.nextCount = 0;
  plan.pairLines = g_dt3PairLines.size();
  return true;
}

// Walked sentence k by the plan: the first tries of its pairs, recorded
// when they count in more sentences than the level unless they became
// known meanwhile (through a longer word ending in one of their words).
// The number of the first try of its pair from `from` on, `limit` when
// there is none below it.
std::uint64_t NextFirstTry(const std::vector<std::uint64_t>& firsts, std::uint64_t from, std::uint64_t limit) {
  if (from >= limit) return limit;
  std::size_t w = from >> 6;
  std::uint64_t bits = firsts[w] & (~std::uint64_t{0} << (from & 63));
  while (bits == 0) {
    if ((++w << 6) >= limit) return limit;
    bits = firsts[w];
  }
  return std::min<std::uint64_t>(limit, (w << 6) + static_cast<std::uint64_t>(std::countr_zero(bits)));
}

// Records the pairs in run.found, in their order, unless known by then.
// A pair's count does not hang on what was recorded, so a sentence's pairs
// are all gathered first: recording reaches a few places of large tables for
// each pair (its known partners, the result lines of its words), and asked
// for in steps over all the pairs ahead, those trips to memory overlap
// instead of following one another.
void RecordFound(Dt3Run& run) {
  for (const Dt3Run::FoundPair& p : run.found) {
    run.known.PrefetchRecord(p.a, p.b);
    if (p.a < run.resultWords.size()) __builtin_prefetch(&run.resultWords[p.a]);
    if (p.b < run.resultWords.size()) __builtin_prefetch(&run.resultWords[p.b]);
  }
  if (g_runResult) {
    for (const Dt3Run::FoundPair& p : run.found) {
      run.known.PrefetchRecordTables(p.a, p.b);
      g_runResult->PrefetchLine(run.KnownResultId(p.a));
      g_runResult->PrefetchLine(run.KnownResultId(p.b));
    }
    for (const Dt3Run::FoundPair& p : run.found) {
      const std::uint32_t a = run.KnownResultId(p.a), b = run.KnownResultId(p.b);
      g_runResult->PrefetchAdd(a, b);
      g_runResult->PrefetchAdd(b, a);
    }
  }
  for (const Dt3Run::FoundPair& p : run.found)
    if (!run.known.Contains(p.a, p.b)) RecordPair(run, p.a, p.b, p.count);
  run.found.clear();
}

void PlannedPairsOf(Dt3Run& run, std::size_t k) {
  Dt3Run::Plan& plan = run.plan;
  if (plan.paired[k]) g_dt3Cursor = static_cast<int>(g_dt3ParseText.size());
  const std::uint32_t* ids = plan.active.data() + plan.activeFrom[k];
  const std::size_t m = plan.activeFrom[k + 1] - plan.activeFrom[k];
  std::uint64_t row = plan.tryFrom[k];  // the number of the try (i, i + 1)
  const std::uint64_t end = plan.tryFrom[k + 1];
  if (NextFirstTry(plan.firsts, row, end) == end) return;
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const std::uint64_t rowEnd = row + (m - 1 - i);
    for (std::uint64_t t = NextFirstTry(plan.firsts, row, rowEnd); t < rowEnd;
         t = NextFirstTry(plan.firsts, t + 1, rowEnd)) {
      const std::size_t j = i + 1 + static_cast<std::size_t>(t - row);
      run.found.push_back({ids[i], ids[j], plan.counts[plan.nextCount++]});
    }
    row = rowEnd;
  }
  RecordFound(run);
}

// Mines walked sentence k, by the plan while the walk and the pair lines go
// as planned.
void WalkedPairsOf(Dt3Run& run, std::size_t k, short level) {
  Dt3Run::Plan& plan = run.plan;
  if (k != plan.next || g_dt3PairLines.size() != plan.pairLines) run.LeavePlan();
  if (!plan.on) {
    const std::size_t from = run.walked[k].words;
    PairsOf(run, run.ids.data() + from, run.walked[k + 1].words - from, level);
    return;
  }
  PlannedPairsOf(run, k);
  plan.next = k + 1;
  plan.pairLines = g_dt3PairLines.size();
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
  std::unique_ptr<Dt3Run> ownRun;
  Dt3Run* run = g_run;
  if (!run) {
    ownRun = std::make_unique<Dt3Run>(g_dt3ParseText, false);
    run = ownRun.get();
  }
  run->LeavePlan();
  const std::size_t n = SplitDT3Words(sentence, run->tokens);
  run->sentenceIds.resize(n);
  for (std::size_t i = 0; i < n; ++i) run->sentenceIds[i] = run->words.Intern(run->tokens[i]);
  run->known.Expect(run->sentenceIds.data(), n);
  PairsOf(*run, run->sentenceIds.data(), n, level);
}

void DT3ParseRun(const Text& memoryText, const Text& trivialText, short level) {
  if (!PrepareDT3Text(memoryText, trivialText)) return;

  const int length = static_cast<int>(g_dt3ParseText.size());
  g_dt3Cursor2 = g_dt3Cursor = length;
  g_dt3LeftToGo = length;
  DrainMessageQueue();

  Dt3Run run(g_dt3ParseText, true);
  if (PlanPairs(run, level)) {
    run.plan.on = true;
    run.known.EnterOthersOnly();
  }
  Dt3Run* const outer = g_run;
  g_run = &run;
  ResultLines lines;
  if (lines.Adopt(g_dt3ParseResult)) g_runResult = &lines;
  while (g_dt3Active) {
    // GetPreviousDT3Sentence2, without a copy of a sentence the walk split
    // already.
    std::size_t start = 0, end = 0;
    if (!StepBack(g_dt3ParseText, g_dt3Cursor2, start, end)) break;
    const std::string_view sentence = std::string_view(g_dt3ParseText).substr(start, end - start);
    const std::size_t k = run.Walked(sentence, g_dt3Cursor2);
    if (k != Text::npos) {
      WalkedPairsOf(run, k, level);
    } else {
      Text text(sentence);
      JoinWords2(text);
      DT3ParsePairs(text, level);
    }
    g_dt3LeftToGo = g_dt3Cursor2;
    DrainMessageQueue();
  }
  LeaveResultLines();
  g_run = outer;
  if (!g_dt3Active) g_dt3LeftToGo = 0;
}

void StartDT3Parse(const Text& memoryText, const Text& trivialText, short level) {
  if (g_dt3Active) {
    vexa::ShowMessageBox("DT3 Parser already active. " + std::to_string(g_dt3LeftToGo) + " left to go.", kCaption,
                         vexa::kMbOk | vexa::kMbIconError);
    return;
  }
  g_dt3Active = true;
  DT3ParseRun(memoryText, trivialText, level);
  g_dt3Active = false;
}

void StopDT3Parse() { g_dt3Active = false; }

int GetDT3LeftToGo() { return g_dt3LeftToGo; }

}  // namespace zuq
