#include "server/callback.h"

#include <mutex>
#include <thread>

#include "base/com/com.h"
#include "zuqai.h"

namespace zuq {
namespace {
std::recursive_mutex g_turnMutex;
}

void SetCallbackMode() { g_callbackMode = true; }

void InvokeMessageCallback(const Text& reply) {
  const std::intptr_t address = g_callbackAddress;
  if (address == 0) return;
  BSTR text = vexa::com::BstrFromCp1252(reply);
  reinterpret_cast<ZUQAiMessageCallback>(address)(text);
}

TurnLock::TurnLock() { g_turnMutex.lock(); }
TurnLock::~TurnLock() { g_turnMutex.unlock(); }

void StartWorkerTurn(void (*turn)()) { std::thread(turn).detach(); }

}  // namespace zuq
