// Designed places of controls, and whether a window is shown. A window is designed in pixels at 15 twips per
// pixel; the design is turned into twips and converted at the screen's own
// twips per pixel, and the window's load rescale (vexa::qt::RescaleToScreen)
// then brings it back to the designed pixels on any screen density.
#pragma once

#include <QWidget>

#include "qt/forms.h"

inline void DesignGeometry(QWidget* w, int x, int y, int width, int height) {
  using namespace vexa::qt;
  w->setGeometry(TwipsToPixelsX(x * 15.0), TwipsToPixelsY(y * 15.0), TwipsToPixelsX(width * 15.0),
                 TwipsToPixelsY(height * 15.0));
}

inline void DesignSize(QWidget* w, int widthTwips, int heightTwips) {
  using namespace vexa::qt;
  w->resize(TwipsToPixelsX(widthTwips), TwipsToPixelsY(heightTwips));
}

// True when a window of this class is loaded and shown; never loads it.
template <class W>
bool IsShown() {
  W* w = vexa::qt::FormRegistry::IfLoaded<W>();
  return w && w->isVisible();
}
