#include "core/related.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/cp1252.h"
#include "core/helpers.h"
#include "core/tokenizers.h"

namespace zuq {

namespace {

constexpr int kMessageTokens = 201;
constexpr int kMaxRows = 198;
constexpr int kRowWords = 200;
// Phrase keys are scanned with 16-bit positions: only keys wholly within the
// first 32,767 characters of the related-words text are joined.
constexpr std::size_t kPhraseScanLimit = 32767;

// Buffers reused by every expansion, so a turn allocates nothing once they
// have grown to the sizes it needs.
struct Scratch {
  Text message;
  Text trivial;
  Text key;
  Text rowWord;
  Text word;
  Text stem;
  Text last;
};

Scratch& Buffers() {
  static Scratch scratch;
  return scratch;
}

Text& Cell(int column) { return RelatedCell(g_relatedRow, column); }

int& RowCount() { return g_relatedWordCounts[g_relatedRow]; }

// 1-based position of `needle` in g_relatedWordsText from the 1-based
// position `from` on; 0 when none.
int FindFrom(std::string_view needle, int from) {
  const std::size_t at = g_relatedWordsText.find(needle, static_cast<std::size_t>(std::max(from, 1) - 1));
  return at == Text::npos ? 0 : static_cast<int>(at) + 1;
}

void MakeKey(Text& key, std::string_view word) {
  key.assign("%");
  key.append(word);
  key.push_back('{');
}

// Where the keys stand in a related-words text: every "%" with the text up to
// the next "{". A key "%" word "{" of a word without "{" stands exactly
// where a "%" is followed by the word and then the first "{". The text
// rarely changes between turns, so the index is kept with a copy of the
// text it was built for, and rebuilt when the text's version moves.
class KeyIndex {
 public:
  // Makes the index fit g_relatedWordsText.
  void Update() {
    if (built_ && version_ == g_relatedWordsText.Version()) return;
    built_ = false;
    version_ = g_relatedWordsText.Version();  // taken first: a change while it is copied shows next time
    text_ = g_relatedWordsText;
    positions_.clear();
    const std::string_view text = text_;
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
      const std::size_t brace = text.find('{', at + 1);
      if (brace == std::string_view::npos) break;
      positions_[text.substr(at + 1, brace - at - 1)].push_back(static_cast<int>(at) + 1);
    }
    built_ = true;
  }

  // The places of one word's key, looked up once for the finds of a visit.
  struct Key {
    std::string_view word;
    bool scan = false;                         // a word with "{": the text is searched
    const std::vector<int>* places = nullptr;  // else its places; none when null
  };
  Key Lookup(std::string_view word) const {
    if (word.find('{') != std::string_view::npos) return {word, true, nullptr};
    const auto it = positions_.find(word);
    return {word, false, it == positions_.end() ? nullptr : &it->second};
  }

  // FindFrom("%" + word + "{", from) in the indexed text.
  int FindKey(const Key& key, int from) const {
    if (key.scan) {
      Text text;
      MakeKey(text, key.word);
      return FindFrom(text, from);
    }
    if (!key.places) return 0;
    const auto at = std::lower_bound(key.places->begin(), key.places->end(), std::max(from, 1));
    return at == key.places->end() ? 0 : *at;
  }

 private:
  bool built_ = false;
  std::uint64_t version_ = 0;
  Text text_;
  std::unordered_map<std::string_view, std::vector<int>> positions_;  // word -> 1-based positions of its "%"
};

KeyIndex& Keys() {
  static KeyIndex index;
  return index;
}

// g_relatedWordsText := g_matchWords, unless it holds that already. The two
// versions at the last check tell when neither changed since.
void SyncRelatedWordsText() {
  static std::uint64_t matchVersion = 0;
  static std::uint64_t copyVersion = 0;
  static bool synced = false;
  if (synced && matchVersion == g_matchWords.Version() && copyVersion == g_relatedWordsText.Version()) return;
  synced = false;
  const std::uint64_t version = g_matchWords.Version();  // taken first, as the indexes take theirs
  if (g_relatedWordsText != g_matchWords) g_relatedWordsText = g_matchWords;
  matchVersion = version;
  copyVersion = g_relatedWordsText.Version();
  synced = true;
}

void LowerInPlace(Text& text) {
  const std::array<char, 256>& lower = vexa::Cp1252LowerTable();
  for (char& c : text) c = lower[static_cast<unsigned char>(c)];
}

void AddShortened(Text& stem, std::string_view word, std::size_t drop, bool asStem) {
  stem.assign(word.substr(0, word.size() - drop));
  if (asStem) {
    AddWordStem(stem);
  } else {
    AddRelatedTableWord(stem);
  }
}

}  // namespace

