// The default scene "Vexa5-Eiffel": Vexa, face and shoulders, in front of
// an evening view of Paris, drawn in any pose of its frame sets: her mouth
// shapes and smile, her lids and brows, the tower's turning beacon and
// sparkle, a shooting star and a heart-shaped firework. The frames are cut
// from the whole scene drawn in their pose, so a frame matches the
// background pixel for pixel everywhere but where it moves.
#include "scene_eiffel.h"

#include "drawing.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtGui/QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vexa::content {

namespace {

using Rng = Lcg;

QColor Alpha(QColor c, int a) {
  c.setAlpha(a);
  return c;
}

void SoftGlow(QPainter& p, QPointF c, double r, const QColor& colour) {
  QRadialGradient g(c, r);
  g.setColorAt(0, colour);
  g.setColorAt(1, Alpha(colour, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

// --- The evening view -------------------------------------------------------

void DrawSky(QPainter& p) {
  QLinearGradient sky(0, 0, 0, 640);
  sky.setColorAt(0.0, QColor(16, 14, 52));
  sky.setColorAt(0.35, QColor(52, 34, 104));
  sky.setColorAt(0.62, QColor(138, 68, 132));
  sky.setColorAt(0.82, QColor(236, 128, 118));
  sky.setColorAt(1.0, QColor(255, 190, 140));
  p.fillRect(QRectF(0, 0, kSceneWidth, kSceneHeight), sky);
  Rng rng(2024);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 140; ++i) {
    const double x = rng.Next() * kSceneWidth;
    const double y = rng.Next() * rng.Next() * 360;
    const double r = 0.6 + rng.Next() * rng.Next() * 1.9;
    p.setBrush(QColor(255, 250, 235, 70 + int(rng.Next() * 150 * (1 - y / 420))));
    p.drawEllipse(QPointF(x, y), r, r);
  }
  // The moon, a thin crescent high on the left, and wisps of cloud lit from
  // below by the sunset.
  SoftGlow(p, QPointF(150, 120), 120, QColor(200, 190, 255, 70));
  QPainterPath moon;
  moon.addEllipse(QPointF(150, 120), 34, 34);
  QPainterPath bite;
  bite.addEllipse(QPointF(166, 110), 30, 30);
  p.setBrush(QColor(255, 246, 222));
  p.drawPath(moon.subtracted(bite));
  for (int i = 0; i < 7; ++i) {
    const double y = 380 + i * 26 + rng.Next() * 10;
    const double x = rng.Next() * kSceneWidth;
    const double w = 260 + rng.Next() * 380;
    QLinearGradient cloud(0, y - 10, 0, y + 12);
    cloud.setColorAt(0, QColor(255, 170, 150, 0));
    cloud.setColorAt(0.6, QColor(255, 176, 150, 60));
    cloud.setColorAt(1, QColor(255, 210, 170, 0));
    p.setBrush(cloud);
    p.drawEllipse(QPointF(x, y), w / 2, 10 + rng.Next() * 6);
  }
}

// The tower, lit gold for the evening, standing on the far bank.
void DrawTower(QPainter& p, QPointF base, double h) {
  const double w = h * 0.40;
  const double x = base.x(), y = base.y();
  const QPainterPath leg = TowerSilhouette(base, w, h, 0.31, 0.13);
  SoftGlow(p, QPointF(x, y - h * 0.45), h * 0.6, QColor(255, 190, 110, 60));
  QLinearGradient metal(x - w / 2, 0, x + w / 2, 0);
  metal.setColorAt(0, QColor(170, 96, 52));
  metal.setColorAt(0.45, QColor(252, 196, 118));
  metal.setColorAt(1, QColor(150, 80, 50));
  p.setPen(Qt::NoPen);
  p.setBrush(metal);
  p.drawPath(leg);
  // The lattice: criss-cross lines inside the silhouette.
  p.save();
  p.setClipPath(leg);
  p.setPen(QPen(QColor(120, 60, 40, 120), 1.2));
  for (double t = 0; t < h; t += h / 46) {
    p.drawLine(QPointF(x - w, y - t), QPointF(x + w, y - t - h / 5));
    p.drawLine(QPointF(x + w, y - t), QPointF(x - w, y - t - h / 5));
  }
  p.restore();
  p.setBrush(QColor(120, 62, 40));
  p.drawRect(QRectF(x - w * 0.24, y - h * 0.305, w * 0.48, h * 0.022));
  p.drawRect(QRectF(x - w * 0.125, y - h * 0.56, w * 0.25, h * 0.018));
  Rng rng(77);
  for (int i = 0; i < 60; ++i) {
    const double t = rng.Next();
    const double half = (t < 0.55 ? (0.5 - t * 0.72) : (0.1 - (t - 0.55) * 0.2)) * w;
    const double xx = x + (rng.Next() * 2 - 1) * std::max(half, 1.0) * 0.85;
    p.setBrush(QColor(255, 250, 220, 140 + int(rng.Next() * 115)));
    p.drawEllipse(QPointF(xx, y - t * h * 0.95), 1.3, 1.3);
  }
  SoftGlow(p, QPointF(x, y - h), h * 0.07, QColor(255, 255, 230, 230));
}

void DrawCity(QPainter& p) {
  Rng rng(31);
  // Two rows of roofs, the far one hazy, with lit windows.
  for (int row = 0; row < 2; ++row) {
    const double baseY = row == 0 ? 610 : 660;
    const QColor fill = row == 0 ? QColor(92, 48, 96) : QColor(52, 26, 62);
    double x = -10;
    while (x < kSceneWidth) {
      const double w = 30 + rng.Next() * 60;
      const double h = (row == 0 ? 30 : 50) + rng.Next() * (row == 0 ? 40 : 70);
      QPainterPath b;
      b.addRect(QRectF(x, baseY - h, w + 1, kSceneHeight - baseY + h));
      if (rng.Next() < 0.5) {  // a mansard roof
        b.moveTo(x, baseY - h);
        b.lineTo(x + w * 0.15, baseY - h - 12);
        b.lineTo(x + w * 0.85, baseY - h - 12);
        b.lineTo(x + w, baseY - h);
        b.closeSubpath();
      }
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawPath(b);
      for (double wy = baseY - h + 8; wy < baseY + 60; wy += 14)
        for (double wx = x + 6; wx < x + w - 6; wx += 12)
          if (rng.Next() < 0.35) {
            p.setBrush(QColor(255, 200 + int(rng.Next() * 40), 120, 90 + int(rng.Next() * 120)));
            p.drawRect(QRectF(wx, wy, 4, 6));
          }
      x += w;
    }
  }
  // The river, catching the sky and the tower's gold.
  QLinearGradient river(0, 700, 0, kSceneHeight);
  river.setColorAt(0, QColor(150, 78, 120));
  river.setColorAt(1, QColor(40, 22, 64));
  p.setBrush(river);
  p.drawRect(QRectF(0, 712, kSceneWidth, kSceneHeight - 712));
  for (int i = 0; i < 70; ++i) {
    const double x = rng.Next() * kSceneWidth;
    const double y = 716 + rng.Next() * 80;
    p.setBrush(QColor(255, 200, 140, 40 + int(rng.Next() * 90)));
    p.drawRect(QRectF(x, y, 8 + rng.Next() * 30, 1.6));
  }
  // Out-of-focus lights of the near bank.
  for (int i = 0; i < 46; ++i) {
    const double x = rng.Next() * kSceneWidth;
    const double y = 560 + rng.Next() * 240;
    const double r = 8 + rng.Next() * 22;
    const bool warm = rng.Next() < 0.7;
    QColor c = warm ? QColor(255, 196, 120) : QColor(255, 140, 190);
    QRadialGradient g(QPointF(x, y), r);
    g.setColorAt(0, Alpha(c, 70));
    g.setColorAt(0.8, Alpha(c, 45));
    g.setColorAt(1, Alpha(c, 0));
    p.setBrush(g);
    p.drawEllipse(QPointF(x, y), r, r);
  }
}

// --- Vexa -------------------------------------------------------------------

constexpr double kCx = 640;  // the middle of her face

const QColor kSkin(252, 220, 198);
const QColor kSkinShade(226, 168, 150);
const QColor kHair(74, 34, 44);
const QColor kHairLight(168, 84, 84);

QPainterPath FacePath() {
  QPainterPath f;
  f.moveTo(kCx, 176);
  f.cubicTo(kCx + 92, 176, kCx + 132, 240, kCx + 130, 320);
  f.cubicTo(kCx + 128, 392, kCx + 96, 452, kCx + 52, 490);
  f.cubicTo(kCx + 30, 508, kCx - 30, 508, kCx - 52, 490);
  f.cubicTo(kCx - 96, 452, kCx - 128, 392, kCx - 130, 320);
  f.cubicTo(kCx - 132, 240, kCx - 92, 176, kCx, 176);
  return f;
}

void DrawBackHair(QPainter& p) {
  QPainterPath h;
  h.moveTo(kCx, 120);
  h.cubicTo(kCx + 150, 118, kCx + 200, 230, kCx + 190, 360);
  h.cubicTo(kCx + 184, 470, kCx + 230, 560, kCx + 250, 640);
  h.cubicTo(kCx + 200, 660, kCx + 150, 640, kCx + 120, 610);
  h.lineTo(kCx - 120, 610);
  h.cubicTo(kCx - 150, 640, kCx - 210, 662, kCx - 256, 636);
  h.cubicTo(kCx - 228, 560, kCx - 186, 470, kCx - 190, 360);
  h.cubicTo(kCx - 200, 230, kCx - 150, 118, kCx, 120);
  QLinearGradient g(kCx - 200, 0, kCx + 220, 0);
  g.setColorAt(0, kHair.darker(130));
  g.setColorAt(0.4, kHair);
  g.setColorAt(0.7, kHair.lighter(125));
  g.setColorAt(1, kHair.darker(140));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(h);
  // Strands and the city's pink rim light on the outer edge.
  p.save();
  p.setClipPath(h);
  Rng rng(5);
  for (int i = 0; i < 60; ++i) {
    const double side = i % 2 ? 1 : -1;
    const double x0 = kCx + side * (60 + rng.Next() * 130);
    QPainterPath s;
    s.moveTo(x0, 150);
    s.cubicTo(x0 + side * 40, 300, x0 + side * (10 + rng.Next() * 40), 480, x0 + side * (30 + rng.Next() * 60), 650);
    p.setPen(QPen(Alpha(i % 3 ? kHairLight : kHair.darker(150), 40 + int(rng.Next() * 50)), 1.5 + rng.Next() * 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(s);
  }
  p.setPen(QPen(QColor(255, 150, 190, 90), 6));
  p.drawPath(h);
  p.restore();
}

void DrawBody(QPainter& p) {
  // Drawn a little higher than designed, so the neck stays short.
  p.save();
  p.translate(0, -34);
  // Neck and shoulders in one piece, then the neck's sides and the chin's
  // shadow over it.
  QPainterPath body;
  body.moveTo(kCx - 52, 460);
  body.lineTo(kCx - 58, 560);
  body.cubicTo(kCx - 90, 600, kCx - 200, 606, kCx - 270, 640);
  body.cubicTo(kCx - 330, 670, kCx - 350, 740, kCx - 360, kSceneHeight + 60);
  body.lineTo(kCx + 360, kSceneHeight + 60);
  body.cubicTo(kCx + 350, 740, kCx + 330, 670, kCx + 270, 640);
  body.cubicTo(kCx + 200, 606, kCx + 90, 600, kCx + 58, 560);
  body.lineTo(kCx + 52, 460);
  body.closeSubpath();
  QRadialGradient sg(QPointF(kCx - 40, 610), 380);
  sg.setColorAt(0, kSkin);
  sg.setColorAt(0.7, kSkin.darker(106));
  sg.setColorAt(1, kSkinShade);
  p.setPen(Qt::NoPen);
  p.setBrush(sg);
  p.drawPath(body);
  p.save();
  p.setClipPath(body);
  for (double side : {-1.0, 1.0}) {
    QLinearGradient ng(kCx + side * 20, 0, kCx + side * 60, 0);
    ng.setColorAt(0, Alpha(kSkinShade, 0));
    ng.setColorAt(1, Alpha(kSkinShade, 160));
    p.setBrush(ng);
    p.drawRect(QRectF(side < 0 ? kCx - 60 : kCx + 20, 460, 40, 110));
  }
  QLinearGradient chinShadow(0, 480, 0, 540);
  chinShadow.setColorAt(0, Alpha(QColor(150, 90, 90), 150));
  chinShadow.setColorAt(1, Alpha(QColor(150, 90, 90), 0));
  p.setBrush(chinShadow);
  p.drawRect(QRectF(kCx - 60, 460, 120, 80));
  p.restore();
  p.setPen(QPen(Alpha(kSkinShade.darker(110), 110), 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  for (double side : {-1.0, 1.0}) {
    QPainterPath bone;
    bone.moveTo(kCx + side * 22, 626);
    bone.cubicTo(kCx + side * 70, 616, kCx + side * 120, 618, kCx + side * 170, 628);
    p.drawPath(bone);
  }

  // An off-shoulder top in deep violet with a soft fold.
  QPainterPath top;
  top.moveTo(kCx - 330, 700);
  top.cubicTo(kCx - 200, 676, kCx - 90, 690, kCx, 708);
  top.cubicTo(kCx + 90, 690, kCx + 200, 676, kCx + 330, 700);
  top.lineTo(kCx + 380, kSceneHeight + 60);
  top.lineTo(kCx - 380, kSceneHeight + 60);
  top.closeSubpath();
  QLinearGradient tg(0, 680, 0, kSceneHeight);
  tg.setColorAt(0, QColor(122, 60, 168));
  tg.setColorAt(1, QColor(60, 24, 96));
  p.setPen(QPen(QColor(200, 150, 240), 2));
  p.setBrush(tg);
  p.drawPath(top);
  p.setPen(QPen(QColor(50, 16, 80, 120), 3));
  p.drawLine(QPointF(kCx - 120, 740), QPointF(kCx - 150, kSceneHeight));
  p.drawLine(QPointF(kCx + 110, 742), QPointF(kCx + 160, kSceneHeight));

  // A fine chain with a small pendant.
  p.setPen(QPen(QColor(255, 220, 150), 1.6));
  p.setBrush(Qt::NoBrush);
  QPainterPath chain;
  chain.moveTo(kCx - 56, 576);
  chain.cubicTo(kCx - 40, 640, kCx + 40, 640, kCx + 56, 576);
  p.drawPath(chain);
  QRadialGradient gem(QPointF(kCx - 2, 628), 9);
  gem.setColorAt(0, QColor(255, 230, 255));
  gem.setColorAt(0.5, QColor(200, 90, 220));
  gem.setColorAt(1, QColor(110, 30, 140));
  p.setPen(QPen(QColor(255, 220, 150), 1.2));
  p.setBrush(gem);
  QPainterPath drop;
  drop.moveTo(kCx, 620);
  drop.cubicTo(kCx + 10, 628, kCx + 8, 640, kCx, 644);
  drop.cubicTo(kCx - 8, 640, kCx - 10, 628, kCx, 620);
  p.drawPath(drop);
  p.restore();
}

void DrawFace(QPainter& p) {
  const QPainterPath face = FacePath();
  QRadialGradient skin(QPointF(kCx - 30, 300), 220);
  skin.setColorAt(0, kSkin.lighter(104));
  skin.setColorAt(0.65, kSkin);
  skin.setColorAt(1, kSkinShade);
  p.setPen(Qt::NoPen);
  p.setBrush(skin);
  p.drawPath(face);
  p.save();
  p.setClipPath(face);
  // Cheeks, the light on the forehead and the nose.
  for (double side : {-1.0, 1.0}) {
    QRadialGradient blush(QPointF(kCx + side * 78, 396), 44);
    blush.setColorAt(0, QColor(255, 130, 140, 90));
    blush.setColorAt(1, QColor(255, 130, 140, 0));
    p.setBrush(blush);
    p.drawEllipse(QPointF(kCx + side * 78, 396), 48, 34);
  }
  SoftGlow(p, QPointF(kCx - 20, 230), 70, QColor(255, 245, 235, 70));
  // The shaded side of the face, away from the light.
  QLinearGradient side(kCx + 60, 0, kCx + 135, 0);
  side.setColorAt(0, Alpha(kSkinShade, 0));
  side.setColorAt(1, Alpha(kSkinShade.darker(108), 150));
  p.setBrush(side);
  p.drawRect(QRectF(kCx + 40, 170, 100, 340));
  p.restore();

  // The nose: a soft shadow along its side and a small tip.
  p.setPen(QPen(Alpha(kSkinShade.darker(115), 140), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath nose;
  nose.moveTo(kCx + 6, 352);
  nose.cubicTo(kCx + 12, 372, kCx + 14, 388, kCx + 10, 400);
  p.drawPath(nose);
  QPainterPath tip;
  tip.moveTo(kCx - 12, 404);
  tip.cubicTo(kCx - 6, 410, kCx + 6, 410, kCx + 12, 404);
  p.setPen(QPen(Alpha(QColor(170, 100, 100), 160), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(tip);
  SoftGlow(p, QPointF(kCx - 2, 394), 8, QColor(255, 255, 255, 80));
}

QPointF Bezier(QPointF a, QPointF b, QPointF c, QPointF d, double t) {
  const double u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}
QPointF Lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

// An eye's outline: the upper and the lower line between its corners.
struct EyeShape {
  QPointF inner, outer, up1, up2, down1, down2;  // corners, then each line's control points
  QPainterPath Path() const {
    QPainterPath eye;
    eye.moveTo(inner);
    eye.cubicTo(up1, up2, outer);
    eye.cubicTo(down2, down1, inner);
    return eye;
  }
  // The edge of the upper lid, `lid` 0 open (the upper line) to 1 closed
  // (the lower line), as points from the inner to the outer corner.
  QPolygonF LidEdge(double lid, int steps) const {
    const QPointF c1 = Lerp(up1, down1, lid), c2 = Lerp(up2, down2, lid);
    QPolygonF edge;
    for (int i = 0; i <= steps; ++i) edge << Bezier(inner, c1, c2, outer, double(i) / steps);
    return edge;
  }
};

// The upper lid down to `lid`, over an eye already drawn, and its rim over
// the eye's upper line, where the white would shine through the blended
// border.
void DrawLid(QPainter& p, const EyeShape& e, double lid, const QBrush& skin, const QColor& rim, double rimWidth) {
  if (lid <= 0) return;
  p.save();
  p.setClipPath(e.Path());
  QPainterPath cover;
  cover.moveTo(e.inner);
  cover.cubicTo(e.up1, e.up2, e.outer);
  cover.cubicTo(Lerp(e.up2, e.down2, lid), Lerp(e.up1, e.down1, lid), e.inner);
  p.setPen(Qt::NoPen);
  p.setBrush(skin);
  p.drawPath(cover);
  p.restore();
  QPainterPath upper;
  upper.moveTo(e.inner);
  upper.cubicTo(e.up1, e.up2, e.outer);
  p.setPen(QPen(rim, rimWidth, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(upper);
}

// `lid` 0 open to 1 closed: the upper lid comes down over the eye, its
// lashes at its edge, until the edge lies on the lower line of the eye.
void DrawEye(QPainter& p, double cx, double cy, double side, double lid) {
  // side: -1 her right eye (on the left of the picture), +1 her left eye.
  const EyeShape shape{QPointF(cx - 34, cy + 2),  QPointF(cx + 34, cy - 4 + side * 2), QPointF(cx - 22, cy - 22),
                       QPointF(cx + 20, cy - 24), QPointF(cx - 20, cy + 18),           QPointF(cx + 20, cy + 16)};
  const QPainterPath eye = shape.Path();
  // Eye shadow and the crease above.
  p.setPen(Qt::NoPen);
  QRadialGradient shadow(QPointF(cx, cy - 14), 46);
  shadow.setColorAt(0, QColor(180, 110, 170, 110));
  shadow.setColorAt(1, QColor(180, 110, 170, 0));
  p.setBrush(shadow);
  p.drawEllipse(QPointF(cx, cy - 12), 46, 28);
  p.setPen(QPen(Alpha(QColor(150, 90, 100), 150), 2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath crease;
  crease.moveTo(cx - 30, cy - 14);
  crease.cubicTo(cx - 14, cy - 32, cx + 18, cy - 32, cx + 32, cy - 16);
  p.drawPath(crease);

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(252, 250, 255));
  p.drawPath(eye);
  p.save();
  p.setClipPath(eye);
  QRadialGradient iris(QPointF(cx + side * 2, cy - 2), 19);
  iris.setColorAt(0, QColor(120, 190, 150));
  iris.setColorAt(0.6, QColor(44, 130, 110));
  iris.setColorAt(1, QColor(20, 60, 60));
  p.setBrush(iris);
  p.drawEllipse(QPointF(cx + side * 2, cy - 2), 17, 18);
  p.setBrush(QColor(14, 20, 26));
  p.drawEllipse(QPointF(cx + side * 2, cy - 2), 7.5, 8);
  // The lid's shadow on the eyeball.
  QLinearGradient lidShade(0, cy - 20, 0, cy - 4);
  lidShade.setColorAt(0, QColor(90, 50, 70, 120));
  lidShade.setColorAt(1, QColor(90, 50, 70, 0));
  p.setBrush(lidShade);
  p.drawRect(QRectF(cx - 40, cy - 24, 80, 22));
  p.setBrush(QColor(255, 255, 255, 235));
  p.drawEllipse(QPointF(cx + side * 2 - 6, cy - 8), 4.5, 4.5);
  p.drawEllipse(QPointF(cx + side * 2 + 6, cy + 4), 2, 2);
  p.restore();

  // The lid: skin with the shadow's tint, down to its edge. Lashes on the
  // edge: a bold line that flicks out at the outer corner, fuller there.
  QLinearGradient skin(0, cy - 24, 0, cy + 16);
  skin.setColorAt(0, QColor(222, 168, 182));
  skin.setColorAt(1, kSkin.darker(104));
  DrawLid(p, shape, lid, skin, QColor(222, 168, 182), 2.5);
  const QPolygonF lash = shape.LidEdge(lid, 32);
  p.setPen(QPen(QColor(36, 16, 24), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(lash);
  QPolygonF flick;
  if (side > 0) {
    for (int i = 20; i <= 32; ++i) flick << lash[i];
    flick << QPointF(cx + 38, cy - 6 + lid * 8);
  } else {
    flick << QPointF(cx - 39, cy + lid * 4);
    for (int i = 0; i <= 12; ++i) flick << lash[i];
  }
  p.setPen(QPen(QColor(36, 16, 24), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(flick);
  p.setPen(QPen(QColor(80, 40, 50, 140), 1.6, Qt::SolidLine, Qt::RoundCap));
  QPainterPath lower;
  lower.moveTo(cx - 26, cy + 10);
  lower.cubicTo(cx - 12, cy + 18, cx + 14, cy + 18, cx + 28, cy + 6);
  p.drawPath(lower);
}

// `raise` 0 at rest to 1 fully raised: the inner ends lift most.
void DrawBrows(QPainter& p, double raise) {
  const double in = -20 * raise, mid = -17 * raise, out = -13 * raise;
  for (double side : {-1.0, 1.0}) {
    QPainterPath brow;
    const double inner = kCx + side * 22, outerX = kCx + side * 104;
    brow.moveTo(inner, 290 + in);
    brow.cubicTo(kCx + side * 48, 276 + mid, kCx + side * 80, 272 + mid, outerX, 286 + out);
    brow.cubicTo(kCx + side * 80, 279 + mid, kCx + side * 48, 284 + mid, inner, 297 + in);
    brow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(88, 42, 50, 220));
    p.drawPath(brow);
  }
}

void DrawFrontHair(QPainter& p) {
  // A fringe swept across from her left, with a lock falling past each
  // cheek.
  QPainterPath fringe;
  fringe.moveTo(kCx - 40, 122);
  fringe.cubicTo(kCx + 90, 112, kCx + 160, 170, kCx + 150, 300);
  fringe.cubicTo(kCx + 136, 250, kCx + 110, 215, kCx + 70, 204);
  fringe.cubicTo(kCx + 30, 230, kCx - 40, 262, kCx - 110, 270);
  fringe.cubicTo(kCx - 120, 276, kCx - 128, 286, kCx - 134, 300);
  fringe.cubicTo(kCx - 150, 220, kCx - 120, 130, kCx - 40, 122);
  QLinearGradient g(kCx - 140, 120, kCx + 150, 280);
  g.setColorAt(0, kHair.darker(120));
  g.setColorAt(0.45, kHair.lighter(118));
  g.setColorAt(1, kHair.darker(110));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(fringe);
  p.save();
  p.setClipPath(fringe);
  Rng rng(9);
  for (int i = 0; i < 26; ++i) {
    QPainterPath s;
    const double x0 = kCx - 60 + rng.Next() * 80;
    s.moveTo(x0, 120);
    s.cubicTo(x0 + 60, 150, x0 + 40 + rng.Next() * 60, 210, x0 - 60 + rng.Next() * 200, 290);
    p.setPen(QPen(Alpha(kHairLight, 50 + int(rng.Next() * 60)), 1.5 + rng.Next() * 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(s);
  }
  // The sheen across the crown.
  p.setPen(QPen(QColor(230, 150, 150, 45), 7, Qt::SolidLine, Qt::RoundCap));
  QPainterPath sheen;
  sheen.moveTo(kCx - 70, 150);
  sheen.cubicTo(kCx - 20, 134, kCx + 40, 136, kCx + 90, 160);
  p.drawPath(sheen);
  p.restore();

  for (double side : {-1.0, 1.0}) {
    QPainterPath lock;
    lock.moveTo(kCx + side * 120, 240);
    lock.cubicTo(kCx + side * 150, 330, kCx + side * 128, 420, kCx + side * 148, 520);
    lock.cubicTo(kCx + side * 162, 560, kCx + side * 176, 580, kCx + side * 168, 600);
    lock.cubicTo(kCx + side * 188, 560, kCx + side * 176, 440, kCx + side * 168, 330);
    lock.cubicTo(kCx + side * 164, 280, kCx + side * 150, 240, kCx + side * 130, 200);
    lock.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(side < 0 ? kHair.lighter(112) : kHair);
    p.drawPath(lock);
  }
}

// --- The mouth ---------------------------------------------------------------

struct MouthShape {
  double halfWidth;  // corner to middle
  double open;       // height of the opening between the lips
  double teeth;      // how much of the upper teeth shows (0 to 1)
  double tongue;     // how far the tongue shows (0 to 1)
  double smile;      // how far the corners rise
  double round;      // 1 for lips rounded forward
};

MouthShape ShapeOfFrame(int frame) {
  switch (frame) {
    case 2: return {35, 6, 1.0, 0.0, 3, 0};    // s, z, f, v, d, t, n: teeth together
    case 3: return {35, 11, 0.8, 0.3, 3, 0};   // er, ee, th, k, g
    case 4: return {33, 17, 0.6, 0.4, 2, 0};   // ao, eh, ay, h
    case 5: return {33, 25, 0.55, 0.5, 2, 0};  // ah, aa, aw: wide open
    case 6: return {32, 17, 0.6, 1.0, 2, 0};   // l: the tongue raised
    case 7: return {20, 14, 0.2, 0.2, 0, 1};   // oo, oh, r, sh: rounded lips
    default: return {36, 0, 0.0, 0.0, 4, 0};   // at rest, lips closed in a soft smile
  }
}

// Smile frames 1 to 8 widen the resting mouth into a full smile that shows
// a little of the teeth; 9 to 14 are mouth frames 2 to 7 spoken smiling.
MouthShape ShapeOfSmileFrame(int frame) {
  if (frame <= 8) {
    const double t = (frame - 1) / 7.0;
    return {36 + 5 * t, 5 * t * t, 1.0, 0.0, 4 + 7 * t, 0};
  }
  MouthShape m = ShapeOfFrame(frame - 7);
  m.halfWidth += m.round > 0 ? 3 : 4;
  m.smile += 6;
  return m;
}

struct Lips {
  QColor top, middle, bottom, line;
  int gloss;  // alpha of the highlights
};
const Lips kVexaLips{QColor(196, 70, 98), QColor(214, 88, 112), QColor(184, 64, 90), QColor(120, 34, 56, 200), 90};
const Lips kUserLips{QColor(172, 102, 100), QColor(186, 114, 110), QColor(160, 92, 92), QColor(104, 58, 58, 190), 40};

// Drawn about (kCx, kMouthCentreY); the painter's transform puts it
// elsewhere.
void DrawMouth(QPainter& p, const MouthShape& m, const Lips& lips = kVexaLips) {
  const double cx = kCx, cy = kMouthCentreY;
  const double hw = m.halfWidth, o = m.open, up = m.smile;
  const double top = cy - o * 0.4, bottom = cy + o * 0.6;
  const double round = m.round;

  // The inner line of each lip.
  QPainterPath opening;
  opening.moveTo(cx - hw, cy - up);
  opening.cubicTo(cx - hw * 0.6, top - round * 4, cx + hw * 0.6, top - round * 4, cx + hw, cy - up);
  opening.cubicTo(cx + hw * 0.6, bottom + round * 3, cx - hw * 0.6, bottom + round * 3, cx - hw, cy - up);

  // The philtrum's soft shade above the upper lip and the shadow under the lower.
  SoftGlow(p, QPointF(cx, cy + 20), 16, QColor(190, 120, 120, 60));
  if (o > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(92, 26, 42));
    p.drawPath(opening);
    p.save();
    p.setClipPath(opening);
    if (m.teeth > 0) {
      p.setBrush(QColor(250, 246, 242));
      p.drawRoundedRect(QRectF(cx - hw * 0.72, top - 6, hw * 1.44, 6 + o * 0.45 * m.teeth + 2), 3, 3);
    }
    if (m.tongue > 0) {
      p.setBrush(QColor(222, 110, 120));
      const double ty = bottom - o * 0.55 * m.tongue;
      p.drawEllipse(QPointF(cx, ty + o * 0.5), hw * 0.55, o * 0.55);
    }
    p.restore();
  }

  // Lips: the upper with its bow, the lower fuller, both with a gloss.
  const double upperThick = 9 + round * 2, lowerThick = 12 + round * 2;
  QPainterPath upper;
  upper.moveTo(cx - hw - 2, cy - up);
  upper.cubicTo(cx - hw * 0.7, top - upperThick * 0.6, cx - hw * 0.45, top - upperThick, cx - hw * 0.2,
                top - upperThick);
  upper.quadTo(cx, top - upperThick + 3, cx + hw * 0.2, top - upperThick);
  upper.cubicTo(cx + hw * 0.45, top - upperThick, cx + hw * 0.7, top - upperThick * 0.6, cx + hw + 2, cy - up);
  upper.cubicTo(cx + hw * 0.6, top - round * 4, cx - hw * 0.6, top - round * 4, cx - hw - 2, cy - up);
  QPainterPath lower;
  lower.moveTo(cx - hw - 2, cy - up);
  lower.cubicTo(cx - hw * 0.6, bottom + round * 3, cx + hw * 0.6, bottom + round * 3, cx + hw + 2, cy - up);
  lower.cubicTo(cx + hw * 0.7, bottom + lowerThick, cx - hw * 0.7, bottom + lowerThick, cx - hw - 2, cy - up);
  QLinearGradient lipColour(0, top - upperThick, 0, bottom + lowerThick);
  lipColour.setColorAt(0, lips.top);
  lipColour.setColorAt(0.5, lips.middle);
  lipColour.setColorAt(1, lips.bottom);
  p.setPen(Qt::NoPen);
  p.setBrush(lipColour);
  p.drawPath(upper);
  p.drawPath(lower);
  p.setPen(QPen(lips.line, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  if (o <= 0) {
    QPainterPath line;
    line.moveTo(cx - hw - 1, cy - up);
    line.cubicTo(cx - hw * 0.5, cy + 1.5, cx + hw * 0.5, cy + 1.5, cx + hw + 1, cy - up);
    p.drawPath(line);
  }
  // Dimples at the corners of a smile.
  if (up > 0) {
    p.setPen(QPen(QColor(200, 120, 120, 110), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - hw - 3, cy - up - 2), QPointF(cx - hw - 6, cy - up + 2));
    p.drawLine(QPointF(cx + hw + 3, cy - up - 2), QPointF(cx + hw + 6, cy - up + 2));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, lips.gloss));
  const double lowerMid = cy - up + 0.75 * (bottom - cy + up + lowerThick / 2);
  p.drawEllipse(QPointF(cx - hw * 0.18, lowerMid), hw * 0.22, 2.4);
  p.setBrush(QColor(255, 255, 255, lips.gloss * 2 / 3));
  p.drawEllipse(QPointF(cx + hw * 0.3, top - upperThick * 0.55), hw * 0.14, 1.5);
}

// --- What moves in the view --------------------------------------------------

constexpr QPointF kTowerTop(230, 90);

// The tower's beacon, two opposite beams turning about the spire; `frame`
// 1 to kBeaconFrames is half a turn, after which the beams have swapped
// places. A beam swinging towards the viewer shortens and flares.
void DrawBeacon(QPainter& p, int frame) {
  const double theta = M_PI * (frame - 1) / kBeaconFrames + 0.35;
  p.setPen(Qt::NoPen);
  for (double phi : {theta, theta + M_PI}) {
    const double s = std::sin(phi), c = std::cos(phi);
    const double toward = std::max(c, 0.0);
    const QPointF end(kTowerTop.x() + 150 * s, kTowerTop.y() + 14 * std::abs(s));
    const double half = 4 + 14 * std::abs(s);
    QPainterPath beam;
    beam.moveTo(kTowerTop + QPointF(0, -1.5));
    beam.lineTo(end + QPointF(0, -half));
    beam.lineTo(end + QPointF(0, half));
    beam.lineTo(kTowerTop + QPointF(0, 1.5));
    beam.closeSubpath();
    QLinearGradient g(kTowerTop, end);
    g.setColorAt(0, QColor(255, 246, 205, int(70 + 90 * toward)));
    g.setColorAt(1, QColor(255, 246, 205, 0));
    p.setBrush(g);
    p.drawPath(beam);
    if (toward > 0)
      SoftGlow(p, kTowerTop, 8 + 34 * toward * toward * toward, QColor(255, 250, 225, int(230 * toward * toward)));
  }
  SoftGlow(p, kTowerTop, 7, QColor(255, 255, 235, 220));
}

// A shooting star crossing the beacon's corner of the sky; frame 1 shows
// none.
void DrawShootingStar(QPainter& p, int frame) {
  if (frame <= 1) return;
  const double t = (frame - 2) / double(kStarFrames - 2);
  const QPointF from(375, 46), to(96, 104);
  const QPointF head = Lerp(from, to, t);
  const QPointF tail = Lerp(from, to, std::max(0.0, t - 0.28));
  QLinearGradient g(tail, head);
  g.setColorAt(0, QColor(255, 240, 255, 0));
  g.setColorAt(1, QColor(255, 250, 240, int(230 * (1 - 0.5 * t))));
  p.setPen(QPen(QBrush(g), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(tail, head);
  SoftGlow(p, head, 6, QColor(255, 255, 255, int(240 * (1 - 0.4 * t))));
}

// A firework that bursts into a heart in the sky right of her; frame 1 shows
// none, kHeartFrames the full heart.
void DrawHeartFirework(QPainter& p, int frame) {
  if (frame <= 1) return;
  const double t = (frame - 1) / double(kHeartFrames - 1);
  const double spread = 1 - (1 - t) * (1 - t);  // fast, then slowing
  const QPointF centre(kHeartX + kHeartWidth / 2.0, kHeartY + kHeartHeight * 0.45);
  SoftGlow(p, centre, 30 + 70 * spread, QColor(255, 120, 170, int(40 + 40 * t)));
  constexpr int kSparks = 40;
  for (int i = 0; i < kSparks; ++i) {
    const double a = 2 * M_PI * i / kSparks;
    const double hx = 16 * std::pow(std::sin(a), 3);
    const double hy = -(13 * std::cos(a) - 5 * std::cos(2 * a) - 2 * std::cos(3 * a) - std::cos(4 * a));
    const QPointF at = centre + QPointF(hx, hy) * (5.6 * spread);
    const QPointF trail = centre + QPointF(hx, hy) * (5.6 * spread * 0.72);
    const QColor colour = i % 3 == 0 ? QColor(255, 214, 150) : QColor(255, 110, 160);
    QLinearGradient g(trail, at);
    g.setColorAt(0, Alpha(colour, 0));
    g.setColorAt(1, Alpha(colour, 200));
    p.setPen(QPen(QBrush(g), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(trail, at);
    SoftGlow(p, at, 5 + 2 * t, Alpha(colour.lighter(115), 235));
  }
}

// The tower's sparkle: white flashes all over its lattice below the
// beacon; frame 1 shows none.
void DrawSparkle(QPainter& p, int frame) {
  if (frame <= 1) return;
  Rng rng(1000 + frame);
  const QPainterPath tower = TowerSilhouette(QPointF(230, 650), 560 * 0.40, 560, 0.31, 0.13);
  for (int i = 0; i < 160; ++i) {
    const double y = 160 + rng.Next() * 470;
    const double x = 230 + (rng.Next() * 2 - 1) * 120;
    const double r = 4 + rng.Next() * 5;
    const int alpha = 200 + int(rng.Next() * 55);
    if (tower.contains(QPointF(x, y))) SoftGlow(p, QPointF(x, y), r, QColor(255, 255, 255, alpha));
  }
}

// --- The user's avatar (the second scene) ------------------------------------

constexpr double kAx = kUserCentreX;  // the middle of his face
const QColor kUserSkin(238, 200, 172);
const QColor kUserSkinShade(206, 156, 130);
const QColor kUserHair(52, 36, 30);

void DrawUserEye(QPainter& p, double cx, double cy, double lid) {
  const EyeShape shape{QPointF(cx - 24, cy + 1),  QPointF(cx + 24, cy + 1),  QPointF(cx - 14, cy - 13),
                       QPointF(cx + 14, cy - 13), QPointF(cx - 13, cy + 10), QPointF(cx + 13, cy + 10)};
  const QPainterPath eye = shape.Path();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(248, 246, 244));
  p.drawPath(eye);
  p.save();
  p.setClipPath(eye);
  QRadialGradient iris(QPointF(cx, cy - 1), 11);
  iris.setColorAt(0, QColor(150, 104, 64));
  iris.setColorAt(1, QColor(70, 44, 26));
  p.setBrush(iris);
  p.drawEllipse(QPointF(cx, cy - 1), 10, 11);
  p.setBrush(QColor(16, 12, 10));
  p.drawEllipse(QPointF(cx, cy - 1), 4.5, 5);
  p.setBrush(QColor(255, 255, 255, 220));
  p.drawEllipse(QPointF(cx - 4, cy - 5), 2.6, 2.6);
  p.restore();
  DrawLid(p, shape, lid, kUserSkin.darker(106), kUserSkin.darker(106), 2.2);
  const QPolygonF lash = shape.LidEdge(lid, 24);
  p.setPen(QPen(QColor(50, 32, 28), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(lash);
  QPainterPath crease;
  crease.moveTo(cx - 20, cy - 11);
  crease.cubicTo(cx - 10, cy - 20, cx + 10, cy - 20, cx + 20, cy - 11);
  p.setPen(QPen(Alpha(kUserSkinShade.darker(115), 130), 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(crease);
}

// A young man, face and shoulders, in a dark jacket over an open collar,
// turned a little towards her. `mouth` 1 to 7 as her mouth frames, `lid`
// 0 open to 1 closed.
void DrawUser(QPainter& p, int mouth, double lid) {
  const double ax = kAx;
  // Jacket, collar and neck.
  QPainterPath neck;
  neck.addRect(QRectF(ax - 40, 480, 80, 80));
  p.setPen(Qt::NoPen);
  QLinearGradient ng(ax - 40, 0, ax + 40, 0);
  ng.setColorAt(0, kUserSkinShade);
  ng.setColorAt(0.5, kUserSkin);
  ng.setColorAt(1, kUserSkinShade.darker(106));
  p.setBrush(ng);
  p.drawPath(neck);
  QPainterPath shirt;
  shirt.moveTo(ax - 64, 547);
  shirt.lineTo(ax + 64, 547);
  shirt.lineTo(ax + 90, kSceneHeight);
  shirt.lineTo(ax - 90, kSceneHeight);
  shirt.closeSubpath();
  p.setBrush(QColor(206, 218, 236));
  p.drawPath(shirt);
  QPainterPath vee;
  vee.moveTo(ax - 38, 548);
  vee.lineTo(ax, 604);
  vee.lineTo(ax + 38, 548);
  vee.closeSubpath();
  p.setBrush(kUserSkin.darker(104));
  p.drawPath(vee);
  for (double side : {-1.0, 1.0}) {
    QPainterPath collar;
    collar.moveTo(ax + side * 40, 540);
    collar.lineTo(ax + side * 4, 606);
    collar.lineTo(ax + side * 30, 598);
    collar.lineTo(ax + side * 62, 560);
    collar.closeSubpath();
    p.setPen(QPen(QColor(160, 176, 204), 1.2));
    p.setBrush(QColor(232, 238, 248));
    p.drawPath(collar);
    QPainterPath jacket;
    jacket.moveTo(ax + side * 58, 544);
    jacket.cubicTo(ax + side * 120, 558, ax + side * 170, 572, ax + side * 196, 612);
    jacket.lineTo(ax + side * 214, kSceneHeight + 10);
    jacket.lineTo(ax + side * 40, kSceneHeight + 10);
    jacket.lineTo(ax + side * 30, 640);
    jacket.closeSubpath();
    QLinearGradient jg(0, 542, 0, kSceneHeight);
    jg.setColorAt(0, QColor(54, 66, 104));
    jg.setColorAt(1, QColor(28, 32, 58));
    p.setPen(QPen(QColor(90, 110, 170, 150), 1.5));
    p.setBrush(jg);
    p.drawPath(jacket);
  }

  // Ears, then the face with a firmer jaw than hers.
  p.setPen(Qt::NoPen);
  for (double side : {-1.0, 1.0}) {
    p.setBrush(kUserSkinShade);
    p.drawEllipse(QPointF(ax + side * 106, 384), 13, 24);
  }
  QPainterPath face;
  face.moveTo(ax, 236);
  face.cubicTo(ax + 80, 236, ax + 110, 290, ax + 108, 360);
  face.cubicTo(ax + 106, 430, ax + 88, 478, ax + 46, 506);
  face.cubicTo(ax + 24, 520, ax - 24, 520, ax - 46, 506);
  face.cubicTo(ax - 88, 478, ax - 106, 430, ax - 108, 360);
  face.cubicTo(ax - 110, 290, ax - 80, 236, ax, 236);
  QRadialGradient skin(QPointF(ax - 20, 350), 190);
  skin.setColorAt(0, kUserSkin.lighter(103));
  skin.setColorAt(0.7, kUserSkin);
  skin.setColorAt(1, kUserSkinShade);
  p.setBrush(skin);
  p.drawPath(face);
  p.save();
  p.setClipPath(face);
  QLinearGradient shade(ax + 50, 0, ax + 112, 0);
  shade.setColorAt(0, Alpha(kUserSkinShade, 0));
  shade.setColorAt(1, Alpha(kUserSkinShade.darker(106), 150));
  p.setBrush(shade);
  p.drawRect(QRectF(ax + 30, 230, 90, 300));
  p.restore();

  // Short hair with a swept fringe.
  QPainterPath hair;
  hair.moveTo(ax - 112, 356);
  hair.cubicTo(ax - 124, 250, ax - 70, 186, ax + 6, 188);
  hair.cubicTo(ax + 84, 190, ax + 126, 246, ax + 112, 356);
  hair.cubicTo(ax + 104, 320, ax + 100, 290, ax + 84, 272);
  hair.cubicTo(ax + 40, 282, ax - 20, 270, ax - 60, 250);
  hair.cubicTo(ax - 84, 276, ax - 100, 310, ax - 112, 356);
  QLinearGradient hg(ax - 120, 190, ax + 120, 300);
  hg.setColorAt(0, kUserHair.lighter(130));
  hg.setColorAt(0.5, kUserHair);
  hg.setColorAt(1, kUserHair.darker(120));
  p.setBrush(hg);
  p.drawPath(hair);
  p.setPen(QPen(Alpha(QColor(120, 90, 70), 70), 2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 7; ++i) {
    QPainterPath strand;
    strand.moveTo(ax - 60 + i * 18, 198 + i);
    strand.cubicTo(ax - 40 + i * 18, 220, ax - 30 + i * 20, 240, ax - 40 + i * 22, 262);
    p.drawPath(strand);
  }

  // Brows, eyes, nose.
  p.setPen(Qt::NoPen);
  p.setBrush(Alpha(kUserHair, 230));
  for (double side : {-1.0, 1.0}) {
    QPainterPath brow;
    brow.moveTo(ax + side * 18, 330);
    brow.cubicTo(ax + side * 40, 320, ax + side * 62, 318, ax + side * 80, 326);
    brow.lineTo(ax + side * 78, 332);
    brow.cubicTo(ax + side * 60, 326, ax + side * 40, 328, ax + side * 18, 338);
    brow.closeSubpath();
    p.drawPath(brow);
  }
  DrawUserEye(p, ax - kUserEyeSpacing, kUserEyeY, lid);
  DrawUserEye(p, ax + kUserEyeSpacing, kUserEyeY, lid);
  p.setPen(QPen(Alpha(kUserSkinShade.darker(120), 150), 2.2, Qt::SolidLine, Qt::RoundCap));
  QPainterPath nose;
  nose.moveTo(ax + 4, 378);
  nose.cubicTo(ax + 12, 400, ax + 14, 418, ax + 8, 428);
  nose.lineTo(ax - 8, 428);
  p.drawPath(nose);

  // The mouth: her mouth shapes, a size smaller, in his colours.
  p.save();
  p.translate(ax, kUserMouthCentreY);
  p.scale(kUserMouthScale, kUserMouthScale);
  p.translate(-kCx, -kMouthCentreY);
  DrawMouth(p, ShapeOfFrame(mouth), kUserLips);
  p.restore();
}

void DrawVexa(QPainter& p, const ScenePose& pose) {
  DrawBackHair(p);
  DrawBody(p);
  DrawFace(p);
  DrawEye(p, kCx - 58, 338, -1, pose.lid);
  DrawEye(p, kCx + 58, 338, 1, pose.lid);
  DrawBrows(p, pose.brow);
  DrawMouth(p, pose.smile > 0 ? ShapeOfSmileFrame(pose.smile) : ShapeOfFrame(pose.mouth));
  DrawFrontHair(p);
}

void DrawVignette(QPainter& p, const QRect& r) {
  QRadialGradient v(QPointF(kSceneWidth / 2.0, kSceneHeight / 2.0), kSceneWidth * 0.75);
  v.setColorAt(0.6, QColor(0, 0, 0, 0));
  v.setColorAt(1, QColor(10, 0, 30, 120));
  p.setPen(Qt::NoPen);
  p.setBrush(v);
  p.drawRect(r);
}

}  // namespace

QImage EiffelScene(const ScenePose& pose) {
  QImage img(kSceneWidth, kSceneHeight, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  DrawSky(p);
  DrawHeartFirework(p, pose.heart);
  DrawTower(p, QPointF(230, 650), 560);
  DrawSparkle(p, pose.sparkle);
  DrawBeacon(p, pose.beacon);
  DrawShootingStar(p, pose.star);
  DrawCity(p);
  // A warm haze behind her, so she stands out from the view.
  SoftGlow(p, QPointF(kCx, 420), 420, QColor(255, 170, 170, 70));
  DrawVexa(p, pose);
  DrawVignette(p, img.rect());
  p.end();
  return img.convertToFormat(QImage::Format_RGB32);
}

QImage SeineScene(const ScenePose& pose) {
  QImage img(kSceneWidth, kSceneHeight, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  DrawSky(p);
  DrawTower(p, QPointF(kUserCentreX + 178, 640), 420);
  DrawCity(p);
  SoftGlow(p, QPointF(kAx, 430), 300, QColor(170, 180, 255, 60));
  DrawUser(p, pose.userMouth, pose.userLid);
  p.save();
  p.translate(kSeineVexaShift, 0);
  SoftGlow(p, QPointF(kCx, 420), 380, QColor(255, 170, 170, 60));
  DrawVexa(p, pose);
  p.restore();
  DrawVignette(p, img.rect());
  p.end();
  return img.convertToFormat(QImage::Format_RGB32);
}

QImage EiffelScene(int mouthFrame) {
  ScenePose pose;
  pose.mouth = mouthFrame;
  return EiffelScene(pose);
}

QRect MouthRect() { return QRect(kMouthX, kMouthY, kMouthWidth, kMouthHeight); }
QRect EyesRect() { return QRect(kEyesX, kEyesY, kEyesWidth, kEyesHeight); }
QRect BeaconRect() { return QRect(kBeaconX, kBeaconY, kBeaconWidth, kBeaconHeight); }
QRect HeartRect() { return QRect(kHeartX, kHeartY, kHeartWidth, kHeartHeight); }
QRect UserMouthRect() { return QRect(kUserMouthX, kUserMouthY, kUserMouthWidth, kUserMouthHeight); }
QRect UserEyesRect() { return QRect(kUserEyesX, kUserEyesY, kUserEyesWidth, kUserEyesHeight); }

}  // namespace vexa::content
