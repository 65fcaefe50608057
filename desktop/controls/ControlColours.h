// Colours of the program's own controls: an RGB value (red + green * 256 +
// blue * 65536) or a system colour, 0x80000000 + its index (WindowText 8,
// ButtonFace 15, ButtonShadow 16, GrayText 17, ButtonText 18, 3D highlight
// 20, 3D dark shadow 21, 3D light 22), taken from the application palette.
#pragma once

#include <QColor>

#include <cstdint>

QColor SystemColour(int index);
QColor ControlColour(std::uint32_t value);
