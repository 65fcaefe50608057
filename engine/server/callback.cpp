#include "server/callback.h"

#include <atomic>
#include <cstdint>

#include "base/com/com.h"
#include "core/turn.h"
#include "zuqai.h"

namespace zuq {
namespace {
// The library's callback-mode turns bring their replies here from its load on.
[[maybe_unused]] const bool g_replyCallbackInstalled = (SetReplyCallback(&InvokeMessageCallback), true);
}  // namespace

void SetCallbackMode() { g_callbackMode = true; }

// The reply's callback runs after its turn has let go of the turn lock, while
// the host may be changing the address: both go through atomic accesses.
void StoreCallbackAddress(std::intptr_t address) { std::atomic_ref(g_callbackAddress).store(address); }

void InvokeMessageCallback(const Text& reply) {
  const std::intptr_t address = std::atomic_ref(g_callbackAddress).load();
  if (address == 0) return;
  BSTR text = vexa::com::BstrFromCp1252(reply);
  reinterpret_cast<ZUQAiMessageCallback>(address)(text);
}

}  // namespace zuq
