#include "core/wordweights_pass.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "base/cp1252.h"
#include "core/helpers.h"
#include "core/tokenizers.h"

namespace zuq {

namespace {

constexpr int kPassTokens = 201;

struct ChipMaps {
  std::array<char, 256> encode{};
  std::array<char, 256> decode{};
};

constexpr ChipMaps MakeChipMaps() {
  ChipMaps maps;
  for (int c = 0; c < 256; ++c) maps.encode[c] = maps.decode[c] = static_cast<char>(c);
  for (const ChipPair& pair : ChipSubstitutionTable) {
    maps.encode[static_cast<unsigned char>(pair.plain)] = pair.stored;
    maps.decode[static_cast<unsigned char>(pair.stored)] = pair.plain;
  }
  return maps;
}

constexpr ChipMaps kChipMaps = MakeChipMaps();

void MapInto(std::string_view text, const std::array<char, 256>& map, Text& out) {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = map[static_cast<unsigned char>(text[i])];
}

// How the pass reads its weight text: plain, or in the chip's stored form.
struct PlainText {
  static void Key(std::string_view plain, Text& out) { out.assign(plain); }
  static void Piece(std::string_view stored, Text& out) { out.assign(stored); }
  static void AppendPiece(std::string_view stored, Text& out) { out.append(stored); }
  static constexpr char kBlank = ' ';
  static constexpr char kCr = '\r';
  static constexpr char kLf = '\n';
  static constexpr char kDash = '-';
};

struct ChipText {
  static void Key(std::string_view plain, Text& out) { MapInto(plain, kChipMaps.encode, out); }
  static void Piece(std::string_view stored, Text& out) { MapInto(stored, kChipMaps.decode, out); }
  static void AppendPiece(std::string_view stored, Text& out) {
    const std::size_t at = out.size();
    out.resize(at + stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
      out[at + i] = kChipMaps.decode[static_cast<unsigned char>(stored[i])];
  }
  static constexpr char kBlank = kChipMaps.encode[' '];
  static constexpr char kCr = kChipMaps.encode['\r'];
  static constexpr char kLf = kChipMaps.encode['\n'];
  static constexpr char kDash = kChipMaps.encode['-'];
};

std::uint64_t HashOf(std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  return h;
}

// Where the entries of a weight text stand, so a row does not walk the whole
// text: for every line end (CR LF in the text's own form) and every "-" on the
// line after it, the text between them (a possible first word) leads to the
// line end's position. Chains list the positions in text order. Keys are
// digests, and every hit is checked against the text itself, so a digest
// collision can cost a lookup but never give a wrong entry.
class EntryIndex {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // Makes the index fit `text`, whose version tells whether it changed since
  // the index was built. False when the text is too large for the index (the
  // caller then walks it).
  bool Sync(const VersionedText& text, char cr, char lf, char dash) {
    if (text.size() >= kNone) return false;
    if (built_ && version_ == text.Version()) return true;
    built_ = false;
    const std::uint64_t version = text.Version();  // taken first: a change while it is read shows next time
    Rebuild(text, cr, lf, dash);
    version_ = version;
    built_ = true;
    return true;
  }

  std::uint32_t Head(std::string_view firstWord) const {
    const auto it = heads_.find(HashOf(firstWord));
    return it == heads_.end() ? kNone : it->second;
  }
  std::uint32_t Position(std::uint32_t entry) const { return positions_[entry]; }
  std::uint32_t Next(std::uint32_t entry) const { return next_[entry]; }

  // The cells of a message word's row with their words (decoded) one after
  // another, and where the next row's search starts (0 unless the row was
  // full).
  struct Row {
    std::span<const WeightPiece> cells;
    std::string_view words;
    std::size_t nextFrom = 0;
  };

