// The word-weight and emotion-chip passes: for every word of the user message
// they collect, from a weight text, the words the text pairs with it and the
// weight of each pair, into a WeightTableSet that the statement search scores
// against every statement.
//
// Weight-text entries, as both passes read them:
//   CR LF  first-word "-" second-word " " weight  X  CR LF
// where X is one character that is not part of the weight (the word-weights
// file is stored in text mode, so its lines end in CR CR LF and X is the first
// CR). The first word is the message word in lower case; an entry on the very
// first line of a text (no CR LF before it) is never found. The emotion-chip
// text has the same layout with every character in its stored form
// (EncodeChipText).
//
// ---- For the statement search ----------------------------------------------
// Keep one WeightTableSet per pass for the life of the thread (for example a
// thread_local or a member of the search's context) and hand the same object
// to the pass on every search: the pass clears it and refills it in place, so
// once the words of a few turns have been seen, a pass allocates nothing.
//
// Scoring walk (the order matters where a cap applies after every addition):
//
//   for (const zuq::WeightCell& cell : set.Cells()) {    // row by row, column by column
//     if (Contains(statement, cell.capitalized) || Contains(statement, cell.word)) ...
//       cell.weight
//   }
//
// Cost: each pass indexes its weight text the first time it sees it (and again
// after the text changes, as its version tells), then finds a message word's
// entries without walking the text, and keeps the rows of the words it met
// for the turns that meet them again. Building the index of a 4 MB text takes
// some 15 ms once; a pass over it after that well under 1 ms.
//
// Cells() is the flat list of every collected word; Row(r) gives the cells of
// message word r only (columns 1 and on) and MessageWord(r) its column 0.
// `capitalized` is precomputed (first character upper-cased as UpperCopy
// does), so the search builds no text per statement. The cell texts are views
// of the set's own storage and stay valid until the next pass fills the set. Cell words may be empty (an entry without
// a blank after its second word); an empty word is contained in every text.
// ------------------------------------------------------------------------------
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/state.h"

namespace zuq {

// The texts of a cell are views of its set's own storage.
struct WeightCell {
  std::string_view word;         // the paired word, as the weight text holds it (decoded)
  std::string_view capitalized;  // `word` with its first character upper-cased
  std::int32_t weight = 0;
};

// A cell as a pass hands it to the set: where its word stands in a run of
// words, and its weight.
struct WeightPiece {
  std::uint32_t at = 0;
  std::uint32_t length = 0;
  std::int32_t weight = 0;
};

// The words and weights one pass collected: row r belongs to message word r
// (column 0), its cells to columns 1 and on.
class WeightTableSet {
 public:
  WeightTableSet() = default;
  // The cells view the set's own texts.
  WeightTableSet(const WeightTableSet&) = delete;
  WeightTableSet& operator=(const WeightTableSet&) = delete;

  // The passes fill rows 0 to 197 with message words (row 198 marks the end
  // when all 198 are used) and columns 1 to 798 with pair words.
  static constexpr int kMaxRows = 198;
  static constexpr int kMaxCellsPerRow = 798;

  // Empties the set; storage is kept for the next fill.
  void Clear();

  // Rows with a message word, from row 0.
  int RowCount() const { return rowCount_; }
  const Text& MessageWord(int row) const { return messageWords_[row]; }
  // Used columns of a row, column 0 included (1 for a row without cells).
  int ColumnCount(int row) const { return RowEnd(row) - rowBegin_[row] + 1; }
  // The cells of one row, in the order of the weight text.
  std::span<const WeightCell> Row(int row) const {
    return {cells_.data() + rowBegin_[row], static_cast<std::size_t>(RowEnd(row) - rowBegin_[row])};
  }
  // Whether some cell of the row weighs less than 0.
  bool RowHasNegative(int row) const { return rowNegative_[row]; }
  // Every cell, rows in order and each row's cells in order.
  std::span<const WeightCell> Cells() const { return {cells_.data(), static_cast<std::size_t>(used_)}; }

  // Filling, for the passes: a new row for a message word, then its cells:
  // piece k's word is words.substr(pieces[k].at, pieces[k].length).
  void StartRow(std::string_view messageWord);
  void AddCells(std::span<const WeightPiece> pieces, std::string_view words);

  // Where a whole row came from: a pass over the same version of its text
  // that starts looking at the same place for the same word finds the same
  // cells, so a row can be known again without reading them. A version of 0
  // says nothing is known (a row cut short, or filled by hand).
  struct RowSource {
    std::uint64_t version = 0;
    std::uint64_t from = 0;
  };
  const RowSource& Source(int row) const { return sources_[row]; }
  // For the row started last, once its cells are in.
  void SetSource(RowSource source) { sources_[rowCount_ - 1] = source; }
  void ForgetSources() { sources_.fill({}); }

