#include "shell/ChatEngine.h"

// The engine's interface definition comes with the engine library. Until the
// program can create the engine object, ChatEngine() has none, and every call
// below is skipped as a failing statement would be.
IZUQAiEngine* ChatEngine() { return nullptr; }
void EngineForceReturn() {}
void EngineSetBotName(const QString&) {}
void EngineSetUsersName(const QString&) {}
void EngineSetLearningEnabled(bool) {}
bool EngineLearningEnabled() { return false; }
void EngineSetQuestionFrequencyValue(double) {}
QString EngineMatchWords() { return {}; }
QString EngineSwitchYouMe(const QString& text) { return text; }
