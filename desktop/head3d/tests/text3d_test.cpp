// Texts wrapped to a pixel width in the kit's fonts, and the colour helpers.
#include <QLineEdit>
#include <QSizeF>

#include <gtest/gtest.h>

#include "head3d/Text3D.h"
#include "qt/kit3d.h"
#include "qt/testing/qt_test_app.h"

namespace {

using vexa::qt::kit3d::Text2D;

short WidthOf(const QString& text) {
  float w = 0, h = 0;
  Text2D::Shared().Measure(text, Text2D::Shared().FontId(QStringLiteral("wrap")), w, h);
  return short(std::lrint(w));
}

TEST(WrapTextToWidth, BreaksBeforeTheWordThatWouldOverflow) {
  Text2D::Shared().CreateFont(QStringLiteral("wrap"), QStringLiteral("DejaVu Sans"), 20, false, false, false);
  QLineEdit box;
  box.setText(QStringLiteral("typed"));
  const QString three = QStringLiteral("one two three");
  const short twoWords = WidthOf(QStringLiteral("one two "));
  struct Case {
    QString text;
    short width;
    QString wrapped;
  };
  const Case cases[] = {
      {three, WidthOf(three), three},                                       // fits as it is
      {QStringLiteral("fits "), 500, QStringLiteral("fits ")},              // even with a blank at its end
      {three, twoWords, QStringLiteral("one two \r\nthree")},               // two words and their blanks
      {QStringLiteral("a\r\nb"), 500, QStringLiteral("a\r\nb")},            // line ends of its own stay
      {QStringLiteral("a enormousword b"), WidthOf(QStringLiteral("a b")),  // a too-wide word gets its own line
       QStringLiteral("a \r\nenormousword \r\nb")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WrapTextToWidth(c.text, QStringLiteral("wrap"), c.width, &box), c.wrapped) << c.text.toStdString();
  EXPECT_EQ(box.text(), "typed");
  // One word too wide and no blank (a long address): drawn as it is, and
  // what the user is typing in the box stays.
  EXPECT_EQ(WrapTextToWidth(QStringLiteral("unbreakable"), QStringLiteral("wrap"), 10, &box), "unbreakable");
  EXPECT_EQ(box.text(), "typed");
}

TEST(FitTextToBox, WrapsAndShortensWhatDoesNotFitInsteadOfCuttingItOff) {
  Text2D::Shared().CreateFont(QStringLiteral("wrap"), QStringLiteral("DejaVu Sans"), 20, false, false, false);
  const auto size = [](const QString& t) {
    float w = 0, h = 0;
    Text2D::Shared().Measure(t, Text2D::Shared().FontId(QStringLiteral("wrap")), w, h);
    return QSizeF(w, h);
  };
  const QString phrase = QStringLiteral("the stars over the river shine all night long");
  const QSizeF one = size(QStringLiteral("the stars over"));
  // Room enough: wrapped as it stands.
  EXPECT_EQ(FitTextToBox(phrase, QStringLiteral("wrap"), short(one.width()), 1000, 1000),
            WrapTextToWidth(phrase, QStringLiteral("wrap"), short(one.width()), nullptr));
  // Two lines' height only: the end gives way to "...", and what is left fits.
  const QString two = FitTextToBox(phrase, QStringLiteral("wrap"), short(one.width()), float(one.width()) + 40,
                                   float(one.height()) * 2.5f);
  EXPECT_TRUE(two.endsWith(QLatin1String("..."))) << two.toStdString();
  EXPECT_TRUE(phrase.startsWith(QString(two).remove(QStringLiteral("\r\n")).chopped(3).trimmed())) << two.toStdString();
  EXPECT_LE(size(two).height(), one.height() * 2.5);
  EXPECT_LE(size(two).width(), one.width() + 40);
  // One word wider than the window is cut the same way.
  const QString word = FitTextToBox(QStringLiteral("extraordinarily"), QStringLiteral("wrap"), 50, 60, 100);
  EXPECT_TRUE(word.endsWith(QLatin1String("..."))) << word.toStdString();
  EXPECT_LE(size(word).width(), 60);
  // A window too narrow for even "..." shows nothing rather than a part.
  EXPECT_EQ(FitTextToBox(QStringLiteral("stars"), QStringLiteral("wrap"), 1, 2, 100), "");
}

TEST(ColourHelpers, SplitAPackedColour) {
  float r, g, b;
  ColorToUnitRGB(255, r, g, b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
  ColorToUnitRGB(16744448, r, g, b);
  EXPECT_EQ(r, 0);
  EXPECT_FLOAT_EQ(g, 128.0f / 255);
  EXPECT_EQ(b, 1);
  int R, G, B;
  SplitColorBytes(1193046, R, G, B);
  EXPECT_EQ(R, 86);
  EXPECT_EQ(G, 52);
  EXPECT_EQ(B, 18);
}

}  // namespace
