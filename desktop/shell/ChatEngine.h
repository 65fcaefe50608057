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

void EngineForceReturn();
void EngineSetBotName(const QString& name);
void EngineSetUsersName(const QString& name);
void EngineSetLearningEnabled(bool on);
bool EngineLearningEnabled();
void EngineSetQuestionFrequencyValue(double value);
QString EngineMatchWords();
QString EngineSwitchYouMe(const QString& text);
