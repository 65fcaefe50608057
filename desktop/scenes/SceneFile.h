// Reading entries of a scene file. A scene file is a text of entries "key=value;",
// written one to a line, new entries in front; the reader ignores lines and
// order and searches the whole text for each key it knows.
#pragma once

#include <QString>

#include <optional>

// A key (its "=" included, "VM=") is found at its first occurrence anywhere
// in the text, exact case, also inside a longer key or a value. Its value
// runs from after the "=" up to the next ";" (spaces and line ends
// included). A key with no ";" anywhere after it counts as absent.
std::optional<QString> SceneValue(const QString& sceneText, const QString& key);
// True when the text occurs in the scene text, exact case ("Idea3Trig=1").
bool SceneHas(const QString& sceneText, const QString& text);

// The file of a scene under the data folder, "Scenes\" + name + extension
// (".scn", or ".dsc" for a desktop scene). A scene name comes from the
// settings file and from saved sequences as well as from the scene folder's
// own listing, so a name holding a path part ("..\..\x") names no scene:
// the empty text, and no file outside the scene folder is read or written.
QString SceneFileName(const QString& name, const QString& extension = QStringLiteral(".scn"));

// A scene's sound as the scene names it, a file under "Sounds\" (a folder
// within it allowed). A scene file can come from anyone, so a name that
// climbs out of that folder (a ".." part) or starts at a root ("\x", "/x",
// "C:x") names no sound: the empty text, and no file outside the sound
// folder is opened.
QString SceneSoundName(const QString& name);
