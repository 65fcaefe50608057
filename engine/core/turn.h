// One turn: a user message in, one reply out.
//
// DeliverMessageCore prepares the message and runs StartEngine, on the calling
// thread or, in callback mode, on a worker thread of its own. StartEngine runs
// Entry (input checks, gates, relation learning, short-answer replacement, the
// reply choice, the fallback to a memory paragraph, person switching and
// sentence finishing), learns the user's sentence, fixes the reply's grammar
// into g_finalOutMessage and shifts the message history; in callback mode it
// then hands the reply to the reply callback (the server layer's call of the
// host's MessageCallback).
//
// Turns never overlap: a turn that would start while another runs on another
// thread waits for it (TurnLock), and in callback mode the turns answer the
// messages in the order they arrived. A
// message delivered on the thread of a running turn (the host's event
// handling runs inside the statement search) is refused: no turn runs and
// nothing changes.
#pragma once

#include "core/state.h"

namespace zuq {

// Held by a turn from its start until its reply is stored, so turns on
// different threads never overlap: a second worker waits here for the first.
// The thread that holds it may take it again (a turn started from inside a
// turn through the message pump must not wait for itself). The host's calls
// of the interface members and exports hold it too, for the length of each
// call, so that they never change what a worker's turn is reading.
class TurnLock {
 public:
  TurnLock();
  ~TurnLock();
  TurnLock(const TurnLock&) = delete;
  TurnLock& operator=(const TurnLock&) = delete;
};

// What a callback-mode turn hands its reply to once the turn is over. The
// server layer installs the call of the host's function; until then such
// replies go nowhere.
using ReplyCallback = void (*)(const Text& reply);
void SetReplyCallback(ReplyCallback callback);

// Runs one turn for the message. A message of fewer than 2 characters runs no
// turn and leaves g_forceReturn set, so a running search stops. Line ends are
// removed before the turn.
void DeliverMessageCore(Text message);
// One turn over g_inMessage.
void StartEngine();
// The reply part of a turn, over g_inMessage, into g_response.
void Entry();
// Learns the user's sentence when learning is on and it is no question, or
// speaks of "you" or of the user; sets g_inMentionsYou and g_inMentionsSelf.
void LearnFromInput(Text sentence);

// Shows the number of memory statements in a message box captioned "hi".
void TestSub1Core();

}  // namespace zuq
