#include "server/callback.h"

#include "base/com/com.h"
#include "core/turn.h"
#include "zuqai.h"

namespace zuq {
namespace {
// The library's callback-mode turns bring their replies here from its load on.
[[maybe_unused]] const bool g_replyCallbackInstalled = (SetReplyCallback(&InvokeMessageCallback), true);
}  // namespace

void SetCallbackMode() { g_callbackMode = true; }

void InvokeMessageCallback(const Text& reply) {
  const std::intptr_t address = g_callbackAddress;
  if (address == 0) return;
  BSTR text = vexa::com::BstrFromCp1252(reply);
  reinterpret_cast<ZUQAiMessageCallback>(address)(text);
}

}  // namespace zuq
