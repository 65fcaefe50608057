// The character settings file: the look of the companion scene's two
// figures (hair, clothing colours and transparencies, body shape, profile
// names and clothing switches), written whole when the program's settings
// are saved while the companion scene is on.
#pragma once

#include <QString>

// "<documents>/Vexa4Pro/3DMedia/Data/Character3D.dat".
QString Character3DSettingsFile();
// The file's text as it is written (without the closing line end the save
// adds). The girl's body must exist: its morph weights are read.
QString Character3DSettingsText();
// Replaces the file with the text and one more CR LF. False when the girl's
// body is missing or the file cannot be written (the folder is not made);
// a file that cannot be written is told in a message box, once until a save
// succeeds again.
bool SaveCharacter3DSettings();
