// Window conventions of the program: twips, the load-time rescale of a
// window's controls, and windows created on first use through one accessor.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <typeindex>

namespace vexa::qt {

// Twips per pixel: 1440 divided by the primary screen's logical DPI
// (15 at 96 DPI; 15 when there is no screen).
double TwipsPerPixelX();
double TwipsPerPixelY();
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

// The load-time rescale: the window's width by fx and height by fy; for
// every control, left and width by fx, top and height by fy, and its font
// size by the smaller of the two. Controls are the window's named
// descendants (objectName set, not Qt's own "qt_" parts); a control that
// lacks a property is simply skipped. Fonts are read before any is changed,
// so a control that inherits its parent's font is not scaled twice.
void RescaleControls(QWidget* window, double fx, double fy);
// RescaleControls by TwipsPerPixelX() / 15 and TwipsPerPixelY() / 15 (no
// change at 96 DPI).
void RescaleToScreen(QWidget* window);
// The load of a window with a fixed single border: RescaleToScreen, then the
// rescaled size is its fixed size (the designed pixels on any density).
void RescaleFixedToScreen(QWidget* window);
// Centred on the primary screen's work area by the window's present size;
// called after the load rescale, so the centre is taken from the size the
// window is shown at.
void CentreOnScreen(QWidget* window);
// Where the window's frame reaches past the right or lower edge of its
// screen's work area, moves it in just far enough to show it whole, never
// past the left or upper edge: places designed for a wide screen still show
// the window on a small one.
void KeepWhollyOnScreen(QWidget* window);

// Windows created on first use: Form<MainInterface>() creates the window the
// first time (its constructor is its load) and returns the same one until it
// is unloaded. UI thread only.
class FormRegistry {
 public:
  template <class W>
  static W& Get() {
    QWidget* w = Find(typeid(W));
    if (!w) {
      w = new W();
      Add(typeid(W), w);
    }
    return *static_cast<W*>(w);
  }
  template <class W>
  static W* IfLoaded() {
    return static_cast<W*>(Find(typeid(W)));
  }
  template <class W>
  static bool IsLoaded() {
    return Find(typeid(W)) != nullptr;
  }
  // Every loaded window, in the order they were created.
  static QList<QWidget*> Loaded();
  // Unloads the window: it gets a close event (its unload handling); when it
  // accepts, it is forgotten and deleted (later, if it is unloading itself).
  // Returns false when the window refused to close.
  static bool Unload(QWidget* window);

 private:
  static QWidget* Find(std::type_index type);
  static void Add(std::type_index type, QWidget* window);
};

template <class W>
W& Form() {
  return FormRegistry::Get<W>();
}

}  // namespace vexa::qt
