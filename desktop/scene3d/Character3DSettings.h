// The character settings file: the look of the companion scene's two
// figures (hair, clothing colours and transparencies, body shape, profile
// names and clothing switches), written whole when the program's settings
// are saved while the companion scene is on.
#pragma once

#include <QString>
#include <QStringList>

#include "scene3d/Character3DFile.h"
// The file's text as it is written (without the closing line end the save
// adds). The girl's body must exist: its morph weights are read.
QString Character3DSettingsText();
// Replaces the file with the text and one more CR LF. False when the girl's
// body is missing or the file cannot be written (the folder is not made);
// a file that cannot be written is told in a message box, once until a save
// succeeds again.
bool SaveCharacter3DSettings();

// What putting a kept look back did: the settings whose values were refused
// (each is left as the scene made it; named by their keys without "="),
// and how many lines had no "=" at all.
struct Character3DRestore {
  QStringList refused;
  int damagedLines = 0;
};
// Puts the look a settings text keeps onto the figures, each value through
// what the dressing rooms' controls do. Lines may end in CR LF, LF or CR;
// keys are found in any case, the first of a key counts, and unknown keys
// are ignored. Every value is checked before it is used: the hair type 1 to
// 3, a hair colour word of the figure's room, clothing colours as packed
// colours, transparencies, hue and body shapes as whole numbers 0 to 100,
// switches "True" or "False", and profile and iris names as plain names of
// a file in their own shipped folder. A value left empty, or a type of 0
// (nothing chosen yet), keeps the scene's own choice without a word.
Character3DRestore ApplyCharacter3DSettingsText(const QString& text);
// Reads the settings file and puts its look on the figures the scene has
// just made. Nothing happens without a file (or while no documents folder
// is known); a file that is not a plain
// file or is larger than 64 KiB is not read. A file refused, or a refused
// value, is told in one line of the 3D kit's debug output. True when the
// file was read.
bool RestoreCharacter3DSettings();
