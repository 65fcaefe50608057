// Niall: a small word-chain learner beside the main engine. It learns
// sentences as chains of words, counting for every word which words followed
// it, and replies with a random walk weighted by those counts.
//
// The table lives in g_niallWords (core/state.h): entry i is a word (element
// 2i) and its successor list (element 2i + 1). Entry 0 is the start word (a
// blank), entry g_niallSize the end word ".". A successor list reads
// "<total>|" followed by " <index>(<count>)" items, numbers written as the
// engine writes them (a blank before a non-negative number).
#pragma once

#include "core/state.h"

namespace zuq {

// The end index every learn sets; learned words occupy entries 1 to 2999.
constexpr int kNiallEndIndex = 3000;
constexpr int kNiallMaxKnownWords = kNiallEndIndex - 1;

// Learns one message (lower-cased, stripped of most punctuation, cut at "."
// into pieces). An empty message is ignored; a full table ignores the rest.
void NiallLearn(const Text& message);
// Adds the piece held in g_niallSentence[1..g_niallSentenceWords] as a chain
// from the start word to the end word.
void NiallAddWord();
// Builds a new reply into g_niallOutMessage by a weighted walk from the start
// word. Drains the host's message queue twice per step.
void NiallReply();
// Empties the table; g_niallOutMessage keeps the last reply.
void NiallClear();

}  // namespace zuq
