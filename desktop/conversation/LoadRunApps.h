// The program-launch list "Data\RunApps.dat": a header line, then one line
// per program: its command, "^" and the phrase that starts it. A message
// that holds a phrase starts its program and is answered "Executing <name>.".
#pragma once

#include <QList>
#include <QString>

#include "state/ConversationState.h"

// Reads the list when the file exists (a missing file leaves the table as it
// was). Every line that holds a "^" is a row: the command up to its first
// "^", the phrase after it; at most 201 rows are read. A file that is there
// but cannot be read is said and leaves the table as it was.
void LoadRunApps();
// Writes the rows that hold a command, in row order; a failure shows a box
// and leaves the file as it was.
void SaveRunApps();
// The first row whose phrase UserMessage holds (any case) becomes
// RunAppsIndex and proposes "Executing <name>." in PendingReply.
void FindAppTrigger(const QString& line);
// Starts the program of row RunAppsIndex, when there is one, without waiting
// for it. AppLaunched and the result tell whether it was started.
bool LaunchPendingApp();
// The name shown for a command: the text after its last folder separator,
// every ".exe" removed when `dropExe`.
QString RunAppName(const QString& path, bool dropExe);
// The table with all its rows (a table emptied elsewhere grows back).
QList<RunAppsRow>& RunAppsRows();