 private:
  int RowEnd(int row) const { return row + 1 < rowCount_ ? rowBegin_[row + 1] : used_; }
  // Makes room for `more` characters in texts_, moving the cells' views
  // along when the storage moves.
  void Reserve(std::size_t more);

  std::array<Text, kMaxRows> messageWords_{};
  std::array<int, kMaxRows> rowBegin_{};
  std::array<RowSource, kMaxRows> sources_{};
  std::array<bool, kMaxRows> rowNegative_{};
  int rowCount_ = 0;
  std::vector<WeightCell> cells_;  // grows to the largest fill seen, never shrinks
  int used_ = 0;
  Text texts_;  // each row's words, then the same words capitalized
};

// The word-weight pass over g_ww3Words. Clears the set first; an empty text
// leaves it empty. A failure while collecting (memory) ends the pass quietly
// with the rows filled so far.
void BuildWordWeightTables(std::string_view message, WeightTableSet& set);
// The emotion-chip pass over g_emotionChip: the same walk with encoded search
// keys; the words and weights taken out are decoded.
void BuildEmotionChipTables(std::string_view message, WeightTableSet& set);

// The character table of the stored emotion chip: 110 pairs of a plain and a
// stored character, a permutation of its 110 characters (tab, LF, CR, the
// printable ASCII characters and the twelve letters 0xE0 to 0xEB), so decoding
// gives back every encoded text. Characters it does not list stay as they are.
struct ChipPair {
  char plain;
  char stored;
};
inline constexpr std::array<ChipPair, 110> ChipSubstitutionTable{
    {{'\x09', '('}, {'\x0A', 'M'}, {'\x0D', 'r'},  {' ', ')'},    {'!', 'N'},    {'"', 's'},    {'#', '*'},
     {'$', 'O'},    {'%', 't'},    {'&', '+'},     {'\'', 'P'},   {'(', 'u'},    {')', ','},    {'*', 'Q'},
     {'+', 'v'},    {',', '-'},    {'-', 'R'},     {'.', 'w'},    {'/', '.'},    {'0', 'S'},    {'1', 'x'},
     {'2', '/'},    {'3', 'T'},    {'4', 'y'},     {'5', '0'},    {'6', 'U'},    {'7', 'z'},    {'8', '1'},
     {'9', 'V'},    {':', '{'},    {';', '2'},     {'<', 'W'},    {'=', '|'},    {'>', '3'},    {'?', 'X'},
     {'@', '}'},    {'A', '4'},    {'B', 'Y'},     {'C', '~'},    {'D', '5'},    {'E', 'Z'},    {'F', '\xE0'},
     {'G', '6'},    {'H', '['},    {'I', '\xE1'},  {'J', '7'},    {'K', '\\'},   {'L', '\xE2'}, {'M', '8'},
     {'N', ']'},    {'O', '\xE3'}, {'P', '9'},     {'Q', '^'},    {'R', '\xE4'}, {'S', ':'},    {'T', '_'},
     {'U', '\xE5'}, {'V', ';'},    {'W', '`'},     {'X', '\xE6'}, {'Y', '<'},    {'Z', 'a'},    {'[', '\xE7'},
     {'\\', '='},   {']', 'b'},    {'^', '\xE8'},  {'_', '>'},    {'`', 'c'},    {'a', '\xE9'}, {'b', '?'},
     {'c', 'd'},    {'d', '\xEA'}, {'e', '@'},     {'f', 'e'},    {'g', '\xEB'}, {'h', 'A'},    {'i', 'f'},
     {'j', '\x09'}, {'k', 'B'},    {'l', 'g'},     {'m', '\x0A'}, {'n', 'C'},    {'o', 'h'},    {'p', '\x0D'},
     {'q', 'D'},    {'r', 'i'},    {'s', ' '},     {'t', 'E'},    {'u', 'j'},    {'v', '!'},    {'w', 'F'},
     {'x', 'k'},    {'y', '"'},    {'z', 'G'},     {'{', 'l'},    {'|', '#'},    {'}', 'H'},    {'~', 'm'},
     {'\xE0', '$'}, {'\xE1', 'I'}, {'\xE2', 'n'},  {'\xE3', '%'}, {'\xE4', 'J'}, {'\xE5', 'o'}, {'\xE6', '&'},
     {'\xE7', 'K'}, {'\xE8', 'p'}, {'\xE9', '\''}, {'\xEA', 'L'}, {'\xEB', 'q'}}};

Text EncodeChipText(std::string_view text);
Text DecodeChipText(std::string_view text);

}  // namespace zuq
