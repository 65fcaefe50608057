#include "head3d/Text3D.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

#include <cmath>

#include "qt/kit3d.h"

namespace {

using vexa::qt::kit3d::Text2D;

// Widths are compared as whole pixels, rounded half to even.
long Width(const QString& text, int font) {
  float w = 0, h = 0;
  Text2D::Shared().Measure(text, font, w, h);
  return std::lrint(w);
}

void EmptyBox(QWidget* box) {
  if (auto* e = qobject_cast<QLineEdit*>(box)) e->clear();
  else if (auto* t = qobject_cast<QTextEdit*>(box)) t->clear();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) p->clear();
  else if (auto* l = qobject_cast<QLabel*>(box)) l->clear();
}

}  // namespace

QString WrapTextToWidth(const QString& text, const QString& fontName, short width, QWidget* box) {
  const int font = Text2D::Shared().FontId(fontName);
  if (Width(text, font) <= width) return text;
  if (!text.contains(QLatin1Char(' '))) {
    EmptyBox(box);
    return QString();
  }
  // Words keep their trailing blank; the last word has none.
  QString marked = text;
  marked.replace(QStringLiteral(" "), QStringLiteral(" [*]"));
  const QStringList words = marked.split(QStringLiteral("[*]"));
  QString result, line;
  for (const QString& word : words) {
    if (!line.isEmpty() && Width(line + word, font) > width) {
      result += line + QStringLiteral("\r\n");
      line.clear();
    }
    // On an empty line a word goes in even when it is too wide by itself,
    // so that every word is placed and the wrap ends.
    line += word;
  }
  return result + line;
}

void ColorToUnitRGB(int colour, float& red, float& green, float& blue) {
  red = float(colour % 256) / 255.0f;
  green = float((colour / 256) % 256) / 255.0f;
  blue = float((colour / 65536) % 256) / 255.0f;
}

void SplitColorBytes(int colour, int& red, int& green, int& blue) {
  red = colour & 255;
  green = int(std::floor(colour / 256.0)) & 255;
  blue = int(std::floor(colour / 65536.0)) & 255;
}
