// The host's calls while turns run: in callback mode on the engine's worker
// threads, without it inside the turn on the host's own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/hooks.h"
#include "com_test_engine.h"
#include "core/turn.h"
#include "server/exports.h"

using vexa::com::Bstr;

namespace {

using TurnRaceTest = EngineObjectTest;

// `count` statements made from `form` and their number, each a paragraph of
// its own, so that the fallback to a memory paragraph answers with one too.
std::string Statements(const char* form, int count) {
  std::string memory;
  char line[160];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, form, i);
    memory += line;
    memory += "\r\n\r\n";
  }
  return memory;
}

std::set<std::string> LinesOf(const std::string& text) {
  std::set<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end > start) lines.insert(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

HRESULT Deliver(IZUQAiEngine* engine, const std::string& text) {
  Bstr message = Bstr::FromUtf8(text);
  BSTR m = message.get();
  return engine->DeliverMessage(&m);
}

// Waits up to ten seconds for `done`; a call that deadlocks fails here
// instead of hanging the test program.
bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

IZUQAiEngine* g_engine = nullptr;
std::mutex g_repliesMutex;
std::vector<std::string> g_replies;
std::atomic<int> g_callbackReads{0};

// The host's callback reads the engine back: the turn has let go of the lock
// by now, so this must not deadlock.
LONG ReceiveReply(BSTR reply) {
  const std::string text = reply ? vexa::com::BstrToUtf8(reply) : "<null>";
  SysFreeString(reply);
  Bstr out;
  if (g_engine->get_OutMessage(out.out()) == S_OK) ++g_callbackReads;
  std::lock_guard lock(g_repliesMutex);
  g_replies.push_back(text);
  return 0;
}

std::size_t ReplyCount() {
  std::lock_guard lock(g_repliesMutex);
  return g_replies.size();
}

TEST_F(TurnRaceTest, HostCallsFromAnotherThreadWaitForTheCallbackTurnsAndEveryReplyComesFromALoadedMemory) {
  const std::string zebras = Statements("Zebras of herd %d graze by the river.", 2500);
  const std::string comets = Statements("Comets of orbit %d pass near the moon.", 2500);
  std::set<std::string> statements = LinesOf(zebras);
  statements.merge(LinesOf(comets));
  const Bstr zebraText = Bstr::FromUtf8(zebras);
  const Bstr cometText = Bstr::FromUtf8(comets);

  g_engine = engine_;
  g_replies.clear();
  g_callbackReads = 0;
  BSTR m = zebraText.get();
  ASSERT_EQ(engine_->LoadZUQMemory(&m), S_OK);
  ASSERT_EQ(engine_->SetMessageCallbackAddress(reinterpret_cast<LONG_PTR>(&ReceiveReply)), S_OK);
  ASSERT_EQ(engine_->EnableCallback(), S_OK);

  // The host's other thread loads, puts and reads the memories and changes a
  // setting, over and over, while the turns run.
  std::atomic<bool> stop{false};
  std::atomic<int> tornReads{0};
  std::thread host([&] {
    for (int i = 0; !stop; ++i) {
      BSTR text = (i / 7) % 2 ? cometText.get() : zebraText.get();
      BSTR other = (i / 7) % 2 ? zebraText.get() : cometText.get();
      Bstr out;
      switch (i % 7) {
        case 0: engine_->LoadZUQMemory(&text); break;
        case 1: engine_->put_ZUQMemory(text); break;
        case 2:
          engine_->get_ZUQMemory(out.out());
          if (out.utf8().rfind("Zebras", 0) != 0 && out.utf8().rfind("Comets", 0) != 0) ++tornReads;
          break;
        case 3: engine_->put_AdditionalMem(other); break;
        case 4:
          engine_->get_OutMessage(out.out());
          if (!out.utf8().empty() && !statements.count(out.utf8())) ++tornReads;
          break;
        case 5:
          engine_->put_MinimumRelevance(i % 3);
          engine_->put_SameWordValue(i % 5);
          break;
        case 6: {
          std::string direct = (i / 7) % 2 ? comets : zebras;
          LoadMemory(direct.data());  // the C export
          break;
        }
      }
    }
  });

  constexpr int kMessages = 60;
  const char* messages[] = {"Do zebras graze by the river?", "Tell me about the comets and the moon",
                            "Which herd is near the river?", "What passes near the moon?"};
  for (int i = 0; i < kMessages; ++i) ASSERT_EQ(Deliver(engine_, messages[i % 4]), S_OK);
  const bool allReplied = Eventually([] { return ReplyCount() >= kMessages; });
  stop = true;
  host.join();

  ASSERT_TRUE(allReplied) << ReplyCount() << " of " << kMessages << " replies";
  EXPECT_EQ(g_callbackReads.load(), kMessages);
  EXPECT_EQ(tornReads.load(), 0);
  // A turn may find nothing to say (the engine does so without any other
  // thread too); whatever it says is one whole statement.
  std::lock_guard lock(g_repliesMutex);
  int said = 0;
  for (const std::string& reply : g_replies) {
    if (reply.empty()) continue;
    ++said;
    EXPECT_TRUE(statements.count(reply)) << "[" << reply << "]";
  }
  EXPECT_GT(said, kMessages / 2);
}

// A turn is held by this test's thread (as a worker's turn would hold it):
// the members made to be called during a turn answer at once, the others
// wait for the turn to end.
TEST_F(TurnRaceTest, OnlyTheStopAndPollingMembersAnswerWhileAnotherThreadRunsATurn) {
  g_engine = engine_;
  g_replies.clear();
  ASSERT_EQ(engine_->SetMessageCallbackAddress(reinterpret_cast<LONG_PTR>(&ReceiveReply)), S_OK);
  ASSERT_EQ(engine_->EnableCallback(), S_OK);
  struct Case {
    const char* name;
    std::function<void(IZUQAiEngine*)> call;
    bool waits;
  };
  const std::vector<Case> cases = {
      {"ForceReturn", [](IZUQAiEngine* e) { e->ForceReturn(); }, false},
      {"IsZUQActive get",
       [](IZUQAiEngine* e) {
         VARIANT_BOOL v;
         e->get_IsZUQActive(&v);
       },
       false},
      {"IsZUQActive put", [](IZUQAiEngine* e) { e->put_IsZUQActive(VARIANT_FALSE); }, false},
      {"FotoliaDone get",
       [](IZUQAiEngine* e) {
         VARIANT_BOOL v;
         e->get_FotoliaDone(&v);
       },
       false},
      {"FotoliaPicID get",
       [](IZUQAiEngine* e) {
         Bstr b;
         e->get_FotoliaPicID(b.out());
       },
       false},
      {"DeliverMessage in callback mode", [](IZUQAiEngine* e) { Deliver(e, "Do zebras graze?"); }, false},
      {"OutMessage get",
       [](IZUQAiEngine* e) {
         Bstr b;
         e->get_OutMessage(b.out());
       },
       true},
      {"ZUQMemory put", [](IZUQAiEngine* e) { e->put_ZUQMemory(nullptr); }, true},
      {"MinimumRelevance put", [](IZUQAiEngine* e) { e->put_MinimumRelevance(1); }, true},
      {"GetMemoryLength export", [](IZUQAiEngine*) { GetMemoryLength(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> answered{false};
    std::thread other;
    {
      const zuq::TurnLock turn;
      other = std::thread([&] {
        c.call(engine_);
        answered = true;
      });
      if (c.waits) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(answered);
      } else {
        EXPECT_TRUE(Eventually([&] { return answered.load(); }));
      }
    }
    EXPECT_TRUE(Eventually([&] { return answered.load(); }));
    other.join();
  }
  // The delivered message's turn ran once the lock was free.
  EXPECT_TRUE(Eventually([] { return ReplyCount() == 1; }));
}

// Without callback mode the host's event handling runs inside the turn, on
// the thread that holds the turn lock: members called from there go in.
TEST_F(TurnRaceTest, MembersCalledFromTheMessagePumpInsideATurnDoNotWaitForIt) {
  Bstr memory = Bstr::FromUtf8(Statements("Zebras of herd %d graze by the river.", 2000));
  BSTR m = memory.get();
  ASSERT_EQ(engine_->LoadZUQMemory(&m), S_OK);
  int pumped = 0;
  vexa::PumpHook previous = vexa::SetMessagePump([&] {
    ++pumped;
    Bstr out;
    engine_->get_OutMessage(out.out());
    engine_->put_MinimumRelevance(0);
    GetMemoryLength();
  });
  EXPECT_EQ(Deliver(engine_, "Do zebras graze by the river?"), S_OK);
  vexa::SetMessagePump(std::move(previous));
  EXPECT_GT(pumped, 0);
  EXPECT_EQ(zuq::g_finalOutMessage.rfind("Zebras of herd", 0), 0u);
}

}  // namespace
