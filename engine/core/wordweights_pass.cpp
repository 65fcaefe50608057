#include "core/wordweights_pass.h"

#include <cstring>
#include <new>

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

// Index of the first occurrence of `needle` at or after `from`, or npos.
std::size_t FindFrom(std::string_view hay, std::string_view needle, std::size_t from) {
  if (from > hay.size() || needle.size() > hay.size() - from) return std::string_view::npos;
  const void* hit = ::memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data())
             : std::string_view::npos;
}

// How the pass reads its weight text: plain, or in the chip's stored form.
struct PlainText {
  static void Key(std::string_view plain, Text& out) { out.assign(plain); }
  static void Piece(std::string_view stored, Text& out) { out.assign(stored); }
  static constexpr char kBlank = ' ';
  static constexpr char kCr = '\r';
  static constexpr char kLf = '\n';
};

struct ChipText {
  static void Key(std::string_view plain, Text& out) { MapInto(plain, kChipMaps.encode, out); }
  static void Piece(std::string_view stored, Text& out) { MapInto(stored, kChipMaps.decode, out); }
  static constexpr char kBlank = kChipMaps.encode[' '];
  static constexpr char kCr = kChipMaps.encode['\r'];
  static constexpr char kLf = kChipMaps.encode['\n'];
};

// Positions below are 0-based; the comments give the weight text's layout.
template <typename Form>
void CollectWeights(std::string_view text, std::string_view message, WeightTableSet& set) {
  set.Clear();
  if (text.empty()) return;
  try {
    thread_local std::vector<Text> tokens(kPassTokens);
    TokenizeSentence(message, tokens);

    // Punctuation tokens carry no weight; the rest keep their order.
    std::array<std::string_view, WeightTableSet::kMaxRows> words{};
    int rows = 0;
    for (const Text& token : tokens) {
      if (token.empty() || rows == WeightTableSet::kMaxRows) break;
      if (token == "?" || token == "." || token == "," || token == "!" || token == "-" || token == "\"")
        continue;
      words[rows++] = token;
    }

    const char crlf[2] = {Form::kCr, Form::kLf};
    const std::string_view lineEnd(crlf, 2);
    Text plainKey, key, weightText;
    std::size_t from = 0;  // the search goes on after the last row's entries only when it was full
    for (int row = 0; row < rows; ++row) {
      const Text word = LowerCopy(words[row]);
      set.StartRow(word);
      plainKey.assign("\r\n");
      plainKey += word;
      plainKey += '-';
      Form::Key(plainKey, key);

      int found = 0;
      std::size_t second = 0;
      for (; found < WeightTableSet::kMaxCellsPerRow; ++found) {
        const std::size_t at = FindFrom(text, key, from);
        if (at == std::string_view::npos) break;
        second = at + key.size();  // the second word's first character
        // The first two characters of the second word are passed over, so a
        // one-letter word runs on to the next blank.
        const std::size_t blank = second + 2 <= text.size() ? text.find(Form::kBlank, second + 2)
                                                            : std::string_view::npos;
        WeightCell& cell = set.AddCell();
        if (blank == std::string_view::npos) cell.word.clear();
        else Form::Piece(text.substr(second, blank - second), cell.word);
        cell.capitalized = cell.word;
        if (!cell.capitalized.empty()) cell.capitalized[0] = vexa::Cp1252Upper(cell.capitalized[0]);

        // The weight runs from after the blank to two characters before the
        // line end: the character right before the CR LF is not part of it.
        const std::size_t weightStart = blank == std::string_view::npos ? 0 : blank + 1;
        const std::size_t end = FindFrom(text, lineEnd, blank == std::string_view::npos ? 0 : blank);
        if (end == std::string_view::npos || end < weightStart + 1) {
          weightText.clear();
        } else {
          Form::Piece(text.substr(weightStart, end - 1 - weightStart), weightText);
        }
        cell.weight = TextToRoundedInt(weightText);
        from = second + 1;
      }
      if (found < WeightTableSet::kMaxCellsPerRow) from = 0;
    }
  } catch (const std::exception&) {
    // The rows collected so far stay and are scored.
  }
}

}  // namespace

void WeightTableSet::Clear() {
  rowCount_ = 0;
  used_ = 0;
}

void WeightTableSet::StartRow(std::string_view messageWord) {
  messageWords_[rowCount_].assign(messageWord);
  rowBegin_[rowCount_] = used_;
  ++rowCount_;
}

WeightCell& WeightTableSet::AddCell() {
  if (used_ == static_cast<int>(cells_.size())) cells_.emplace_back();
  return cells_[used_++];
}

void BuildWordWeightTables(std::string_view message, WeightTableSet& set) {
  CollectWeights<PlainText>(g_ww3Words, message, set);
}

void BuildEmotionChipTables(std::string_view message, WeightTableSet& set) {
  CollectWeights<ChipText>(g_emotionChip, message, set);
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