void ReplaceRepeated(std::string_view find, std::string_view replacement, Text& text) {
  if (find == replacement) return;  // a replacement would leave the text as it is
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(find, from);
    if (at == Text::npos) return;
    text.replace(at, find.size(), replacement);
    // Earlier text is unchanged, so a new first occurrence can only begin
    // where it overlaps the replacement.
    from = at + 1 > find.size() ? at + 1 - find.size() : 0;
  }
}

void AddRelatedTableWord(Text& word) {
  std::erase(word, '\'');
  int& count = RowCount();
  if (count > kRowWords - 1) return;
  Text& cell = Cell(count);
  cell.assign(word);
  LowerInPlace(cell);
  ++count;
  g_relatedColumn = static_cast<short>(count);
}

void AddWordStem(Text& stem) {
  const std::size_t n = stem.size();
  if (n >= 2 && stem[n - 1] == stem[n - 2]) stem.pop_back();
  AddRelatedTableWord(stem);
}

void AddWordStems() {
  Scratch& s = Buffers();
  const int count = RowCount();
  if (count < 1) return;
  s.last.assign(Cell(count - 1));
  if (count < kRelatedCells) Cell(count).clear();
  const std::string_view w = s.last;
  const std::size_t n = w.size();
  // Suffix tests equal to the patterns "*'s", "*??ing", "*???y", "*???iest",
  // "*??est", "*???ed", "*??s" and "*???er": a suffix after at least so many
  // characters of any kind.
  if (n >= 2 && w.ends_with("'s")) {
    AddShortened(s.stem, w, 2, false);
    return;
  }
  if (n >= 5 && w.ends_with("ing")) AddShortened(s.stem, w, 3, true);
  if (n >= 4 && w.ends_with('y')) AddShortened(s.stem, w, 1, true);
  if (n >= 7 && w.ends_with("iest")) AddShortened(s.stem, w, 4, true);
  if (n >= 5 && w.ends_with("est")) AddShortened(s.stem, w, 3, true);
  if (n >= 5 && w.ends_with("ed")) AddShortened(s.stem, w, 2, true);
  const bool plural = n >= 3 && w.ends_with('s');
  if (plural) AddShortened(s.stem, w, 1, false);
  if (!plural && n >= 5 && w.ends_with("er")) AddShortened(s.stem, w, 2, true);
}

void AddRelatedLineWords(std::string_view key, int position) {
  Scratch& s = Buffers();
  const std::string_view text = g_relatedWordsText;
  const int lineEnd = FindFrom("\r\n", position);
  // The first character after "%", the key, "{" and "|".
  int c = position + static_cast<int>(key.size()) + 3;
  while (c < lineEnd) {
    const int bar = FindFrom("|", c);
    if (bar > 0) {
      s.word.assign(text.substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(bar - c)));
    } else {
      s.word.clear();
    }
    c = bar + 1;
    if (RowCount() > kRowWords - 1) return;
    AddRelatedTableWord(s.word);
    AddWordStems();
  }
}

