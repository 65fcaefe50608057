// The word-pair map that the word weights are counted from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordpairs.h"

namespace {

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

}  // namespace
