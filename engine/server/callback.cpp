#include "server/callback.h"

#include "base/com/com.h"
#include "zuqai.h"

namespace zuq {

void SetCallbackMode() { g_callbackMode = true; }

void CallHostMessageCallback(const Text& reply) {
  const std::intptr_t address = g_callbackAddress;
  if (address == 0) return;
  BSTR text = vexa::com::BstrFromCp1252(reply);
  reinterpret_cast<ZUQAiMessageCallback>(address)(text);
}

}  // namespace zuq
