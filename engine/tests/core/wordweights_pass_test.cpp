#include "core/wordweights_pass.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/cp1252.h"
#include "core/helpers.h"
#include "core/state.h"
#include "core/tokenizers.h"

namespace {

using zuq::Text;
using Cells = std::vector<std::pair<std::string, int>>;

Cells RowCells(const zuq::WeightTableSet& set, int row) {
  Cells out;
  for (const zuq::WeightCell& cell : set.Row(row)) out.emplace_back(cell.word, cell.weight);
  return out;
}

// Word-weights lines as the engine stores them: each line ends in CR CR LF.
Text Stored(std::initializer_list<const char*> lines) {
  Text text;
  for (const char* line : lines) text += Text(line) + "\r\r\n";
  return text;
}

class WeightPasses : public ::testing::Test {
 protected:
  void SetUp() override { zuq::ResetEngineState(); }
  void TearDown() override { zuq::ResetEngineState(); }

  // Every cell's capitalised form is its word with the first character in
  // upper case, each character as Cp1252Upper gives it.
  static void ExpectCapitalised(const zuq::WeightTableSet& set, const char* message) {
    for (const zuq::WeightCell& cell : set.Cells()) {
      Text capitalised(cell.word);
      if (!capitalised.empty()) capitalised[0] = vexa::Cp1252Upper(capitalised[0]);
      EXPECT_EQ(cell.capitalized, capitalised) << message;
    }
  }

  // Runs the word-weight pass on `text` and the chip pass on its stored form;
  // both must collect the same.
  zuq::WeightTableSet& Collect(const Text& text, const char* message) {
    zuq::g_ww3Words = text;
    zuq::g_emotionChip = zuq::EncodeChipText(text);
    zuq::BuildWordWeightTables(message, weights_);
    zuq::BuildEmotionChipTables(message, chip_);
    ExpectCapitalised(weights_, message);
    ExpectCapitalised(chip_, message);
    EXPECT_EQ(chip_.RowCount(), weights_.RowCount()) << message;
    for (int row = 0; row < weights_.RowCount(); ++row) {
      EXPECT_EQ(chip_.MessageWord(row), weights_.MessageWord(row));
      EXPECT_EQ(RowCells(chip_, row), RowCells(weights_, row)) << message << " row " << row;
    }
    return weights_;
  }

