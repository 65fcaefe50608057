/*
 * Checks the counting of word pairs, first on plain texts and then from file to file.
 * BuildWordWeightText turns lines into sorted "pair count" lines; ParseWordWeightMap does the same
 * for a file, leaves the result in g_wordWeights and saves it.
 */
#include "language/wordweight_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/textfile.h"
#include "core/state.h"

namespace {

using zuq::Text;
namespace fs = std::filesystem;

const char kPairFile[] = "love-you\r\nlove-you\r\nyou-me\r\nLove-You\r\nit's-me\r\n";

TEST(WordWeightMap, CountsSortsAndKeepsOnlyWordPairs) {
  struct Case {
    const char* pairs;
    const char* weights;
  };
  // Lines with capitals, apostrophes, blanks or a CR inside are dropped, and "Love-You" isn't
  // counted as "love-you". An empty line does count, under an empty word, hence " 1"; a lone LF
  // also ends a line.
  const Case cases[] = {
      // The read after the final line break yields an empty line.
      {kPairFile, " 1\r\nlove-you 2\r\nyou-me 1\r\n"},
      {"love-you\r\nlove-you\r\nyou-me\r\nLove-You\r\nit's-me", "love-you 2\r\nyou-me 1\r\n"},
      {"ab\r\na-b", "a-b 1\r\nab 1\r\n"},           // "-" sorts before the letters
      {"-\r\nred rose\r\nx\r\r\ny\rz", "- 1\r\n"},  // a lone CR stays in its line
      {"b-a\nb-a\r\n\r\nb", " 1\r\nb 1\r\nb-a 2\r\n"},
      {"", " 1\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(zuq::BuildWordWeightText(c.pairs), c.weights) << c.pairs;
}

class WordWeightMapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    zuq::ResetEngineState();
    // A folder name outside ASCII: the engine's paths are CP-1252 texts.
    dir_ = fs::path(std::getenv("HOME")) / "wwmap-\xC3\xA9t\xC3\xA9";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    cpDir_ = std::string(std::getenv("HOME")) + "/wwmap-\xE9t\xE9";
  }
  void TearDown() override {
    fs::remove_all(dir_);
    zuq::ResetEngineState();
  }
  // One folder in two encodings: é is C3 A9 in the UTF-8 dir_ and E9 in the CP-1252 cpDir_. The
  // engine gets cpDir_ and the checks look in dir_, so a wrong conversion shows.
  fs::path dir_;
  std::string cpDir_;
};

TEST_F(WordWeightMapFiles, WritesTheWeightsFileInTextMode) {
  ASSERT_TRUE(vexa::AtomicSave((dir_ / "Vexa.w3tmp").string(), kPairFile));
  const std::string in = cpDir_ + "/Vexa.w3tmp";
  const std::string out = cpDir_ + "/Vexa.dt3";
  EXPECT_TRUE(zuq::ParseWordWeightMap(in.c_str(), out.c_str()));
  EXPECT_EQ(zuq::g_wordWeights, " 1\r\nlove-you 2\r\nyou-me 1\r\n");
  // Text mode writes each LF as CR LF, so the CR LF in memory becomes CR CR LF on disk.
  EXPECT_EQ(vexa::ReadWholeFileOr((dir_ / "Vexa.dt3").string()), " 1\r\r\nlove-you 2\r\r\nyou-me 1\r\r\n");
}

TEST_F(WordWeightMapFiles, MissingInputGivesEmptyWeightsAndUnwritableOutputIsReported) {
  zuq::g_wordWeights = "old";
  const std::string missing = cpDir_ + "/none.w3tmp";
  const std::string out = cpDir_ + "/Vexa.dt3";
  // A missing file isn't an error and gives no lines at all, unlike an empty text, which gives "
  // 1".
  EXPECT_TRUE(zuq::ParseWordWeightMap(missing.c_str(), out.c_str()));
  EXPECT_EQ(zuq::g_wordWeights, "");
  ASSERT_TRUE(fs::exists(dir_ / "Vexa.dt3"));
  EXPECT_EQ(fs::file_size(dir_ / "Vexa.dt3"), 0u);

  ASSERT_TRUE(vexa::AtomicSave((dir_ / "Vexa.w3tmp").string(), kPairFile));
  const std::string in = cpDir_ + "/Vexa.w3tmp";
  const std::string nowhere = cpDir_ + "/no/such/folder/Vexa.dt3";
  std::string error;
  EXPECT_FALSE(zuq::ParseWordWeightMap(in.c_str(), nowhere.c_str(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(zuq::g_wordWeights, " 1\r\nlove-you 2\r\nyou-me 1\r\n");  // replaced before the save
}

}  // namespace