void JoinRelatedPhrases(Text& text) {
  if (g_relatedWordsText.empty()) return;
  text.insert(text.begin(), ' ');
  const std::string_view source = g_relatedWordsText;
  // The message changes only where it matches, so one that does not match
  // now never will: the phrases need not be looked for at all.
  std::size_t start = MatchesPattern(text, "*[!a-z]Words[!a-z]*") ? 0 : std::string_view::npos;
  while (start != std::string_view::npos) {
    const std::size_t quote = source.find("%'", start);
    if (quote == std::string_view::npos || quote + 2 > kPhraseScanLimit) break;
    const std::size_t brace = source.find('{', quote + 2);
    if (brace == std::string_view::npos) {
      start = quote + 1;
      continue;
    }
    if (brace >= kPhraseScanLimit) break;
    // The phrase stands between "%'" and the "'" before "{".
    const std::size_t phraseEnd = std::max(brace, quote + 3) - 1;
    const std::string_view phrase = source.substr(quote + 2, phraseEnd - (quote + 2));
    start = quote + 3;
    if (MatchesPattern(text, "*[!a-z]Words[!a-z]*")) {
      Text joined(phrase);
      ReplaceRepeated(" ", "-", joined);
      ReplaceRepeated(phrase, joined, text);
    }
  }
  text = TrimWhitespace(text);
}

void ExpandRelatedWords(const Text& message) {
  Scratch& s = Buffers();
  SyncRelatedWordsText();
  s.message.assign(message);
  JoinRelatedPhrases(s.message);

  if (g_relatedMessageWords.size() != kMessageTokens) g_relatedMessageWords.resize(kMessageTokens);
  std::span<Text> tokens(g_relatedMessageWords);
  TokenizeSentence(s.message, tokens);
  if (!tokens[0].empty() && tokens[0] != "I" && tokens[0] != "You") LowerInPlace(tokens[0]);

  // Drop trivial words (a trivial line ending with the token) and punctuation.
  s.trivial.assign(g_trivString);
  s.trivial.append(g_trivString2);
  int kept = 0;
  for (int i = 0; i < kMessageTokens && !tokens[i].empty(); ++i) {
    const Text& t = tokens[i];
    if (t == "?" || t == "." || t == "," || t == "!" || t == "-" || t == "\"") continue;
    s.key.assign(t);
    s.key.append("\r\n");
    if (s.trivial.find(s.key) != Text::npos) continue;
    if (kept != i) tokens[kept].swap(tokens[i]);
    ++kept;
  }
  if (kept < kMessageTokens) tokens[kept].clear();

  int rows = 0;
  for (; rows < kMaxRows; ++rows) {
    Text& t = tokens[rows];
    ReplaceRepeated("-", " ", t);
    Text& cell = RelatedCell(rows, 0);
    cell.assign(t);
    LowerInPlace(cell);
    g_relatedWordCounts[rows] = 1;
    if (t.empty()) break;
  }
  if (rows == kMaxRows) RelatedCell(kMaxRows, 0).clear();

  if (g_relatedWordsText.empty()) return;
  KeyIndex& keys = Keys();
  keys.Update();

  int position = 1;
  g_relatedRow = 0;
  for (;;) {
    if (RowCount() > kRowWords - 1) ++g_relatedRow;
    if (Cell(0).empty()) return;
    g_relatedColumn = static_cast<short>(RowCount());
    const int positionBefore = position;

    s.rowWord.assign(Cell(0));
    AddWordStems();
    KeyIndex::Key key = keys.Lookup(s.rowWord);
    position = keys.FindKey(key, position);
    if (position > 0) {
      AddRelatedLineWords(s.rowWord, position);
    } else if (!Cell(1).empty()) {
      s.rowWord.assign(Cell(1));
      key = keys.Lookup(s.rowWord);
      position = keys.FindKey(key, 1);
      if (position > 0) AddRelatedLineWords(s.rowWord, position);
    }
    ++position;
    // Another line for the same key after this one keeps the walk on the row
    // for its next visit. A visit that leaves the cursor where it started
    // would be repeated exactly by the next one (the stem's line found from
    // the start again), for ever when it adds nothing: move on instead.
    if (position == positionBefore || keys.FindKey(key, position) == 0) ++g_relatedRow;
  }
}

}  // namespace zuq