  // The row of `word` whose search started at the text's beginning, when it
  // was kept; the same words come back turn after turn.
  std::optional<Row> KeptRow(const Text& word) const {
    const auto it = keptRows_.find(word);
    if (it == keptRows_.end()) return std::nullopt;
    const KeptSpan& kept = it->second;
    return Row{std::span<const WeightPiece>(keptCells_).subspan(kept.begin, kept.count),
               std::string_view(keptWords_).substr(kept.wordsBegin, kept.wordsLength), kept.nextFrom};
  }
  // Keeps a row for KeptRow; what is kept stays within a fixed size, and a
  // row that finds no room (or no memory) is simply not kept.
  void KeepRow(const Text& word, const Row& row) noexcept {
    try {
      if (keptCells_.size() + row.cells.size() > kMaxKeptCells ||
          keptWords_.size() + row.words.size() > kMaxKeptWords || keptRows_.size() >= kMaxKeptRows)
        ForgetRows();
      if (row.cells.size() > kMaxKeptCells || row.words.size() > kMaxKeptWords) return;
      const KeptSpan kept{static_cast<std::uint32_t>(keptCells_.size()), static_cast<std::uint32_t>(row.cells.size()),
                          static_cast<std::uint32_t>(keptWords_.size()), static_cast<std::uint32_t>(row.words.size()),
                          row.nextFrom};
      keptCells_.insert(keptCells_.end(), row.cells.begin(), row.cells.end());
      keptWords_.append(row.words);
      keptRows_.try_emplace(word, kept);
    } catch (...) {
      ForgetRows();
    }
  }

 private:
  static constexpr std::size_t kMaxKeptCells = std::size_t{1} << 18;
  static constexpr std::size_t kMaxKeptWords = std::size_t{1} << 21;
  static constexpr std::size_t kMaxKeptRows = std::size_t{1} << 15;

  struct KeptSpan {
    std::uint32_t begin;
    std::uint32_t count;
    std::uint32_t wordsBegin;
    std::uint32_t wordsLength;
    std::size_t nextFrom;
  };

  void ForgetRows() noexcept {
    keptCells_.clear();
    keptWords_.clear();
    keptRows_.clear();
  }

  void Rebuild(std::string_view text, char cr, char lf, char dash) {
    ForgetRows();
    heads_.clear();
    positions_.clear();
    next_.clear();
    std::unordered_map<std::uint64_t, std::uint32_t> tails;
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
      if (text[at] != cr || text[at + 1] != lf) continue;
      const std::size_t start = at + 2;
      for (std::size_t k = start; k < text.size() && text[k] != cr && text[k] != lf; ++k) {
        if (text[k] != dash) continue;
        const std::uint64_t key = HashOf(text.substr(start, k - start));
        const auto entry = static_cast<std::uint32_t>(positions_.size());
        positions_.push_back(static_cast<std::uint32_t>(at));
        next_.push_back(kNone);
        const auto [tail, fresh] = tails.try_emplace(key, entry);
        if (fresh) {
          heads_.emplace(key, entry);
        } else {
          next_[tail->second] = entry;
          tail->second = entry;
        }
      }
    }
  }

  bool built_ = false;
  std::uint64_t version_ = 0;
  std::unordered_map<std::uint64_t, std::uint32_t> heads_;
  std::vector<std::uint32_t> positions_;
  std::vector<std::uint32_t> next_;
  std::vector<WeightPiece> keptCells_;
  Text keptWords_;
  std::unordered_map<Text, KeptSpan> keptRows_;
};

// Finds the entries of one message word: through the index when the key
// cannot span lines, else by walking the text.
class EntryFinder {
 public:
  EntryFinder(std::string_view text, const EntryIndex* index, std::string_view key, char cr, char lf)
      : text_(text), key_(key) {
    const std::string_view firstWord = key.substr(2, key.size() - 3);
    if (index && firstWord.find(cr) == std::string_view::npos && firstWord.find(lf) == std::string_view::npos) {
      index_ = index;
      entry_ = index->Head(firstWord);
    }
  }

  // Index of the first occurrence of the key at or after `from`, or npos.
  std::size_t Find(std::size_t from) {
    if (!index_) return FindExact(text_, key_, from);
    for (; entry_ != EntryIndex::kNone; entry_ = index_->Next(entry_)) {
      const std::size_t at = index_->Position(entry_);
      if (at >= from && text_.substr(at, key_.size()) == key_) return at;
    }
    return std::string_view::npos;
  }

