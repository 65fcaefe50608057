#include "core/turn.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/hooks.h"
#include "base/msrand.h"
#include "core/checks.h"
#include "core/helpers.h"
#include "core/reply.h"
#include "core/search.h"
#include "language/grammar.h"
#include "language/person.h"
#include "language/relations.h"

namespace zuq {
namespace {

// Called within the handler of the failure: the log says what failed, the box
// tells the user.
void ShowTurnError(const char* text) {
  vexa::LogWarning("zuqai.core", std::string(text) + " (" + vexa::CurrentExceptionText() + ")");
  vexa::ShowMessageBox(text, "Error", vexa::kMbOk);
}

// Set while this thread runs a turn.
thread_local bool t_inTurn = false;

std::recursive_mutex g_turnMutex;
std::atomic<ReplyCallback> g_replyCallback{nullptr};

// Runs `turn` on a new detached thread and returns at once.
void StartWorkerTurn(void (*turn)()) { std::thread(turn).detach(); }

// Messages waiting for their worker in callback mode, oldest first. Each
// worker takes the oldest once it holds the turn lock, so the replies come in
// the order of the messages whichever worker gets the lock first.
std::mutex g_waitingMutex;
std::deque<std::pair<std::uint64_t, Text>> g_waitingMessages;
std::uint64_t g_nextWaitingId = 0;

// The callbacks run after the turn lock is let go, so that the host may send
// its next message from inside one. Each callback turn takes a ticket while it
// still holds the turn, and the callbacks run in ticket order: the host hears
// the replies in the order of the turns, whichever worker gets there first.
// Worker threads are detached and may still be finishing a callback while the
// process exits, so this order is never destroyed.
struct CallbackOrder {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t nextTicket = 0;
  std::uint64_t serving = 0;
};
CallbackOrder& TheCallbackOrder() {
  static CallbackOrder* order = new CallbackOrder;
  return *order;
}

std::uint64_t TakeCallbackTicket() {
  CallbackOrder& order = TheCallbackOrder();
  std::lock_guard lock(order.mutex);
  return order.nextTicket++;
}

void InvokeCallbackInTurnOrder(std::uint64_t ticket, const Text& reply) {
  CallbackOrder& order = TheCallbackOrder();
  {
    std::unique_lock lock(order.mutex);
    order.changed.wait(lock, [&] { return order.serving == ticket; });
  }
  struct Next {
    CallbackOrder& order;
    ~Next() {
      {
        std::lock_guard lock(order.mutex);
        ++order.serving;
      }
      order.changed.notify_all();
    }
  } next{order};
  if (const ReplyCallback callback = g_replyCallback.load()) callback(reply);
}

// The fallback's random place in a memory text of `length` characters. One
// draw covers 32768 places; a longer text takes two draws, so that every
// place of it can be reached.
std::size_t DrawMemoryPosition(std::size_t length) {
  const auto first = static_cast<std::size_t>(vexa::MsRand());
  if (length <= static_cast<std::size_t>(vexa::kMsRandMax) + 1) return first % length;
  const auto second = static_cast<std::size_t>(vexa::MsRand());
  return ((first << 15) | second) % length;
}

// StartEngine's steps. `takeMessage`, when given, supplies g_inMessage once
// this thread holds the turn (no message: no turn).
void RunTurn(std::optional<Text> (*takeMessage)()) {
  bool callback = false;
  std::uint64_t ticket = 0;
  Text reply;
  {
    TurnLock lock;
    t_inTurn = true;
    struct Leave {
      ~Leave() { t_inTurn = false; }
    } leave;
    if (takeMessage) {
      std::optional<Text> message = takeMessage();
      if (!message) return;
      g_inMessage = std::move(*message);
    }
    g_engineActive = true;
    // A short answer ("yes", "ok", "that is true") is searched as her last
    // reply, but what is learnt is what the user typed: her reply learnt as
    // the user's words would come back in her mouth with persons switched,
    // as her own sister or job.
    const Text typed = g_inMessage;
    Entry();
    try {
      // The joined text and a sentence learnt at the memory's front are made
      // and put in when read: a host reads them only under the turn lock.
      LearnFromInput(typed);
    } catch (...) {
      ShowTurnError("Error #1 in StartEngine Function. *Please* report!");
    }
    g_finalOutMessage = g_response;
    try {
      Text fixed = g_finalOutMessage;
      FixGrammar(fixed);
      g_finalOutMessage = std::move(fixed);
    } catch (...) {
      ShowTurnError("Error #2 in StartEngine Function. *Please* report!");
    }
    g_rawOutMessage2 = g_rawOutMessage;
    g_rawOutMessage = g_response;
    g_response.clear();
    g_forceReturn = false;
    g_engineActive = false;
    callback = g_callbackMode;
    if (callback) {
      reply = g_finalOutMessage;
      ticket = TakeCallbackTicket();
    }
  }
  if (callback) {
    try {
      InvokeCallbackInTurnOrder(ticket, reply);
    } catch (...) {
      ShowTurnError("Error #3 in StartEngine Function. *Please* report!");
    }
  }
}

std::optional<Text> TakeWaitingMessage() {
  std::lock_guard lock(g_waitingMutex);
  if (g_waitingMessages.empty()) return std::nullopt;
  Text message = std::move(g_waitingMessages.front().second);
  g_waitingMessages.pop_front();
  return message;
}

void WorkerTurn() {
  try {
    RunTurn(&TakeWaitingMessage);
  } catch (...) {
    // Nothing above the worker could take it; the turn is over either way.
    vexa::LogWarning("zuqai.core", "a callback turn ended early: " + vexa::CurrentExceptionText());
  }
}

}  // namespace

TurnLock::TurnLock() { g_turnMutex.lock(); }
TurnLock::~TurnLock() { g_turnMutex.unlock(); }

void SetReplyCallback(ReplyCallback callback) { g_replyCallback.store(callback); }

void DeliverMessageCore(Text message) {
  // The host's events run inside the statement search; a message delivered
  // from there would run a turn inside the turn and overwrite its tables.
  if (t_inTurn) return;
  g_forceReturn = true;
  if (message.size() < 2) return;
  message = ReplaceNoCase(message, "\n", "");
  message = ReplaceNoCase(message, "\r", "");
  g_forceReturn = false;

  if (!g_callbackMode) {
    // Wait for a worker's turn to end before the message is stored.
    TurnLock lock;
    g_inMessage = std::move(message);
    StartEngine();
    return;
  }
  std::uint64_t id = 0;
  {
    std::lock_guard lock(g_waitingMutex);
    id = g_nextWaitingId++;
    g_waitingMessages.emplace_back(id, std::move(message));
  }
  try {
    StartWorkerTurn(&WorkerTurn);
  } catch (...) {
    std::lock_guard lock(g_waitingMutex);
    std::erase_if(g_waitingMessages, [id](const auto& waiting) { return waiting.first == id; });
    throw;
  }
}

void StartEngine() {
  if (t_inTurn) return;
  RunTurn(nullptr);
}

void Entry() {
  try {
    CheckInMessage(g_inMessage);
  } catch (...) {
    ShowTurnError("Error in CheckInMessage Function. *Please* report!");
  }
  BehaviourGate();
  try {
    XMeansY();
  } catch (...) {
    ShowTurnError("Error in XMeansY Function. *Please* report!");
  }
  try {
    CheckYes();
  } catch (...) {
    ShowTurnError("Error in CheckYes Function. *Please* report!");
  }

  JoinMemoryTexts();

  GetResponse();

  try {
    if (g_response.empty() || g_response == g_lastResponse) {
      if (g_memory.empty()) {
        // Nowhere to draw a paragraph from.
        g_response.clear();
      } else {
        g_memoryCursor = static_cast<double>(DrawMemoryPosition(g_memory.size()));
        g_response = GetPreviousParagraph();
        CountStatementUse(g_response);
      }
    }
  } catch (...) {
    ShowTurnError("Error #1 in Entry Function. *Please* report!");
  }

  g_lastResponse = g_response;
  g_lastRawInMessages += g_inMessage + "\r\n";

  try {
    SwapPronounWords(g_response);
    SwitchPersons(g_response);
    FinishSentence(g_response);
  } catch (...) {
    ShowTurnError("Error #2 in Entry Function. *Please* report!");
  }
}

void LearnFromInput(Text sentence) {
  ClassifyInputPersons(sentence);
  const bool question = sentence.find('?') != std::string::npos;
  if (g_learningEnabled && (!question || g_inMentionsYou || g_inMentionsSelf) && !sentence.empty()) {
    SwitchPersons(sentence);
    FinishSentence(sentence);
    AddSentenceToMemoryCore(sentence);
  }
}

void TestSub1Core() { vexa::ShowMessageBox(std::to_string(g_memoryStatements.size()), "hi", vexa::kMbOk); }

}  // namespace zuq
