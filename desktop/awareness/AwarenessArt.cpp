/*
 * Each picture is built from sizes alone and returned as a finished pixmap; no state is kept
 * between calls, so a caller that wants to reuse a picture has to hold on to it. Backgrounds are
 * drawn through the caller's callback under a scale from design twips to pixels, which is why
 * label places and sizes are in twips while buttons, slider parts and frames are in pixels.
 * Drawing and measuring a label share one font builder, so both work with the same glyph widths.
 */
#include "awareness/AwarenessArt.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

#include "qt/forms.h"

void PlaceTwips(QWidget* w, int x, int y, int width, int height) {
  using namespace vexa::qt;
  w->setGeometry(TwipsToPixelsX(x), TwipsToPixelsY(y), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

QPixmap AwareBackground(QSize pixels, QSize designTwips, const std::function<void(QPainter&)>& draw) {
  // A pixmap with a zero side is null and cannot be painted on, so at least one pixel is kept.
  QPixmap pm(pixels.expandedTo(QSize(1, 1)));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient g(0, 0, pixels.width() * 0.3, pixels.height());
  g.setColorAt(0, kAwareTop);
  g.setColorAt(1, kAwareBottom);
  p.fillRect(pm.rect(), g);
  // A soft glow behind the title.
  QRadialGradient glow(pixels.width() * 0.5, 0, pixels.width() * 0.6);
  glow.setColorAt(0, QColor(214, 92, 170, 90));
  glow.setColorAt(1, QColor(214, 92, 170, 0));
  p.fillRect(pm.rect(), glow);
  // The fills above work in pixels and must come before this scale; from here on the painter takes
  // twips. A 198 by 100 pixel window designed as 2970 by 1500 twips scales by 1/15, so a 165-twip
  // label comes out 11 pixels tall.
  p.scale(pixels.width() / double(designTwips.width()), pixels.height() / double(designTwips.height()));
  p.setPen(kAwareInk);
  draw(p);
  return pm;
}

namespace {

QFont LabelFont(int sizeTwips, bool bold) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(sizeTwips);  // the painter draws in twips
  f.setBold(bold);
  return f;
}

}  // namespace

void AwareLabel(QPainter& p, int x, int y, const QString& text, int sizeTwips, bool bold) {
  p.setFont(LabelFont(sizeTwips, bold));
  p.drawText(QRectF(x, y, 6000, sizeTwips * 1.6), Qt::AlignLeft | Qt::AlignTop, text);
}

QRectF AwareLabelPlace(int x, int y, const QString& text, int sizeTwips, bool bold) {
  const QFontMetricsF m(LabelFont(sizeTwips, bold));
  return QRectF(x, y, m.horizontalAdvance(text), m.height());
}

QPixmap ButtonPicture(QSize pixels, const QString& caption, QColor face) {
  QPixmap pm(pixels.expandedTo(QSize(1, 1)));
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the one-pixel outline on the edge pixels, keeping it sharp and
  // wholly inside the picture.
  const QRectF r = QRectF(pm.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient g(0, 0, 0, r.height());
  g.setColorAt(0, face.lighter(135));
  g.setColorAt(1, face.darker(115));
  p.setPen(QPen(face.lighter(170), 1));
  p.setBrush(g);
  const double radius = std::min(r.height() / 2.0, 7.0);
  p.drawRoundedRect(r, radius, radius);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  // The largest size up to 12 pixels at which the caption fits the face.
  for (int px = std::max(8, std::min(12, int(pixels.height() * 0.62))); px >= 7; --px) {
    f.setPixelSize(px);
    // Six pixels leave about three on either side of the centred caption. A 19-pixel-high button
    // starts at 11 (19 * 0.62 = 11.78, cut down); when even 7 is too wide, the loop ends and the
    // caption is drawn at 7.
    if (QFontMetrics(f).horizontalAdvance(caption) <= r.width() - 6) break;
  }
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, caption);
  return pm;
}

QPixmap SliderRail(int width) {
  QPixmap pm(QSize(std::max(width, 8), 8));
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, pm.width(), 0);
  g.setColorAt(0, QColor(196, 186, 222));
  g.setColorAt(1, kAwareAccent);
  p.setPen(QPen(QColor(120, 100, 160), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 1.5, pm.width() - 1, 5), 2.5, 2.5);
  return pm;
}

QPixmap SliderThumb(int height) {
  QPixmap pm(QSize(11, std::max(height, 12)));
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, pm.width(), 0);
  g.setColorAt(0, kAwareButton.lighter(150));
  g.setColorAt(1, kAwareButton.darker(120));
  p.setPen(QPen(kAwareBottom, 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, pm.width() - 1, pm.height() - 1), 3, 3);
  return pm;
}

std::array<QPixmap, 4> CrunchFrames(QSize pixels) {
  std::array<QPixmap, 4> frames;
  const QSize size = pixels.expandedTo(QSize(8, 8));
  for (int k = 0; k < 4; ++k) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = std::min(size.width(), size.height()) - 4.0;
    const QRectF circle((size.width() - d) / 2, (size.height() - d) / 2, d, d);
    p.setPen(QPen(kAwareInk, 1.5));
    p.setBrush(kAwareBottom);
    p.drawEllipse(circle);
    // Two swirling halves turned a quarter further on every frame.
    p.translate(circle.center());
    // The origin is now the circle's centre, so the turn spins the figure in place. The frames
    // stand at 0, 90, 180 and 270 degrees; a fifth would equal the first, so the cycle closes
    // without a jump.
    p.rotate(90.0 * k);
    const double r = d / 2 - 3;
    QPainterPath half;
    half.moveTo(0, -r);
    // Positive sweeps run counter-clockwise: this arc goes from the top down the left side to the
    // bottom. The next returns to the centre, cutting a bite out of the lower half, and the last
    // bulges right on its way back to the top.
    half.arcTo(QRectF(-r, -r, 2 * r, 2 * r), 90, 180);
    half.arcTo(QRectF(-r / 2, 0, r, r), 270, -180);
    half.arcTo(QRectF(-r / 2, -r, r, r), 270, 180);
    p.setPen(Qt::NoPen);
    p.setBrush(kAwareAccent);
    p.drawPath(half);
    p.setBrush(kAwareInk);
    p.drawEllipse(QPointF(0, -r / 2), r / 7, r / 7);
    p.setBrush(kAwareAccent);
    p.drawEllipse(QPointF(0, r / 2), r / 7, r / 7);
    frames[k] = pm;
  }
  return frames;
}