 private:
  std::string_view text_;
  std::string_view key_;
  const EntryIndex* index_ = nullptr;
  std::uint32_t entry_ = EntryIndex::kNone;
};

// What reading a row reuses from row to row.
struct RowScratch {
  Text plainKey, key, weightText;
  std::vector<WeightPiece>& found;
  Text& foundWords;
};

// Reads the row of the message word `word` from the text, its search
// starting at `from`, into scratch.found and scratch.foundWords. Positions
// below are 0-based; the comments give the weight text's layout.
template <typename Form>
EntryIndex::Row ReadRow(std::string_view text, const EntryIndex* index, std::string_view word, std::size_t from,
                        RowScratch& scratch) {
  const char crlf[2] = {Form::kCr, Form::kLf};
  const std::string_view lineEnd(crlf, 2);
  scratch.plainKey.assign("\r\n");
  scratch.plainKey += word;
  scratch.plainKey += '-';
  const Text& key = scratch.key;
  Form::Key(scratch.plainKey, scratch.key);
  EntryFinder finder(text, index, key, Form::kCr, Form::kLf);
  std::vector<WeightPiece>& found = scratch.found;
  Text& foundWords = scratch.foundWords;
  found.clear();
  foundWords.clear();
  std::size_t second = 0;
  while (found.size() < WeightTableSet::kMaxCellsPerRow) {
    const std::size_t at = finder.Find(from);
    if (at == std::string_view::npos) break;
    second = at + key.size();  // the second word's first character
    // The first two characters of the second word are passed over, so a
    // one-letter word runs on to the next blank.
    const std::size_t blank = second + 2 <= text.size() ? text.find(Form::kBlank, second + 2) : std::string_view::npos;
    WeightPiece& cell = found.emplace_back();
    cell.at = static_cast<std::uint32_t>(foundWords.size());
    if (blank != std::string_view::npos) Form::AppendPiece(text.substr(second, blank - second), foundWords);
    // Held in 32 bits; a row longer than that ends the pass as a lack of memory would.
    if (foundWords.size() >= EntryIndex::kNone) throw std::length_error("weight row");
    cell.length = static_cast<std::uint32_t>(foundWords.size() - cell.at);
    // The weight runs from after the blank to two characters before the
    // line end: the character right before the CR LF is not part of it.
    const std::size_t weightStart = blank == std::string_view::npos ? 0 : blank + 1;
    const std::size_t end = FindExact(text, lineEnd, blank == std::string_view::npos ? 0 : blank);
    if (end == std::string_view::npos || end < weightStart + 1) {
      scratch.weightText.clear();
    } else {
      Form::Piece(text.substr(weightStart, end - 1 - weightStart), scratch.weightText);
    }
    cell.weight = TextToRoundedInt(scratch.weightText);
    from = second + 1;
  }
  if (found.size() < WeightTableSet::kMaxCellsPerRow) from = 0;
  return EntryIndex::Row{found, foundWords, from};
}

template <typename Form>
void CollectWeights(const VersionedText& source, std::string_view message, WeightTableSet& set, EntryIndex& index,
                    std::mutex& indexMutex) {
  set.Clear();
  // Taken before the text is read: a change while it is read gives it
  // another one, and the rows are then not said to come from this one.
  const std::uint64_t version = source.Version();
  const std::string_view text = source;
  if (text.empty()) return;
  try {
    thread_local std::vector<Text> tokens(kPassTokens);
    TokenizeSentence(message, tokens);

    // Punctuation tokens carry no weight; the rest keep their order.
    std::array<std::string_view, WeightTableSet::kMaxRows> words{};
    int rows = 0;
    for (const Text& token : tokens) {
      if (token.empty() || rows == WeightTableSet::kMaxRows) break;
      if (token == "?" || token == "." || token == "," || token == "!" || token == "-" || token == "\"") continue;
      words[rows++] = token;
    }

    const std::lock_guard<std::mutex> lock(indexMutex);
    const bool indexed = index.Sync(source, Form::kCr, Form::kLf, Form::kDash);

    thread_local std::vector<WeightPiece> found;
    thread_local Text foundWords;
    RowScratch scratch{{}, {}, {}, found, foundWords};
    std::size_t from = 0;  // the search goes on after the last row's entries only when it was full
    for (int row = 0; row < rows; ++row) {
      const Text word = LowerCopy(words[row]);
      set.StartRow(word);
      const std::size_t rowFrom = from;
      // A row that starts at the text's beginning depends on its word alone.
      std::optional<EntryIndex::Row> kept;
      if (indexed && from == 0) kept = index.KeptRow(word);
      if (!kept) {
        const bool keep = indexed && from == 0;
        kept = ReadRow<Form>(text, indexed ? &index : nullptr, word, from, scratch);
        if (keep) index.KeepRow(word, *kept);
      }
      set.AddCells(kept->cells, kept->words);
      set.SetSource({version, rowFrom});
      from = kept->nextFrom;
    }
    if (source.Version() != version) set.ForgetSources();
  } catch (const std::exception&) {
    // The rows collected so far stay and are scored.
  }
}

}  // namespace

void WeightTableSet::Clear() {
  rowCount_ = 0;
  used_ = 0;
  texts_.clear();
}

void WeightTableSet::StartRow(std::string_view messageWord) {
  messageWords_[rowCount_].assign(messageWord);
  rowBegin_[rowCount_] = used_;
  sources_[rowCount_] = {};
  rowNegative_[rowCount_] = false;
  ++rowCount_;
}

void WeightTableSet::Reserve(std::size_t more) {
  if (texts_.capacity() - texts_.size() >= more) return;
  const char* const before = texts_.data();
  texts_.reserve(std::max(texts_.size() + more, 2 * texts_.capacity()));
  const char* const after = texts_.data();
  auto moved = [&](std::string_view view) { return std::string_view(after + (view.data() - before), view.size()); };
  for (int k = 0; k < used_; ++k) {
    cells_[k].word = moved(cells_[k].word);
    cells_[k].capitalized = moved(cells_[k].capitalized);
  }
}

void WeightTableSet::AddCells(std::span<const WeightPiece> pieces, std::string_view words) {
  if (pieces.empty()) return;
  // Looked up, not called: a row holds hundreds of words.
  const std::array<char, 256>& upper = vexa::Cp1252UpperTable();
  Reserve(2 * words.size());
  const std::size_t needed = static_cast<std::size_t>(used_) + pieces.size();
  if (cells_.size() < needed) cells_.resize(needed);
  // The words, then the same words with each one's first character in
  // upper case.
  const std::size_t plain = texts_.size();
  const std::size_t capitals = plain + words.size();
  texts_.append(words);
  texts_.append(words);
  // In locals: the stores to the texts could otherwise change the count
  // and the cells' place, as far as the compiler knows.
  char* const base = texts_.data();
  char* const capital = base + capitals;
  const char* const word = base + plain;
  WeightCell* cell = cells_.data() + used_;
  bool negative = false;
  for (const WeightPiece& piece : pieces) {
    // Read before the store to the texts, which could otherwise change it.
    const std::uint32_t at = piece.at, length = piece.length;
    const std::int32_t weight = piece.weight;
    negative |= weight < 0;
    if (length > 0) capital[at] = upper[static_cast<unsigned char>(capital[at])];
    *cell++ = {std::string_view(word + at, length), std::string_view(capital + at, length), weight};
  }
  used_ = static_cast<int>(needed);
  if (negative && rowCount_ > 0) rowNegative_[rowCount_ - 1] = true;
}

void BuildWordWeightTables(std::string_view message, WeightTableSet& set) {
  static EntryIndex index;
  static std::mutex mutex;
  CollectWeights<PlainText>(g_ww3Words, message, set, index, mutex);
}

void BuildEmotionChipTables(std::string_view message, WeightTableSet& set) {
  static EntryIndex index;
  static std::mutex mutex;
  CollectWeights<ChipText>(g_emotionChip, message, set, index, mutex);
}

Text EncodeChipText(std::string_view text) {
  Text out;
  MapInto(text, kChipMaps.encode, out);
  return out;
}

Text DecodeChipText(std::string_view text) {
  Text out;
  MapInto(text, kChipMaps.decode, out);
  return out;
}

}  // namespace zuq
