// The reply step of every turn: ProcessUserMessage runs a message past the
// reply sources in their fixed order, stops at the first that answers, and
// publishes, speaks and records the reply before it returns.
//
// The program-launch phrases, the talk-about topic, the I-say/you-say
// pairs, the outside chatbot, the built-in responders, the question about
// an unknown word and the engine path are consulted in that order; every
// message the first three leave unanswered is counted by the awareness
// sequence before the others are asked, and an engine or
// sentence-generator reply gets the interest and concept remarks.
#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

// A reply source failed part-way (for the engine: a member that reported a
// failure). The turn is abandoned: nothing is published, but the turn's
// clean-up still runs.
struct ReplySourceFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Answers one message. Typed and talkative turns both end here; the
// message is used by the engine path, every other source is given
// UserMessage as it stood when the turn began.
void ProcessUserMessage(QString message);
// The engine path: one or two engine answers (or sentence-generator lines)
// per ElaborateMode; the result is in BotMessage.
void GetEngineReply(QString statement);
// Hands the message's words that are not trivial to the engine's five
// hard-match slots, wrapping after the fifth.
void SetHardRelevanceWords(const QString& message);
// With TeachingOn: asks about the first word of the line's first sentence
// that the memory does not hold (PendingReply).
void AskUnknownWord(const QString& line);
// Clears the thinking pictures, speaks the reply, appends the switched user
// line to MemoryText and ends the turn.
void FinishResponse();
// The integer part of the engine's last relevance.
void ShowLastRelevance();

// True from the start of ProcessUserMessage until it has returned, and
// while a turn handler that has begun its turn prepares it: a turn that
// falls due meanwhile is held back by its timer.
bool TurnInProgress();
// Marks a turn as running for its lifetime (nests).
class TurnGuard {
 public:
  TurnGuard();
  ~TurnGuard();
  TurnGuard(const TurnGuard&) = delete;
  TurnGuard& operator=(const TurnGuard&) = delete;
};
// Shows (or clears) the thinking picture in both windows.
void ShowThinkingPictures(bool show);

// The sentence generator (the RAD Ezu's chat reply unless replaced): a
// sentence made from the statement's words, "" when it makes none. Without
// one the generator is never chosen.
std::function<QString(const QString&)>& SentenceGenerator();
