// Writing the settings file "Data\Settings.dat" and the engine's last raw
// replies "Data\LastRawOutMsgs.dat" at exit.
#pragma once

#include <QString>

// Rewrites the settings file whole from the current values, every row in
// its fixed order, then writes the engine's last raw replies. The file is
// replaced atomically: a failed write leaves the old file as it was.
void SaveSettings();
// The text SaveSettings writes (before its final CR LF). `keyUnprotected`,
// when given, is set when the chatbot key could not be protected (the row
// then holds the value the settings file held at start, or is left out).
QString SettingsFileText(bool* keyUnprotected = nullptr);
// Writes "Data\LastRawOutMsgs.dat": the engine's replies of this run (each
// ended by CR LF) and one further CR LF. Nothing is written without an
// engine.
void SaveLastRawOutMessages();
