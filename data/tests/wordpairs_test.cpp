// The word-pair map that the word weights are counted from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordpairs.h"

namespace {

using vexa::content::AddCountedPairs;
using vexa::content::BuildWordPairMap;
using vexa::content::PairTokens;

TEST(WordPairMap, TokensFollowTheBuildersRules) {
  const struct { const char* statement; std::vector<std::string> tokens; } cases[] = {
      {"The cat sat.", {"The", "cat", "sat", "."}},
      {"Hello, world! Is 3.5 ok?", {"Hello", ",", "world", "!", "Is", "3.5", "ok", "?"}},
      {"don't 'quoted' Paris' streets", {"don't", "'", "quoted", "'", "Paris", "'", "streets"}},
      {"(well) \"yes\"", {"(", "well", ")", "\"", "yes", "\""}},
  };
  for (const auto& c : cases) EXPECT_EQ(PairTokens(c.statement), c.tokens) << c.statement;
  std::string many;
  for (int i = 0; i < 250; ++i) many += "word ";
  EXPECT_EQ(PairTokens(many).size(), 199u);
}

TEST(WordPairMap, PairsEveryOrderedPairOfLongTokensLastStatementFirst) {
  EXPECT_EQ(BuildWordPairMap({"The cat sat."}),
            "The-cat\r\nThe-sat\r\ncat-The\r\ncat-sat\r\nsat-The\r\nsat-cat\r\n\r\n");
  // Two-letter tokens are never paired; a word twice is paired with itself.
  EXPECT_EQ(BuildWordPairMap({"the dog is the"}), "the-dog\r\nthe-the\r\ndog-the\r\ndog-the\r\nthe-the\r\nthe-dog\r\n\r\n");
  EXPECT_EQ(BuildWordPairMap({"one two", "red sky"}), "red-sky\r\nsky-red\r\none-two\r\ntwo-one\r\n\r\n");
  // A use counter never reaches the map.
  EXPECT_EQ(BuildWordPairMap({"Nice day #[3]#"}), "Nice-day\r\nday-Nice\r\n\r\n");
  EXPECT_EQ(BuildWordPairMap({}), "\r\n");
}

// Listed pairs join the map as often as their count says, before its last
// line end, so the engine's count gives them that weight; a line the map's
// format cannot hold is refused, naming the line.
TEST(WordPairMap, ListedPairsJoinTheMapCountedAndBadLinesAreRefused) {
  std::string map = "cat-sat\r\n\r\n", error;
  ASSERT_TRUE(AddCountedPairs("# a comment\r\ni-you 2\r\n\r\nmy-you 1\n", map, &error)) << error;
  EXPECT_EQ(map, "cat-sat\r\ni-you\r\ni-you\r\nmy-you\r\n\r\n");
  for (const char* bad : {"i-you", "i-you 0", "i-you 1001", "I-you 3", "iyou 3", "i-you-me 3", "i- 3", "i-you x"}) {
    std::string m = "\r\n";
    EXPECT_FALSE(AddCountedPairs(bad, m, &error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_EQ(m, "\r\n") << bad;
  }
}

}  // namespace
