// One logging category per subsystem of the program ("vexa.scenes",
// "vexa.personality" ...), warnings on by default: a step that did nothing
// says why on the terminal the program was started from
// (QT_LOGGING_RULES="vexa.*.warning=false" silences them).
#pragma once

#include <QLoggingCategory>

// The category of the subsystem a source file belongs to, by its folder
// ("desktop/scenes/LoadScene.cpp" -> "vexa.scenes"); "vexa.shell" for a file
// outside them.
const QLoggingCategory& SubsystemLog(const char* sourceFile);
// The file's path from its subsystem folder on ("scenes/LoadScene.cpp").
const char* SubsystemPath(const char* sourceFile);
