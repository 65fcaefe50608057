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
  // "hi" is shorter than any word the memory's own pairs weigh. (It comes
  // first: after "Hello" the learnt "Hello." would answer it.)
  for (const char* greeting : {"hi", "Hello"}) {
    const std::string reply = Say(greeting);
    EXPECT_TRUE(FromMemory(reply)) << greeting << " -> " << reply;
    EXPECT_NE(reply.find("ello"), std::string::npos) << greeting << " -> " << reply;
  }
}

TEST_F(FirstConversation, TopicsOfTheMemoryFindTheirStatements) {
  const struct {
    const char* message;
    const char* word;
  } turns[] = {
      {"I love music.", "usic"},
      {"Have you ever been to Paris?", "Paris"},
      {"Do you like the stars?", "star"},
      {"What is your favourite book?", "book"},
      {"What is your name?", "name"},
      {"Tell me about the moon.", "moon"},
      // A name typed in lower case, as the memory does not write it.
      {"have you been to london?", "London"},
      // A word of praise on its own line, which the engine searches as it
      // stands (unlike "yes" or "ok").
      {"awesome", "glad"},
  };
  for (const auto& t : turns) {
    const std::string reply = Say(t.message);
    EXPECT_TRUE(FromMemory(reply)) << t.message << " -> " << reply;
    EXPECT_NE(reply.find(t.word), std::string::npos) << t.message << " -> " << reply;
  }
}

}  // namespace
