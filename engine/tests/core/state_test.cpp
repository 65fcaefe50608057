/*
 * Resets the engine's global state, then checks that its flags and text are cleared while the
 * tables keep their full sizes.
 */
#include "core/state.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineState, StartsEmptyWithFullCapacities) {
  zuq::ResetEngineState();
  EXPECT_TRUE(zuq::g_memory.empty());
  EXPECT_TRUE(zuq::g_finalOutMessage.empty());
  EXPECT_EQ(zuq::g_lastRelevance, 0);
  EXPECT_FALSE(zuq::g_hardMatchEnabled);
  EXPECT_EQ(zuq::g_candidates.size(), 100001u);
  EXPECT_EQ(zuq::g_relatedWordTable.size(), 201u * 401u);
  EXPECT_EQ(zuq::g_niallWords.size(), 20002u);
  EXPECT_EQ(zuq::g_niallSentence.size(), 10001u);
  EXPECT_EQ(zuq::g_recentResponses.size(), 101u);
  EXPECT_EQ(zuq::g_dt3Trivials.size(), 500u);
  // Checked at compile time: a size other than a pointer's stops the build.
  static_assert(sizeof(zuq::g_callbackAddress) == sizeof(void*));
}

}  // namespace
