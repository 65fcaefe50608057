// The first conversation of a fresh installation: the engine set up the way
// start-up sets it up from the shipped files, then the user's first messages.
#include <gtest/gtest.h>

#include <string>

#include "base/textfile.h"
#include "core/helpers.h"
#include "core/state.h"
#include "core/turn.h"
#include "memorytext.h"
#include "server/loaders.h"

namespace {

std::string Shipped(const std::string& name) {
  std::string text;
  EXPECT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/" + name, text)) << name;
  return text;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

class FirstConversation : public ::testing::Test {
 protected:
  void SetUp() override {
    zuq::ResetEngineState();
    const std::string settings = Shipped("Data/Settings.dat");
    // What start-up sends while it reads the settings keys ...
    zuq::g_minimumRelevance = 15;
    zuq::g_sameWordValue = 50;
    zuq::g_relatedWordValue = 20;
    zuq::g_hardMatchEnabled = zuq::g_onTopicEnabled = zuq::g_relatedEnabled = zuq::g_wordWeightsEnabled = true;
    ASSERT_NE(settings.find("MinRelevance=15\r\n"), std::string::npos);
    ASSERT_NE(settings.find("SameWordValue=50\r\n"), std::string::npos);
    ASSERT_NE(settings.find("MatchWordValue=20\r\n"), std::string::npos);
    // ... then the engine set-up and the personality loader.
    zuq::LoadVexaSettings(settings);
    zuq::g_trivString = Shipped("Data/TrivialWords.dat");
    zuq::g_trivString2 = Shipped("Data/TrivialWords2.dat");
    zuq::g_trivString3 = Shipped("Data/TrivialWords3.dat");
    zuq::g_usersName = "User";
    zuq::g_botName = "Vexa";
    zuq::g_mobyDictionary = Shipped("Data/Mobypos.txt");
    zuq::g_learningEnabled = true;
    zuq::g_ww3Words = Shipped("Personalities/Vexa.dt3");
    zuq::LoadDT2(Shipped("Personalities/Vexa.dt2"));
    std::string memory = Shipped("Personalities/Vexa.mem");
    ReplaceAll(memory, "\r\n\r\n\r\n", "\r\n\r\n");
    ReplaceAll(memory, std::string(vexa::content::kMemoryTrailer) + "\r\n", "");
    zuq::LoadMemory(memory);
    statements_ = vexa::content::MemoryStatements(Shipped("Personalities/Vexa.mem"));
  }
  void TearDown() override { zuq::ResetEngineState(); }

  // As the program's turn does: the lower-cased words of the message that no
  // trivial list ends with become the hard-match words, the sixth replacing the first.
  void SetHardMatchWords(const std::string& message) {
    std::string trivial = Shipped("Data/TrivialWords.dat") + Shipped("Data/TrivialWords2.dat") +
                          Shipped("Data/TrivialWords3.dat");
    for (char& c : trivial) c = char(std::tolower(static_cast<unsigned char>(c)));
    int slot = 0;
    for (const std::string& w : vexa::content::LowerWords(message)) {
      if (trivial.find(w + "\r\n") != std::string::npos) continue;
      zuq::g_hardMatchWords[slot] = w;
      slot = (slot + 1) % zuq::kHardMatchWords;
    }
  }

  std::string Say(const std::string& message) {
    SetHardMatchWords(message);
    zuq::DeliverMessageCore(message);
    return zuq::g_finalOutMessage;
  }
  // The reply is one of the shipped statements (up to its finishing).
  bool FromMemory(const std::string& reply) const {
    for (const auto& s : statements_)
      if (vexa::content::LowerWords(s) == vexa::content::LowerWords(reply)) return true;
    return false;
  }

  std::vector<std::string> statements_;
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
