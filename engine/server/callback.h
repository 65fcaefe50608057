// Callback mode: the switch and the call that brings a turn's reply to the
// host's MessageCallback (ZUQAiMessageCallback in zuqai.h). The turn itself,
// its worker threads and its lock belong to the engine core (core/turn.h).
#pragma once

#include <cstdint>

#include "core/state.h"

namespace zuq {

// g_callbackMode := true. Only a false put of EnableMessageCallback turns it
// off again.
void SetCallbackMode();

// g_callbackAddress := address, safely against a reply being handed over.
void StoreCallbackAddress(std::intptr_t address);

// Calls the host function at g_callbackAddress with a new BSTR of the reply
// (null when it cannot be made); the callee owns and frees it, and its result
// is ignored. No call when the address is 0.
void InvokeMessageCallback(const Text& reply);

}  // namespace zuq
