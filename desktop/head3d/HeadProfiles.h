// The head's look on disk: texture sets (".tst" under "3DMedia\TSets\",
// shipped, never written) and head profiles (".3p1" under
// "3DMedia\Data\Profiles\"), both ANSI lines of key, "=", value and CR LF.
#pragma once

#include <QString>

#include "state/View3DState.h"

// The texture set the head wears ("Orvena" by default); the text of the
// profile being written is ProfileText (state/View3DState.h).
inline QString TextureSetName = QStringLiteral("Orvena");

// The value of `key` (with its "="), found anywhere in the text without
// regard to case, up to the next CR LF; `found` says whether it occurs.
QString ProfileValue(const QString& text, const QString& key, bool* found = nullptr);
// The fifteen lines of a profile from the avatar room's sliders and the
// shared names, each ending in CR LF.
QString BuildProfileText();
// The file of a profile, and of a texture set.
QString ProfileFile(const QString& name);
QString TextureSetFile(const QString& name);
// Writes `text` + CR LF as the profile `name`; false when it cannot.
bool WriteProfile(const QString& name, const QString& text);

// Saves the current look as the profile "LastRun" (not while the head has
// never been loaded in this run, so the stored one is kept); a file that
// cannot be written is told in a message box.
void Save3DProfileLastRun();
// Applies the profile; an empty name or a missing file does nothing.
void Load3DProfile(const QString& name);
// Puts the set's seven pictures on the head. A set whose file is missing
// leaves the head's pictures as they are. TextureSetName is the callers'.
void LoadTextureSet(const QString& name);
// The whole text of an ANSI file; the empty text when it cannot be read.
QString ReadAnsiFile(const QString& path, bool* ok = nullptr);
