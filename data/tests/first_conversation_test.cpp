// The first conversation of a fresh installation: the engine set up the way
// start-up sets it up from the shipped files, then the user's first messages.
#include <gtest/gtest.h>

#include <string>

#include "startedengine.h"

namespace {

class FirstConversation : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine_.Missing().empty()) << engine_.Missing().front(); }

  std::string Say(const std::string& message) { return engine_.Say(message); }
  bool FromMemory(const std::string& reply) const { return engine_.FromMemory(reply); }

  vexa::content::StartedEngine engine_{VEXA_SHIPPED_DIR};
};

TEST_F(FirstConversation, HelloIsAnsweredWithAGreetingFromTheMemory) {
  const std::string reply = Say("Hello");
  EXPECT_TRUE(FromMemory(reply)) << reply;
  EXPECT_NE(reply.find("ello"), std::string::npos) << reply;
}

TEST_F(FirstConversation, TopicsOfTheMemoryFindTheirStatements) {
  const struct { const char* message; const char* word; } turns[] = {
      {"I love music.", "usic"},
      {"Have you ever been to Paris?", "Paris"},
      {"Do you like the stars?", "star"},
      {"What is your favourite book?", "book"},
      {"What is your name?", "name"},
      {"Tell me about the moon.", "moon"},
  };
  for (const auto& t : turns) {
    const std::string reply = Say(t.message);
    EXPECT_TRUE(FromMemory(reply)) << t.message << " -> " << reply;
    EXPECT_NE(reply.find(t.word), std::string::npos) << t.message << " -> " << reply;
  }
}

}  // namespace
