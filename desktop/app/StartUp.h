// The start-up sequence: from the start window's click to a running
// companion. It reads the settings file and the shipped word lists, sets up
// the engine, loads the personality and shows the main, scene and chat
// windows.
#pragma once

#include <QString>

struct IZUQAiEngine;

// Runs once per run, from the start picture or the intro's continue
// picture. The first two steps (full-screen settings, program-launch list)
// run before failures are tolerated; from then on a failing step is skipped
// and the sequence goes on.
void StartUp();

// Applies every key of the settings text to the program's globals and the
// controls that own them, with the defaults for absent keys.
void ApplySettingsKeys(const QString& settings);

// The engine start-up and the personality loader talk to: the program's one
// engine, ChatEngine(), so that the windows start-up touches reach the same
// engine. SetStartUpEngine is SetChatEngine: a test's stand-in serves them
// all (nullptr goes back to the registered engine).
IZUQAiEngine* StartUpEngine();
IZUQAiEngine* SetStartUpEngine(IZUQAiEngine* engine);
