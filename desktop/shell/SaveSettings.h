// Writing the settings file "Data\Settings.dat" at exit.
#pragma once

#include <QString>

// Rewrites the settings file whole from the current values. This first form
// writes the rows whose values the main window and the options window hold
// (personality, learning, teaching, names, talkative seconds, voices, reply
// mode, talkative mode, speaking the user's lines, question frequency, chat
// fonts), in the file's row order; the settings work adds the remaining rows
// and the engine's last raw outputs.
void SaveSettings();
// The text SaveSettings writes (before its final CR LF).
QString SettingsFileText();
