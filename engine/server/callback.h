// Callback mode: the switch, the call that brings a turn's reply to the
// host's MessageCallback (ZUQAiMessageCallback in zuqai.h), the worker start
// and the lock that keeps turns on different threads from overlapping.
#pragma once

#include "core/state.h"

namespace zuq {

// g_callbackMode := true. Only a false put of EnableMessageCallback turns it
// off again.
void SetCallbackMode();

// Calls the host function at g_callbackAddress with a new BSTR of the reply
// (null when it cannot be made); the callee owns and frees it, and its result
// is ignored. No call when the address is 0.
void InvokeMessageCallback(const Text& reply);

// Held by a turn from its start until its reply is stored, so turns on
// different threads never overlap: a second worker waits here for the first.
// The thread that holds it may take it again (a turn started from inside a
// turn through the message pump must not wait for itself).
class TurnLock {
 public:
  TurnLock();
  ~TurnLock();
  TurnLock(const TurnLock&) = delete;
  TurnLock& operator=(const TurnLock&) = delete;
};

// Runs `turn` on a new detached thread and returns at once.
void StartWorkerTurn(void (*turn)());

}  // namespace zuq
