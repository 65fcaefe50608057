// The skin's hue: the scene window's hue slider tints every skin picture on
// show by it.
#pragma once

class QWidget;

// Tints every skin picture on show (the main, chat and scene windows', the
// console border) by `hue` from its untinted original, cuts the shaped
// windows again and keeps the hue as CurrentSkinHue. A failing step ends it
// and goes to the caller, CurrentSkinHue as it was.
void TintSkinPictures(QWidget& sceneWindow, int hue);
