// Callback mode: replies handed to the host's MessageCallback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "com_test_engine.h"
#include "server/callback.h"

using vexa::com::Bstr;

namespace {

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
  zuq::InvokeMessageCallback("nobody hears this");
  ASSERT_EQ(engine_->SetMessageCallbackAddress(reinterpret_cast<LONG_PTR>(&Receive)), S_OK);
  zuq::InvokeMessageCallback("caf\xE9");
  EXPECT_EQ(g_seen, std::vector<std::string>{"caf\xC3\xA9"});
}

}  // namespace
