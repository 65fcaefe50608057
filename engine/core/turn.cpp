#include "core/turn.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

void ShowTurnError(const char* text) { vexa::ShowMessageBox(text, "Error", vexa::kMbOk); }

// Turns take tickets in the order their messages arrive and run one at a
// time in ticket order. No lock is held while a turn runs, so the host can
// deliver (and queue) the next message meanwhile.
std::mutex g_turnMutex;
std::condition_variable g_turnDone;
std::uint64_t g_ticketsIssued = 0;
std::uint64_t g_ticketServed = 0;
std::vector<std::uint64_t> g_abandonedTickets;  // tickets whose turn never started

thread_local bool t_inTurn = false;

std::atomic<MessageCallbackInvoker> g_callbackInvoker{nullptr};

std::uint64_t TakeTicket() {
  std::lock_guard lock(g_turnMutex);
  return g_ticketsIssued++;
}

// Caller holds g_turnMutex.
void AdvanceServedLocked() {
  ++g_ticketServed;
  for (bool skipped = true; skipped;) {
    skipped = false;
    for (auto it = g_abandonedTickets.begin(); it != g_abandonedTickets.end(); ++it)
      if (*it == g_ticketServed) {
        g_abandonedTickets.erase(it);
        ++g_ticketServed;
        skipped = true;
        break;
      }
  }
  g_turnDone.notify_all();
}

void AbandonTicket(std::uint64_t ticket) {
  std::lock_guard lock(g_turnMutex);
  if (ticket == g_ticketServed)
    AdvanceServedLocked();
  else
    g_abandonedTickets.push_back(ticket);
}

// Holds the turn of one ticket from its start to its end.
class TurnScope {
 public:
  explicit TurnScope(std::uint64_t ticket) {
    std::unique_lock lock(g_turnMutex);
    g_turnDone.wait(lock, [&] { return g_ticketServed == ticket; });
    t_inTurn = true;
  }
  ~TurnScope() {
    t_inTurn = false;
    std::lock_guard lock(g_turnMutex);
    AdvanceServedLocked();
  }
  TurnScope(const TurnScope&) = delete;
  TurnScope& operator=(const TurnScope&) = delete;
};

// The fallback's random place in a memory text of `length` characters. One
// draw covers 32768 places; a longer text takes two draws, so that every
// place of it can be reached.
std::size_t DrawMemoryPosition(std::size_t length) {
  const auto first = static_cast<std::size_t>(vexa::MsRand());
  if (length <= static_cast<std::size_t>(vexa::kMsRandMax) + 1) return first % length;
  const auto second = static_cast<std::size_t>(vexa::MsRand());
  return ((first << 15) | second) % length;
}

// One turn for the ticket; `message`, when given, becomes g_inMessage once the
// turn has started.
void RunTurn(std::uint64_t ticket, Text* message) {
  bool callback = false;
  Text reply;
  {
    TurnScope scope(ticket);
    if (message) g_inMessage = std::move(*message);
    g_engineActive = true;
    Entry();
    try {
      LearnFromInput(g_inMessage);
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
    if (callback) reply = g_finalOutMessage;
  }
  if (callback) {
    try {
      InvokeMessageCallback(std::move(reply));
    } catch (...) {
      ShowTurnError("Error #3 in StartEngine Function. *Please* report!");
    }
  }
}

}  // namespace

void DeliverMessageCore(Text message) {
  // The host's events run inside the statement search; a message delivered
  // from there would run a turn inside the turn and overwrite its tables.
  if (t_inTurn) return;
  g_forceReturn = true;
  if (message.size() < 2) return;
  message = ReplaceNoCase(message, "\n", "");
  message = ReplaceNoCase(message, "\r", "");
  g_forceReturn = false;

  const std::uint64_t ticket = TakeTicket();
  if (!g_callbackMode) {
    RunTurn(ticket, &message);
    return;
  }
  try {
    std::thread([ticket, text = std::move(message)]() mutable {
      try {
        RunTurn(ticket, &text);
      } catch (...) {
        // Nothing above the worker could take it; the turn is over either way.
      }
    }).detach();
  } catch (...) {
    AbandonTicket(ticket);
    throw;
  }
}

std::uint32_t RunEngineThread(std::intptr_t) {
  StartEngine();
  return 0;
}

void StartEngine() {
  if (t_inTurn) return;
  RunTurn(TakeTicket(), nullptr);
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

  g_combinedMemory.assign(g_memory);
  g_combinedMemory.append("\r\n\r\n");
  g_combinedMemory.append(g_additionalMemory);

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
  ClassifyInputPersons(g_inMessage);
  const bool question = g_inMessage.find('?') != std::string::npos;
  if (g_learningEnabled && (!question || g_inMentionsYou || g_inMentionsSelf) && !g_inMessage.empty()) {
    SwitchPersons(sentence);
    FinishSentence(sentence);
    AddSentenceToMemoryCore(sentence);
  }
}

MessageCallbackInvoker SetMessageCallbackInvoker(MessageCallbackInvoker invoker) {
  return g_callbackInvoker.exchange(invoker);
}

void InvokeMessageCallback(Text reply) {
  if (g_callbackAddress == 0) return;
  if (const MessageCallbackInvoker invoker = g_callbackInvoker.load()) invoker(reply);
}

void TestSub1Core() {
  vexa::ShowMessageBox(std::to_string(g_memoryStatements.size()), "hi", vexa::kMbOk);
}

}  // namespace zuq
