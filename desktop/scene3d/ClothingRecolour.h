// Colours picked for the companion's clothing reach her figure as
// textures: the colour is painted into a small one-colour bitmap (a swatch
// file under "3DMedia/Data/"), loaded as a named texture and set on the
// piece's texture group. The skirt is recoloured by shifting the hue of its
// stock picture instead.
#pragma once

#include <QImage>
#include <QString>

// The piece the colour picker recolours: "bra", "panties", "fingers",
// "toes", "string" or "beads"; set by the dressing room's colour buttons.
inline QString ClothingPartName;

// The swatch textures of the pieces and the skirt's texture (0: none yet).
inline int GirlBraTexture = 0;
inline int GirlPantiesTexture = 0;
inline int GirlFingerNailsTexture = 0;
inline int GirlToeNailsTexture = 0;
inline int GirlStringTexture = 0;
inline int GirlBeadsTexture = 0;
inline int GirlSkirtTexture = 0;

// Recolours the piece named by ClothingPartName (compared exactly) with the
// packed colour (red + 256 x green + 65536 x blue); any other name does
// nothing.
void ApplyColorToPart(int colour);
// Recolours one piece: its colour text takes the colour at once, then the
// swatch is written, the piece's last swatch texture released, the new one
// loaded and set. False when a step fails (the steps done stay done).
bool RecolorPart(const QString& part, int colour);

// The picture with its hue turned by `hue` hundredths of the colour circle
// (0 leaves the colours as they are).
QImage ShiftHue(const QImage& picture, int hue);
// The skirt hue slider released at `hue` (0 to 100): "skirt1.jpg" is
// hue-shifted from its stock colours into "skirttemp.bmp", which becomes the
// skirt's texture. False (the skirt keeps its texture) when a step fails.
bool RecolorSkirt(int hue);
