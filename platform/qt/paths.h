// Paths as the system writes them, on Linux: the one helper that turns a
// data path built from the data folder and Windows-style names into a real
// file, and the provisioning of the data folder from the shipped files.
#pragma once

#include <QString>
#include <QStringList>

namespace vexa::qt {

// The data folder's usual place: the documents folder + "/Vexa5Pro/".
QString DefaultAppPath();

// Resolves a path of the system against the data folder `appPath`:
//  - "\" separators become "/", and doubled separators collapse
//    (AppPath + "\Data\x" works);
//  - a drive root ("C:\", "c:/") stands for `appPath`, never the file
//    system's root;
//  - each part of the path that is not found as written is looked up in its
//    folder without regard to case; the parts from the first one not found
//    at all stay as written, so a file about to be created keeps its name.
// A relative path is taken under `appPath`.
QString ResolvePath(const QString& path, const QString& appPath);

// Copies every shipped file under `dataDir` that is missing under `appPath`
// (creating folders as needed) and returns the relative names copied. A file
// that exists under `appPath` is never touched, whatever its letter case.
// Only files inside the tree's folders ship: files at its top (README.md,
// CMakeLists.txt), a tests/ folder, build files and hidden files do not.
// `failure`, when given, receives the system's error number of the first
// file that could not be copied (ENOSPC for a full disk); it is left as it
// is when every copy worked.
QStringList ProvisionDataFolder(const QString& dataDir, const QString& appPath, QString* error = nullptr,
                                int* failure = nullptr);

// The shipped data folder: the nearest "data" folder holding a "Data" folder
// up from `programDir` (by default the running executable's folder), so
// build/bin/VexaDesk finds build/data, or else data/ beside build/; failing
// that `compiledDataDir` when it exists; the empty text when none is found.
QString FindShippedDataDir(const QString& compiledDataDir, const QString& programDir = {});

}  // namespace vexa::qt
