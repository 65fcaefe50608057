// Texts drawn into the 3D views are broken into lines by their pixel width
// in the kit's fonts; colours from a colour dialog are split for the kit and
// the colour swatches.
#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The text with CR LF between lines no wider than `width` pixels in the
// kit font `fontName`. A text that fits comes back as it is, and so does a
// text with no blank to break at. A word wider than the width on its own
// takes a line of its own. `box`, the caller's text box, is left as it is.
QString WrapTextToWidth(const QString& text, const QString& fontName, short width, QWidget* box);

// The text wrapped as WrapTextToWidth does at `wrapWidth` (at most
// `boxWidth`), and when the lines still do not fit a box of `boxWidth` x
// `boxHeight` pixels, shortened: words dropped from its end and "..." put
// in their place, a lone word too wide cut the same way, until they fit.
QString FitTextToBox(const QString& text, const QString& fontName, short wrapWidth, float boxWidth, float boxHeight);

// A packed colour (red + 256 x green + 65536 x blue) as three values 0 to 1.
void ColorToUnitRGB(int colour, float& red, float& green, float& blue);
// Three values 0 to 1 as the colour they were made from: what a font dialog
// starts on, so that confirming it without choosing a colour keeps the
// colour. Values outside 0..1 (a hand-edited settings file) are held to it.
QColor UnitRGBToColor(float red, float green, float blue);
// The same colour as three bytes 0 to 255.
void SplitColorBytes(int colour, int& red, int& green, int& blue);