  zuq::WeightTableSet weights_;
  zuq::WeightTableSet chip_;
};

TEST_F(WeightPasses, CollectThePairsOfEveryMessageWord) {
  const Text text = Stored({"a-b 3", "love-you 7", "love-me 12"});
  const zuq::WeightTableSet& set = Collect(text, "I love you");
  ASSERT_EQ(set.RowCount(), 3);
  EXPECT_EQ(set.MessageWord(0), "i");
  EXPECT_EQ(RowCells(set, 0), Cells{});
  EXPECT_EQ(set.ColumnCount(0), 1);
  EXPECT_EQ(RowCells(set, 1), (Cells{{"you", 7}, {"me", 12}}));
  EXPECT_EQ(set.ColumnCount(1), 3);
  EXPECT_EQ(RowCells(set, 2), Cells{});
  ASSERT_EQ(set.Cells().size(), 2u);
  EXPECT_EQ(set.Cells()[1].capitalized, "Me");

  // The first line has no line end before it and is never found; capitals
  // and punctuation in the message do not matter.
  const zuq::WeightTableSet& again = Collect(text, "A, LOVE?");
  ASSERT_EQ(again.RowCount(), 2);
  EXPECT_EQ(RowCells(again, 0), Cells{});
  EXPECT_EQ(RowCells(again, 1), (Cells{{"you", 7}, {"me", 12}}));
}

TEST_F(WeightPasses, ReadEntriesByTheStoredLineLayout) {
  // Lines ended by CR LF alone lose the last digit of their weight.
  EXPECT_EQ(RowCells(Collect("\r\nlove-you 7\r\nlove-me 12\r\n", "love"), 0), (Cells{{"you", 0}, {"me", 1}}));
  // A one-letter second word runs on to the next blank further on.
  EXPECT_EQ(RowCells(Collect(Stored({"", "cat-a 5", "dog-b 2"}), "cat"), 0), (Cells{{"a 5\r\r\ndog-b", 2}}));
  // A pair on several lines fills a column for each.
  EXPECT_EQ(RowCells(Collect(Stored({"", "cat-dog 10", "cat-dog 20", "cat-dog 30"}), "cat"), 0),
            (Cells{{"dog", 10}, {"dog", 20}, {"dog", 30}}));
  EXPECT_EQ(RowCells(Collect(Stored({"", "cat-dog 2.5", "cat-dog -2.5", "cat-dog x"}), "cat"), 0),
            (Cells{{"dog", 3}, {"dog", -3}, {"dog", 0}}));
  // A "-" right before a line end: the next line's entry starts inside the
  // second word of this one and is passed over.
  EXPECT_EQ(RowCells(Collect("\r\nw-\r\nw-x 5\r\r\n", "w"), 0), (Cells{{"\r\nw-x", 5}}));
  // A message word holding a line end still finds its entry.
  EXPECT_EQ(RowCells(Collect(Stored({"", "love", "you-me 5"}), "love\r\r\nyou"), 0), (Cells{{"me", 5}}));
  EXPECT_EQ(Collect("", "cat").RowCount(), 0);
}

TEST_F(WeightPasses, SeeATextReplacedInPlace) {
  Collect(Stored({"", "love-you 7"}), "love");
  zuq::g_ww3Words = Stored({"", "love-yuo 8"});  // same length, same buffer
  zuq::BuildWordWeightTables("love", weights_);
  EXPECT_EQ(RowCells(weights_, 0), (Cells{{"yuo", 8}}));
  zuq::g_ww3Words.Edit([](Text& text) { text[text.find('8')] = '9'; });
  zuq::BuildWordWeightTables("love", weights_);
  EXPECT_EQ(RowCells(weights_, 0), (Cells{{"yuo", 9}}));
  zuq::g_emotionChip.Edit([](Text& text) { text = zuq::EncodeChipText(Stored({"", "love-oyu 4"})); });
  zuq::BuildEmotionChipTables("love", chip_);
  EXPECT_EQ(RowCells(chip_, 0), (Cells{{"oyu", 4}}));
}

TEST_F(WeightPasses, KeepToTheirLimitsAndReuseTheSet) {
  std::string message;
  for (int i = 0; i < 250; ++i) message += "w" + std::to_string(i) + " ";
  EXPECT_EQ(Collect(Stored({"", "w0-x 1"}), message.c_str()).RowCount(), 198);

  // A full row of 798 entries lets the next row go on after its last entry;
  // a row that runs out sends the next one back to the start.
  Text many = "\r\n";
  for (int i = 0; i < 800; ++i) many += "w-x" + std::to_string(i) + " 1\r\r\n";
  const zuq::WeightTableSet& full = Collect(many, "w w");
  EXPECT_EQ(full.ColumnCount(0), 799);
  EXPECT_EQ(RowCells(full, 1), (Cells{{"x798", 1}, {"x799", 1}}));
  const zuq::WeightTableSet& twice = Collect(Stored({"", "v-xy 1"}), "v v");
  EXPECT_EQ(RowCells(twice, 0), (Cells{{"xy", 1}}));
  EXPECT_EQ(RowCells(twice, 1), (Cells{{"xy", 1}}));
  EXPECT_EQ(twice.Cells().size(), 2u);  // the larger fill before is gone
}

// The pass as a plain walk of the text: what the index and the rows kept
// between turns must give.
struct ReferenceRow {
  Text word;
  Cells cells;
  bool operator==(const ReferenceRow&) const = default;
};

std::vector<ReferenceRow> ReferenceRows(const Text& text, const Text& message) {
  if (text.empty()) return {};  // no rows at all, not rows without cells
  std::vector<Text> tokens(201);
  zuq::TokenizeSentence(message, tokens);
  std::vector<ReferenceRow> rows;
  std::size_t from = 0;
  for (const Text& token : tokens) {
    if (token.empty() || rows.size() == zuq::WeightTableSet::kMaxRows) break;
    if (token == "?" || token == "." || token == "," || token == "!" || token == "-" || token == "\"") continue;
    ReferenceRow& row = rows.emplace_back();
    row.word = zuq::LowerCopy(token);
    const Text key = "\r\n" + row.word + "-";
    std::size_t at;
    while (row.cells.size() < zuq::WeightTableSet::kMaxCellsPerRow &&
           (at = from <= text.size() ? text.find(key, from) : Text::npos) != Text::npos) {
      const std::size_t second = at + key.size();
      const std::size_t blank = second + 2 <= text.size() ? text.find(' ', second + 2) : Text::npos;
      const Text word = blank == Text::npos ? Text() : text.substr(second, blank - second);
      const std::size_t weightStart = blank == Text::npos ? 0 : blank + 1;
      const std::size_t end = text.find("\r\n", blank == Text::npos ? 0 : blank);
      const Text weight =
          end == Text::npos || end < weightStart + 1 ? Text() : text.substr(weightStart, end - 1 - weightStart);
      row.cells.emplace_back(word, zuq::TextToRoundedInt(weight));
      from = second + 1;
    }
    if (row.cells.size() < zuq::WeightTableSet::kMaxCellsPerRow) from = 0;
  }
  return rows;
}

std::vector<ReferenceRow> Rows(const zuq::WeightTableSet& set) {
  std::vector<ReferenceRow> rows;
  for (int row = 0; row < set.RowCount(); ++row) rows.push_back({set.MessageWord(row), RowCells(set, row)});
  return rows;
}

TEST_F(WeightPasses, MatchAPlainWalkOfTheTextTurnAfterTurn) {
  // Small vocabularies, so that messages meet the same words again and rows
  // fill up; lines of every shape the readers meet.
  std::mt19937 rng(11);
  const std::vector<Text> words = {"a", "b", "ab", "ba", "the", "The", "\xE9t\xC9", "x-y", "a b"};
  auto pick = [&](const std::vector<Text>& from) { return from[rng() % from.size()]; };
  const std::vector<Text> weights = {"3", "-2", "2.5", "1e1", "40", "", " 7", "x"};
  const std::vector<Text> ends = {"\r\r\n", "\r\r\n", "\r\n", "\n", ""};
  for (int round = 0; round < 60; ++round) {
    Text text = rng() % 4 ? "\r\n" : "";
    const int lines = round % 10 == 9 ? 2400 : static_cast<int>(rng() % 40);
    for (int i = 0; i < lines; ++i) {
      // The long texts give "a" and "the" rows of more than the 798 a row holds.
      text += (lines > 100 ? Text(rng() % 2 ? "a" : "the") : pick(words)) + (rng() % 8 ? "-" : "") + pick(words);
      if (rng() % 8) text += " ";
      text += pick(weights) + pick(ends);
    }
    for (int turn = 0; turn < 12; ++turn) {
      if (turn == 8 && !text.empty()) {
        // Changed in place between turns, as learning changes it.
        zuq::g_ww3Words.Edit([&](Text& t) { t[rng() % t.size()] = 'a'; });
        text = zuq::g_ww3Words.str();
      }
      Text message;
      for (int k = static_cast<int>(rng() % 6); k >= 0; --k) message += pick(words) + (rng() % 5 ? " " : ", ");
      if (turn == 8) {
        zuq::BuildWordWeightTables(message, weights_);
      } else {
        Collect(text, message.c_str());
      }
      ASSERT_EQ(Rows(weights_), ReferenceRows(text, message))
          << "round " << round << " turn " << turn << " " << message;
    }
  }
}

TEST(ChipTable, IsAPermutationSoDecodingUndoesEncoding) {
  std::set<char> plain, stored;
  for (const zuq::ChipPair& pair : zuq::ChipSubstitutionTable) {
    plain.insert(pair.plain);
    stored.insert(pair.stored);
  }
  EXPECT_EQ(plain.size(), 110u);
  EXPECT_EQ(stored, plain);

  Text every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  const Text texts[] = {every, "", "love-you 7\r\r\n", "\xF0\x01"};
  for (const Text& text : texts) {
    const Text encoded = zuq::EncodeChipText(text);
    EXPECT_EQ(encoded.size(), text.size());
    EXPECT_EQ(zuq::DecodeChipText(encoded), text);
  }
  EXPECT_NE(zuq::EncodeChipText("love-you 7\r\r\n"), "love-you 7\r\r\n");
  EXPECT_EQ(zuq::EncodeChipText("\xF0\x01"), "\xF0\x01");  // not in the table
}

}  // namespace
