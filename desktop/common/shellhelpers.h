// The program's shell helpers: the data folder and its paths, opening
// documents and web addresses, folder scanning, registry text,
// special folders and the Windows version the program reports.
#pragma once

#include "state/CommonState.h"

#include "base/registry/registry.h"

#include <QString>
#include <QStringList>

// AppPath, or its usual place while the start window has not set it.
QString AppPathOrDefault();
// MyDocumentsPath, or the user's documents folder while the start window
// has not set it: a path built on an empty one would lie at the
// filesystem's root.
QString MyDocumentsOrDefault();
// A path of the system as a real file: a name relative to AppPath
// ("Data\Settings.dat"), a full path built on AppPath (AppPath +
// "Sounds\rain.wav"), or a drive-root fallback ("C:\Vexa.mem", which
// resolves under AppPath). "\" works as a separator and names are found
// without regard to case.
QString AppFile(const QString& path);
// Clears the work files that the program's own saves, killed part-way, left
// in its data folder and in the registry store's folder: those whose saving
// process has ended. Run as the program starts.
void RemoveWorkFilesOfKilledSaves();
// Copies the shipped files that are missing under AppPath (never
// overwriting one the user has); returns the names copied.
QStringList ProvisionAppPath();
// ProvisionAppPath from `shipped` (empty: the program's own shipped files)
// that tells the user when files could not be copied (a full disk) and what
// to do: the program cannot start without them. False then; the files
// still missing are copied at the next start.
bool ProvisionAppPathOrSay(const QString& shipped = {});

// Who chose what OpenInBrowser is to open. The program's own targets (its
// help pages, its fixed addresses) open as they are; a target that came from
// outside (a news link, a picture credit) opens only when it is an http or
// https address or a file under AppPath.
enum class LinkSource { Program, Outside };
// Opens the target with the user's program for it; shows "Browser
// Unavailable" when that fails (or when an outside target is refused).
void OpenInBrowser(const QString& target, LinkSource source = LinkSource::Program);

// Appends to ScanListText the entries of `folder` that match `pattern`
// (wildcards, any case), then those of its sub-folders, depth first.
// `folder` gets a "\" at its end; `counter` numbers the lines across one
// scan (it stops at 32767: later files are not listed).
void FindFilesRecursive(QString& folder, const QString& pattern, short& counter);
// True when the folder can be listed.
bool FolderExists(const QString& path);

// A text value of the registry store; an empty value is written as " ".
bool WriteRegistryText(vexa::registry::Root root, const QString& key, const QString& name, const QString& value);
// The value as text (a number value as its decimal digits); the empty text
// when the key or value is missing.
QString ReadRegistryText(vexa::registry::Root root, const QString& key, const QString& name);

// A shell special folder by its Windows number (5: the documents folder);
// the empty text for one this system does not know.
QString GetSpecialFolderPath(int csidl);
// The engine's part-of-speech codes of a word (IZUQAiEngine.GetWordInfoMOBY);
// the empty text when the engine is missing or the call fails.
QString GetWordInfo(const QString& word);

// The Windows version the program reports, "6.01": the voice set-up takes
// its newer branch on it.
QString GetWindowsVersion();
