#include "head3d/Text3D.h"

#include <QStringList>
#include <algorithm>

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

}  // namespace

QString WrapTextToWidth(const QString& text, const QString& fontName, short width, QWidget* /*box*/) {
  const int font = Text2D::Shared().FontId(fontName);
  if (Width(text, font) <= width) return text;
  // One word too wide and nothing to break at (a long address): it is drawn
  // as it is, like a too-wide word among others. The box, often the user's
  // own input line, is never touched.
  if (!text.contains(QLatin1Char(' '))) return text;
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

QString FitTextToBox(const QString& text, const QString& fontName, short wrapWidth, float boxWidth, float boxHeight) {
  const int font = Text2D::Shared().FontId(fontName);
  const short width =
      short(std::max<long>(1, std::min<long>(wrapWidth > 0 ? wrapWidth : long(boxWidth), std::lrint(boxWidth))));
  const auto fitted = [&](const QString& t, QString& out) {
    out = WrapTextToWidth(t, fontName, width, nullptr);
    float w = 0, h = 0;
    Text2D::Shared().Measure(out, font, w, h);
    return w <= boxWidth && h <= boxHeight;
  };
  QString out;
  if (text.isEmpty() || fitted(text, out)) return out;
  QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QString first = words.value(0);
  while (words.size() > 1) {
    words.removeLast();
    if (fitted(words.join(QLatin1Char(' ')) + QStringLiteral("..."), out)) return out;
  }
  for (qsizetype n = first.size() - 1; n > 0; --n)
    if (fitted(first.left(n) + QStringLiteral("..."), out)) return out;
  return QString();
}

void ColorToUnitRGB(int colour, float& red, float& green, float& blue) {
  red = float(colour % 256) / 255.0f;
  green = float((colour / 256) % 256) / 255.0f;
  blue = float((colour / 65536) % 256) / 255.0f;
}

QColor UnitRGBToColor(float red, float green, float blue) {
  const auto byte = [](float v) { return int(std::lrint(std::clamp(double(v), 0.0, 1.0) * 255.0)); };
  return QColor(byte(red), byte(green), byte(blue));
}

void SplitColorBytes(int colour, int& red, int& green, int& blue) {
  red = colour & 255;
  green = int(std::floor(colour / 256.0)) & 255;
  blue = int(std::floor(colour / 65536.0)) & 255;
}
