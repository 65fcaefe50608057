// The engine object of the program: one IZUQAiEngine, created through the
// COM layer at its first use and held until the process ends. The calls the
// windows make go through the helpers below, which carry QString across as
// BSTR; with no engine available each call does nothing (and reads give
// empty values), as a failing statement is skipped.
#pragma once

#include <QString>

struct IZUQAiEngine;

// The engine, created at the first call; nullptr when it cannot be created.
IZUQAiEngine* ChatEngine();
// Puts another engine in the place of the created one (tests); returns the
// previous stand-in. nullptr goes back to the created engine.
IZUQAiEngine* SetChatEngine(IZUQAiEngine* engine);
// Tests: while set, ChatEngine() answers nullptr, as for an engine that was
// never registered (one created before stays held for later).
void SetChatEngineUnavailable(bool unavailable);
// The command line that registers the engine built beside this program, for
// the user to run when it cannot be created.
QString EngineRegisterCommand();

void EngineForceReturn();
void EngineSetBotName(const QString& name);
void EngineSetUsersName(const QString& name);
void EngineSetLearningEnabled(bool on);
bool EngineLearningEnabled();
void EngineSetQuestionFrequencyValue(double value);
QString EngineMatchWords();
QString EngineSwitchYouMe(const QString& text);

// The turn's members. Unlike the calls above, these report a member that
// fails (a failing HRESULT) by returning false, so that the reply step can
// abandon its turn; with no engine they do nothing and succeed.
bool EngineDeliverMessage(const QString& message);
bool EngineOutMessage(QString& reply);
bool EngineIsZUQActive();
// Hard-match word `slot` (0 to 4).
void EngineSetHRWord(int slot, const QString& word);
double EngineLastRelevance();
QString EngineLastRawOutMessages();
void EngineClearNiall();
// Teaches one text to the engine's word-association chatter.
void EngineDeliveMessageNiall(const QString& text);
// A new chatter line from its tables (every read builds another).
QString EngineNiallOutMessage();
// Idea `idea` (1 to 10): its text, as the engine keeps it (lower case), and
// its value; with no engine, or another idea number, the reads are empty.
QString EngineIdeaText(int idea);
void EngineSetIdeaText(int idea, const QString& text);
double EngineIdeaValue(int idea);
void EngineSetIdeaValue(int idea, double value);
// The engine's own memory text as it stands (learned lines and raised use
// counters included), and a memory handed in whole: its statements are
// searched from the next search on.
QString EngineMemoryDirect();
void EngineLoadMemory(const QString& text);
