// Checks run on the user message before the statement search of a turn:
// love and libido words, this turn's behaviour gates, relations stated in the
// message ("cats relates to animals", "cat=animal"), and short answers
// ("yes", "no.") that stand for one of the companion's earlier replies.
#pragma once

#include <string_view>

#include "core/state.h"

namespace zuq {

// Sets g_inLibidoFlag and g_inLoveFlag from the message.
void CheckInMessage(std::string_view message);
// True when the text holds a word of the love / libido list as a substring
// (letter case counts, no word boundaries).
bool HasLoveWord(std::string_view text);
bool HasLibidoWord(std::string_view text);

// What a text holds of the love and libido lists (as HasLoveWord and
// HasLibidoWord tell) and of the first-person forms (HasSelfReference),
// found in one pass over it: the traits of every statement of a memory ask
// all three.
struct TextKinds {
  bool self = false, libido = false, love = false;
};
TextKinds KindsOf(std::string_view text);

// Draws this turn's gates from the libido, ego, love and idea values: one
// rand() % 11 per gate that takes part (an idea only when its text is longer
// than one character). 1 means the search skips that kind of statement.
void BehaviourGate();

// Learns a relation stated in g_inMessage into g_matchWords, both ways.
void XMeansY();

// Replaces a short agreeing or deflecting g_inMessage by the last reply
// (g_rawOutMessage) or the one before it (g_rawOutMessage2).
void CheckYes();

// The trimmed text of `source` between the first `startMarker` and the first
// `endMarker` after it (exact case). An empty start marker starts at the
// beginning, an empty or missing end marker runs to the end.
Text GetBetween(std::string_view startMarker, std::string_view endMarker, std::string_view source);

}  // namespace zuq
