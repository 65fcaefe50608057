// The engine's plain C interface for other clients: 86 global functions with
// C++ linkage (callers bind to their decorated names, so the signatures are
// fixed). Texts are zero-terminated CP-1252 byte strings; an argument text is
// only read and a null pointer counts as the empty text. Result texts go into
// a buffer the caller provides and sizes: the length getters give the sizes
// (without the terminating zero). Numbers come by pointer and are read once.
#pragma once

#define ZUQAI_EXPORT __attribute__((visibility("default")))

// Value setters.
ZUQAI_EXPORT void ChangeMinimumRelevance(short* p);
ZUQAI_EXPORT void ChangeQuestionFrequencyValue(short* p);
ZUQAI_EXPORT void ChangeRelatedWordValue(short* p);
ZUQAI_EXPORT void ChangeSameWordValue(short* p);
ZUQAI_EXPORT void ChangeScopeValue(short* p);
ZUQAI_EXPORT void SetEgoValue(short* p);
ZUQAI_EXPORT void SetHornyValue(short* p);
ZUQAI_EXPORT void SetLoveValue(short* p);
ZUQAI_EXPORT void SetIdea1Value(short* p);
ZUQAI_EXPORT void SetIdea2Value(short* p);
ZUQAI_EXPORT void SetIdea3Value(short* p);
ZUQAI_EXPORT void SetIdea4Value(short* p);
ZUQAI_EXPORT void SetIdea5Value(short* p);
ZUQAI_EXPORT void SetIdea6Value(short* p);
ZUQAI_EXPORT void SetIdea7Value(short* p);
ZUQAI_EXPORT void SetIdea8Value(short* p);
ZUQAI_EXPORT void SetIdea9Value(short* p);
ZUQAI_EXPORT void SetIdea10Value(short* p);
ZUQAI_EXPORT void SetIdea1Text(char* text);
ZUQAI_EXPORT void SetIdea2Text(char* text);
ZUQAI_EXPORT void SetIdea3Text(char* text);
ZUQAI_EXPORT void SetIdea4Text(char* text);
ZUQAI_EXPORT void SetIdea5Text(char* text);
ZUQAI_EXPORT void SetIdea6Text(char* text);
ZUQAI_EXPORT void SetIdea7Text(char* text);
ZUQAI_EXPORT void SetIdea8Text(char* text);
ZUQAI_EXPORT void SetIdea9Text(char* text);
ZUQAI_EXPORT void SetIdea10Text(char* text);
ZUQAI_EXPORT void SetIndependence(short* p);
ZUQAI_EXPORT void SetRelType(int* p);
ZUQAI_EXPORT void SetWW3Multiplier(short* p);
ZUQAI_EXPORT void SetUsersName(char* text);
ZUQAI_EXPORT void SetMemoryType(char* text);
ZUQAI_EXPORT void SetTrivs1(char* text);
ZUQAI_EXPORT void SetTrivs2(char* text);
ZUQAI_EXPORT void SetTrivs3(char* text);
ZUQAI_EXPORT void LearningEnable();
ZUQAI_EXPORT void LearningDisable();
ZUQAI_EXPORT void WordWeightsEnable();
ZUQAI_EXPORT void WordWeightsDisable();
ZUQAI_EXPORT void GoFig();

// Value getters.
ZUQAI_EXPORT bool WordWeightsEnabled();
ZUQAI_EXPORT int GetIndependence();
ZUQAI_EXPORT int GetDT3LeftToGo();
ZUQAI_EXPORT int GetBotsNameLength();
ZUQAI_EXPORT int GetUsersNameLength();
ZUQAI_EXPORT int GetDT2Length();
ZUQAI_EXPORT int GetDT3Length();
ZUQAI_EXPORT int GetDT3ParseResultLength();
ZUQAI_EXPORT int GetMemoryLength();
// Points into the engine; valid until the user name next changes. Read only.
ZUQAI_EXPORT char* GetUsersName();

// Text getters: each copies one engine text with its zero into the buffer.
ZUQAI_EXPORT void GetBotsName(char* buffer);
ZUQAI_EXPORT void GetDT2String(char* buffer);
ZUQAI_EXPORT void GetDT3String(char* buffer);
ZUQAI_EXPORT void GetDT3ParseResult(char* buffer);
ZUQAI_EXPORT void GetFinalOutMessage(char* buffer);
ZUQAI_EXPORT void GetLastRawInMessages(char* buffer);
ZUQAI_EXPORT void GetLastRawOutMessages(char* buffer);
ZUQAI_EXPORT void GetRawOutMessage(char* buffer);
ZUQAI_EXPORT void GetMemoryStringDirect(char* buffer);
ZUQAI_EXPORT void GetMemoryString(char* buffer);
ZUQAI_EXPORT void GetMemoryType(char* buffer);
ZUQAI_EXPORT void GetRecNumber(char* buffer);
ZUQAI_EXPORT void GetStatementBuffer(char* buffer);

// Text services: the buffer holds the input and receives the output, which
// may be longer than the input.
ZUQAI_EXPORT void FixPronouns(char* text);
ZUQAI_EXPORT void SwitchYouMe(char* text);
ZUQAI_EXPORT void GetWordFlagsMOBY(char* word);
ZUQAI_EXPORT void GetWordFlagsMOBYB(char* buffer);

// Loaders and editing.
ZUQAI_EXPORT void LoadMemory(char* text);
ZUQAI_EXPORT void LoadMemoryDirect(char* text);
ZUQAI_EXPORT void LoadDT2(char* text);
ZUQAI_EXPORT void LoadDT3(char* text);
ZUQAI_EXPORT void LoadDictionary(char* text);
ZUQAI_EXPORT void LoadLastRawOutMessage(char* text);
ZUQAI_EXPORT void LoadTrivials(char* text, short level);
ZUQAI_EXPORT void LoadVexaPersonality(char* memoryPath, char* relatedPath, char* weightsPath);
ZUQAI_EXPORT void SaveVexaPersonality(char* memoryPath, char* relatedPath, char* weightsPath);
ZUQAI_EXPORT void LoadVexaSettings(char* settingsText);
ZUQAI_EXPORT void SaveVexaSettings(char* path);
ZUQAI_EXPORT void AddSentenceToMemory(char* sentence);
ZUQAI_EXPORT void ReplaceMemorySentence(char* oldText, char* newText);
ZUQAI_EXPORT void ReplacePrevOutMessage(char* newText);
ZUQAI_EXPORT void ReplacePrevPrevOutMessage(char* newText);
ZUQAI_EXPORT void ReplacePrevPrevPrevOutMessage(char* newText);

// Word-pair parse of a memory text; pumps the caller's message queue.
ZUQAI_EXPORT void StartDT3Parse(char* memoryText, char* trivialText, short* level);
ZUQAI_EXPORT void StopDT3Parse();
