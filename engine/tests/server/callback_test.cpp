// Callback mode: replies handed to the host's MessageCallback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "com_test_engine.h"
#include "core/turn.h"
#include "server/callback.h"

using vexa::com::Bstr;

namespace {

// In callback mode Receive can run on a thread other than the test's, so both its push and the
// count in SeenCount go through this lock.
std::mutex g_seenMutex;
std::vector<std::string> g_seen;

LONG Receive(BSTR reply) {
  std::lock_guard<std::mutex> lock(g_seenMutex);
  g_seen.push_back(reply ? vexa::com::BstrToUtf8(reply) : "<null>");
  SysFreeString(reply);  // the callee owns the string
  return 7;
}

using CallbackTest = EngineObjectTest;

TEST_F(CallbackTest, TheHostFunctionGetsItsOwnCopyOfTheReply) {
  g_seen.clear();
  zuq::g_callbackAddress = 0;
  // With the address at zero there is no one to call. The comparison at the end takes the whole
  // vector, so a stray entry from this call would fail it.
  zuq::InvokeMessageCallback("nobody hears this");
  ASSERT_EQ(engine_->SetMessageCallbackAddress(reinterpret_cast<LONG_PTR>(&Receive)), S_OK);
  // E9 is one Windows-1252 byte. The callback gets it as a UTF-16 string, and BstrToUtf8 turns
  // that into the two bytes C3 A9.
  zuq::InvokeMessageCallback("caf\xE9");
  EXPECT_EQ(g_seen, std::vector<std::string>{"caf\xC3\xA9"});
}

}  // namespace

namespace {

std::atomic<int> g_activeInCallback{0};

LONG ReceiveTurn(BSTR reply) {
  // Read before Receive adds the reply to g_seen, so a test that has waited for the reply also
  // sees this count.
  if (zuq::g_engineActive) ++g_activeInCallback;
  return Receive(reply);
}

std::size_t SeenCount() {
  std::lock_guard<std::mutex> lock(g_seenMutex);
  return g_seen.size();
}

// Polls every 5 ms for at most 20 seconds. The count is taken again after the loop, so a reply
// that lands right at the deadline still passes.
bool WaitForReplies(std::size_t n) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (SeenCount() < n && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return SeenCount() >= n;
}

HRESULT Deliver(IZUQAiEngine* engine, const char* text) {
  Bstr message = Bstr::FromUtf8(text);
  // The engine gets the address of a local, which is gone once Deliver returns, so a turn that
  // runs later cannot go back to it.
  BSTR m = message.get();
  return engine->DeliverMessage(&m);
}

TEST_F(CallbackTest, InCallbackModeDeliverReturnsAtOnceAndTheCallbackGetsTheReply) {
  g_seen.clear();
  g_activeInCallback = 0;
  Bstr memory = Bstr::FromUtf8("I like green tea.\r\nThe sky is blue today.\r\nCats like to sleep.\r\n");
  BSTR m = memory.get();
  ASSERT_EQ(engine_->LoadZUQMemory(&m), S_OK);
  ASSERT_EQ(engine_->SetMessageCallbackAddress(reinterpret_cast<LONG_PTR>(&ReceiveTurn)), S_OK);
  ASSERT_EQ(engine_->EnableCallback(), S_OK);
  {
    // While this thread holds the turn, no turn can start: the delivery must
    // come back without one.
    zuq::TurnLock hold;
    ASSERT_EQ(Deliver(engine_, "Do you like tea?"), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(SeenCount(), 0u);
  }
  // The lock ended with the block above, so the waiting turn can run now.
  ASSERT_TRUE(WaitForReplies(1));
  Bstr out;
  ASSERT_EQ(engine_->get_OutMessage(out.out()), S_OK);
  EXPECT_EQ(g_seen[0], out.utf8());
  EXPECT_FALSE(g_seen[0].empty());
  EXPECT_EQ(g_activeInCallback.load(), 0);  // the turn was over when its callback ran

  // Several messages at once: every one gets its turn and its callback.
  for (const char* text : {"What is blue?", "Tell me about cats", "Do you sleep?"})
    ASSERT_EQ(Deliver(engine_, text), S_OK);
  // Four in all: one reply from the first delivery and three from the loop.
  ASSERT_TRUE(WaitForReplies(4));
  while (zuq::g_engineActive) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(CallbackTest, WithoutCallbackModeTheTurnRunsOnTheCallersThread) {
  g_seen.clear();
  Bstr memory = Bstr::FromUtf8("I like green tea.\r\nThe sky is blue today.\r\n");
  BSTR m = memory.get();
  ASSERT_EQ(engine_->LoadZUQMemory(&m), S_OK);
  ASSERT_EQ(engine_->SetMessageCallbackAddress(reinterpret_cast<LONG_PTR>(&Receive)), S_OK);
  ASSERT_EQ(Deliver(engine_, "Is the sky blue?"), S_OK);
  EXPECT_FALSE(zuq::g_finalOutMessage.empty());
  // The address is set but EnableCallback was not called, so the reply only waits in
  // g_finalOutMessage, already there when DeliverMessage returns.
  EXPECT_EQ(SeenCount(), 0u);
}

}  // namespace
