// The program-launch list "Data\RunApps.dat": lines of a command path, "^"
// and the phrase that starts it.
#pragma once

#include <QList>
#include <QString>

struct RunAppsRow {
  QString Path;    // the command to start
  QString Phrase;  // what the user says to start it
};

inline QString RunAppsFileText;
inline QList<RunAppsRow> RunAppsTable;
inline int RunAppsCount = 0;

// Reads the list when the file exists (a missing file leaves the table as it
// was): one row per "^", the path from the start of its line up to the "^",
// the phrase from after it up to the line's end.
void LoadRunApps();
