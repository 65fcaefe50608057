// The host's calls into the engine and the running turn.
//
// In callback mode a turn runs on a worker thread while the host goes on
// calling members and exports on its own. Those calls read and write the
// texts, lists and values the turn is working on, so each one runs under the
// turn lock: a call made while a worker's turn runs waits for that turn to
// end, as a message delivered without callback mode does. The lock is
// recursive, so a call from the host's event handling inside a turn on the
// same thread (the search pumps the host's events) goes straight in.
//
// A few calls exist to be made while a turn runs and touch only flags of
// their own (ForceReturn, the engine-active flag, the picture fetch's values):
// those never wait, or a host could not stop a turn it is waiting for.
//
// What a host must not do: block its thread inside the message-box presenter
// or the pump hook of a worker's turn until another of its threads is done
// with an engine call, since that call waits for the very turn that is
// blocked.
#pragma once

#include <cstddef>
#include <tuple>

#include "core/turn.h"

namespace zuq::server {

// Whether `work` waits for a running turn; specialised to false for the
// calls that must answer during one.
template <auto work>
inline constexpr bool kWaitsForTurn = true;

template <typename>
struct CallSignature;
template <typename R, typename... A>
struct CallSignature<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};
template <auto work>
using ResultOf = typename CallSignature<decltype(work)>::Result;
template <auto work, std::size_t i>
using ArgOf = std::tuple_element_t<i, typename CallSignature<decltype(work)>::Args>;

// Runs `work` for the host, under the turn lock unless it must not wait.
template <auto work, typename... A>
ResultOf<work> CallEngine(A... args) {
  if constexpr (kWaitsForTurn<work>) {
    const TurnLock lock;
    return work(args...);
  } else {
    return work(args...);
  }
}

}  // namespace zuq::server

// Defines the entry `name` (a member of the interface or an export) with the
// result and parameters of `work`, running `work` through CallEngine.
// ZUQ_ENGINE_CALL(n, ...) picks the definition for n parameters.
#define ZUQ_ENGINE_CALL(n, result, name, work) ZUQ_ENGINE_CALL_N(n, result, name, work)
#define ZUQ_ENGINE_CALL_N(n, result, name, work) ZUQ_ENGINE_CALL_##n(result, name, work)
#define ZUQ_ENGINE_CALL_0(result, name, work) \
  result name() { return ::zuq::server::CallEngine<work>(); }
#define ZUQ_ENGINE_CALL_1(result, name, work) \
  result name(::zuq::server::ArgOf<work, 0> a) { return ::zuq::server::CallEngine<work>(a); }
#define ZUQ_ENGINE_CALL_2(result, name, work)                                     \
  result name(::zuq::server::ArgOf<work, 0> a, ::zuq::server::ArgOf<work, 1> b) { \
    return ::zuq::server::CallEngine<work>(a, b);                                 \
  }
#define ZUQ_ENGINE_CALL_3(result, name, work)                                                                      \
  result name(::zuq::server::ArgOf<work, 0> a, ::zuq::server::ArgOf<work, 1> b, ::zuq::server::ArgOf<work, 2> c) { \
    return ::zuq::server::CallEngine<work>(a, b, c);                                                               \
  }

// The number of parameters in a parenthesised parameter list, 0 to 3:
// ZUQ_PARAM_COUNT (BSTR* sMessage, BSTR* pVal) is 2.
#define ZUQ_PARAM_COUNT(...) ZUQ_PARAM_COUNT_PICK(__VA_OPT__(__VA_ARGS__, ) 3, 2, 1, 0, )
#define ZUQ_PARAM_COUNT_PICK(a, b, c, n, ...) n
