/*
 * Turns the colour numbers stored by the controls into QColor values. System colours are read from
 * the application palette at each call, so a new palette takes effect when a colour is next asked
 * for.
 */
#include "controls/ControlColours.h"

#include <QApplication>
#include <QPalette>

QColor SystemColour(int index) {
  const QPalette p = QApplication::palette();
  switch (index) {
    case 8: return p.color(QPalette::WindowText);
    case 15: return p.color(QPalette::Button);
    case 16: return p.color(QPalette::Mid);
    case 17: return p.color(QPalette::Disabled, QPalette::Text);
    case 18: return p.color(QPalette::ButtonText);
    case 20: return p.color(QPalette::Light);
    case 21: return p.color(QPalette::Shadow);
    case 22: return p.color(QPalette::Midlight);
    default: return p.color(QPalette::Window);
  }
}

QColor ControlColour(std::uint32_t value) {
  if (value & 0x80000000u) return SystemColour(int(value & 0xFF));
  // Red is the low byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
