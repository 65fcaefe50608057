// vexa_gen_pictures OUTPUT_TREE
// Draws the pictures of the start window, the intro window, the options
// window, the "Done" window and the default scene "Vexa5-Eiffel" (its
// background and mouth frames) into OUTPUT_TREE/Images/. Everything is drawn
// here with QPainter on the offscreen platform; the fonts are the Liberation
// fonts of Debian's fonts-liberation. Pictures of shaped windows carry their
// window's key colour outside the shape, with no blended edge pixels, so the
// mask cuts cleanly.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>

#include <functional>

#include "drawing.h"
#include "scene_eiffel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Key colours of the shaped windows.
const QColor kSplashKey(30, 255, 0);
// CutWithKey writes this value exactly into the intro picture, so it has to survive saving
// unchanged. PNG keeps it; JPEG would smear it along the outline.
const QColor kIntroKey(255, 0, 177);

using vexa::content::Lcg;

// PaletteOfSet fills these fields by position and they all have the same type, so a field moved or
// inserted here swaps colours there without a compile error.
struct Palette {
  QColor skyTop, skyBottom, glow, accent, accentLight, text, frame;
};

// Sets 1 to 3 and their variants 4 to 6 share a palette family, as they share
// the hover picture of the start button.
Palette PaletteOfSet(int set) {
  // Sets count from 1. Set 4 gives (4 - 1) % 3 = 0 and so the colours of set 1; set 6 gives 2, as
  // set 3 does. SplashBackground repeats this sum to choose its motif, so the two must change
  // together.
  switch ((set - 1) % 3) {
    case 0:  // night over Paris
      return {QColor(10, 14, 48),    QColor(52, 36, 110),   QColor(120, 110, 255), QColor(150, 120, 255),
              QColor(210, 196, 255), QColor(245, 242, 255), QColor(190, 175, 255)};
    case 1:  // sunset
      return {QColor(58, 20, 74),    QColor(242, 120, 92),  QColor(255, 196, 120), QColor(255, 132, 96),
              QColor(255, 214, 170), QColor(255, 248, 240), QColor(255, 190, 150)};
    default:  // aurora
      return {QColor(4, 24, 40),     QColor(10, 86, 96),    QColor(90, 255, 200), QColor(60, 210, 180),
              QColor(180, 255, 232), QColor(236, 255, 250), QColor(140, 240, 215)};
  }
}

// Sizes are in pixels, not points, so text keeps its size in the picture whatever the screen's
// resolution. Qt takes whole pixels only, hence the rounding, and wants a size above 0. Without
// hinting the letters keep their drawn shapes instead of being fitted to the pixel grid.
QFont Font(const QString& family, double pixelSize, bool bold = false, bool italic = false) {
  QFont f(family);
  f.setPixelSize(int(std::lround(pixelSize)));
  f.setBold(bold);
  f.setItalic(italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// Pixels that the shape covers less than half become the key colour; the rest
// become fully opaque, laid over `edge` so no key colour bleeds into them.
QImage CutWithKey(const QImage& art, const QColor& key, const QColor& edge) {
  QImage out(art.size(), QImage::Format_RGB32);
  for (int y = 0; y < art.height(); ++y) {
    // The rows are read raw, so `art` must be ARGB32_Premultiplied, as each caller makes it. With
    // plain ARGB32 the sums below would add colours not yet scaled by their alpha and could pass
    // 255.
    const QRgb* src = reinterpret_cast<const QRgb*>(art.constScanLine(y));
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < art.width(); ++x) {
      const QRgb p = src[x];  // premultiplied
      const int a = qAlpha(p);
      // A hard cut at half cover: alpha 127 becomes the key colour, alpha 128 stays in the
      // picture. No pixel ends up between the two, which a mask by exact colour depends on.
      if (a < 128) {
        dst[x] = key.rgb();
      } else {
        // The colour is already multiplied by its alpha, so only the edge colour's share is added.
        // At alpha 191 the rest is 64, and an edge red of 190 adds 190 * 64 / 255 = 47.
        const int inv = 255 - a;
        dst[x] = qRgb(qRed(p) + edge.red() * inv / 255, qGreen(p) + edge.green() * inv / 255,
                      qBlue(p) + edge.blue() * inv / 255);
      }
    }
  }
  return out;
}

void DrawStars(QPainter& p, const QRectF& area, std::uint32_t seed, int count, const QColor& tint) {
  // A star takes its numbers from one seeded generator in a fixed order, so the same seed, area
  // and count repeat the same sky. One more or one less rng.Next() in the loop changes the stars
  // that follow.
  Lcg rng(seed);
  p.save();
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    const double x = area.left() + rng.Next() * area.width();
    // For numbers spread evenly from 0 to 1, the product of two averages a quarter, not a half,
    // which pulls the stars towards the top edge.
    const double y = area.top() + rng.Next() * rng.Next() * area.height();  // more stars high up
    // With numbers from 0 to 1 the radius runs from 0.4 to 2.2, and small stars are the common
    // ones. The twinkle test below, size above 1.6, needs a product above two thirds, so few stars
    // pass it.
    const double size = 0.4 + rng.Next() * rng.Next() * 1.8;
    const int alpha = 90 + int(rng.Next() * 165);
    QColor c = rng.Next() < 0.3 ? tint : QColor(255, 255, 255);
    c.setAlpha(alpha);
    p.setBrush(c);
    p.drawEllipse(QPointF(x, y), size, size);
    if (size > 1.6) {  // a few twinkles
      c.setAlpha(alpha / 3);
      p.setPen(QPen(c, 0.6));
      p.drawLine(QPointF(x - size * 3, y), QPointF(x + size * 3, y));
      p.drawLine(QPointF(x, y - size * 3), QPointF(x, y + size * 3));
      // Back to no pen, or the next star's disc would be outlined with this star's twinkle colour.
      p.setPen(Qt::NoPen);
    }
  }
  p.restore();
}

// The tower: a tapering lattice silhouette standing on `base`, `h` pixels high.
void DrawTower(QPainter& p, QPointF base, double h, const QColor& fill, const QColor& lights) {
  // The height alone sets the size: a tower 250 high is 105 wide at its foot, and the parts below
  // are fractions of these two.
  const double w = h * 0.42;
  const double x = base.x(), y = base.y();
  const QPainterPath path = vexa::content::TowerSilhouette(base, w, h, 0.30, 0.12);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
  // platforms
  p.setBrush(fill.darker(115));
  // The first platform's top lies at 30 percent of the height and the second's at 56 percent. For
  // a tower 250 high standing at y = 392 that is y = 317 and y = 252.
  p.drawRect(QRectF(x - w * 0.22, y - h * 0.30, w * 0.44, h * 0.02));
  p.drawRect(QRectF(x - w * 0.12, y - h * 0.56, w * 0.24, h * 0.018));
  // the evening sparkle
  Lcg rng(7);
  // The generator's seed is fixed, so each tower shows the same 28 lights, scaled to its size,
  // wherever it is drawn.
  for (int i = 0; i < 28; ++i) {
    const double t = rng.Next();
    const double yy = y - t * h * 0.95;
    // Half the tower's width at height t, in two straight pieces that follow the taper: 0.5 w at
    // the foot, about 0.1 w at t = 0.55 and 0.01 w at the top. The next line raises it to at least
    // 1 pixel, so the lights of a miniature tower do not fall into a single column.
    const double half = (t < 0.55 ? (0.5 - t * 0.72) : (0.1 - (t - 0.55) * 0.2)) * w;
    const double xx = x + (rng.Next() * 2 - 1) * std::max(half, 1.0) * 0.9;
    QColor c = lights;
    c.setAlpha(120 + int(rng.Next() * 135));
    p.setBrush(c);
    p.drawEllipse(QPointF(xx, yy), 0.9, 0.9);
  }
  // The glow is centred on the tip, so it reaches 8 percent of the height above it: 20 pixels for
  // a tower 250 high. Leave that much room when placing a tower under something else.
  QRadialGradient beacon(QPointF(x, y - h), h * 0.08);
  beacon.setColorAt(0, QColor(255, 250, 220, 230));
  beacon.setColorAt(1, QColor(255, 250, 220, 0));
  p.setBrush(beacon);
  p.drawEllipse(QPointF(x, y - h), h * 0.08, h * 0.08);
  p.restore();
}

void DrawMoon(QPainter& p, QPointF c, double r, const QColor& glow) {
  p.save();
  // The halo reaches three radii from the centre, so a moon of radius 18 tints a circle 108 pixels
  // wide.
  QRadialGradient halo(c, r * 3);
  QColor g = glow;
  g.setAlpha(90);
  halo.setColorAt(0, g);
  g.setAlpha(0);
  halo.setColorAt(1, g);
  p.setPen(Qt::NoPen);
  p.setBrush(halo);
  p.drawEllipse(c, r * 3, r * 3);
  QPainterPath moon;
  moon.addEllipse(c, r, r);
  QPainterPath bite;
  bite.addEllipse(c + QPointF(r * 0.45, -r * 0.25), r * 0.9, r * 0.9);
  p.setBrush(QColor(255, 248, 225));
  // The crescent is one disc minus a slightly smaller one shifted right and up. The bite is
  // subtracted as a path, not painted over, so the sky, the stars and the halo still show through
  // the dark part.
  p.drawPath(moon.subtracted(bite));
  p.restore();
}

void DrawSkyline(QPainter& p, const QRectF& area, const QColor& fill, std::uint32_t seed) {
  Lcg rng(seed);
  QPainterPath path;
  path.moveTo(area.left(), area.bottom());
  double x = area.left();
  // Houses are 8 to 30 wide and the last one is not trimmed, so the outline can run past the
  // area's right edge by nearly a house. Callers have a clip set that cuts it off.
  while (x < area.right()) {
    const double w = 8 + rng.Next() * 22;
    const double h = area.height() * (0.25 + rng.Next() * 0.6);
    path.lineTo(x, area.bottom() - h);
    if (rng.Next() < 0.25) {  // a roof
      // The roof adds 6 to 14 pixels whatever the area's height, on top of a house that fills up
      // to 85 percent of it. In the 14 pixel strip of a set button a roof can therefore rise above
      // the area.
      path.lineTo(x + w / 2, area.bottom() - h - 6 - rng.Next() * 8);
    }
    path.lineTo(x + w, area.bottom() - h);
    x += w;
  }
  path.lineTo(area.right(), area.bottom());
  path.closeSubpath();
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
  p.restore();
}

void DrawAurora(QPainter& p, const QRectF& area, const Palette& pal) {
  p.save();
  p.setPen(Qt::NoPen);
  for (int band = 0; band < 3; ++band) {
    QPainterPath path;
    // The bands start a tenth of the height apart but are about 40 pixels deep at any size, so
    // they overlap. In the start window's area, 300 high from y = 8, they begin at y = 92, 122 and
    // 152.
    const double baseY = area.top() + area.height() * (0.28 + band * 0.1);
    path.moveTo(area.left(), baseY);
    for (int i = 0; i <= 20; ++i) {
      const double x = area.left() + area.width() * i / 20.0;
      path.lineTo(x, baseY + std::sin(i * 0.7 + band) * 14 - std::cos(i * 0.33) * 10);
    }
    // The lower edge runs back from right to left, so the outline closes into a ribbon. Run from
    // left to right, it would cross itself.
    for (int i = 20; i >= 0; --i) {
      const double x = area.left() + area.width() * i / 20.0;
      path.lineTo(x, baseY + 40 + std::sin(i * 0.5 + band * 2) * 10);
    }
    path.closeSubpath();
    // Alpha goes from 0 to 70 and back to 0 down the band, strongest 15 pixels below its base
    // line. This fade hides the outline, which would otherwise show as a hard edge.
    QLinearGradient g(0, baseY - 20, 0, baseY + 50);
    QColor c = band == 1 ? pal.accent : pal.glow;
    c.setAlpha(0);
    g.setColorAt(0, c);
    c.setAlpha(70);
    g.setColorAt(0.5, c);
    c.setAlpha(0);
    g.setColorAt(1, c);
    p.setBrush(g);
    p.drawPath(path);
  }
  p.restore();
}

void DrawMountains(QPainter& p, const QRectF& area, const QColor& fill) {
  QPainterPath path;
  path.moveTo(area.left(), area.bottom());
  // Fractions of the area, across from the left and down from the top, so a smaller second number
  // is a higher peak. In the area 510 by 114 at (14, 280), the peak {0.4, 0.05} lands at x = 218,
  // y = 285.7.
  const double peaks[][2] = {{0.0, 0.5},   {0.12, 0.2}, {0.25, 0.55}, {0.4, 0.05},
                             {0.55, 0.45}, {0.7, 0.15}, {0.85, 0.5},  {1.0, 0.3}};
  for (const auto& pk : peaks) path.lineTo(area.left() + pk[0] * area.width(), area.top() + pk[1] * area.height());
  path.lineTo(area.right(), area.bottom());
  path.closeSubpath();
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
  p.restore();
}

void DrawSea(QPainter& p, const QRectF& area, const Palette& pal, double sunX) {
  p.save();
  QLinearGradient g(area.topLeft(), area.bottomLeft());
  g.setColorAt(0, pal.skyBottom.darker(130));
  g.setColorAt(1, pal.skyTop);
  p.fillRect(area, g);
  QColor line = pal.glow;
  for (int i = 0; i < 14; ++i) {
    // The gaps between the glints grow with the square of i, while the lines get shorter and
    // fainter, from 140 wide at alpha 160 to 49 wide at alpha 30. In an area 64 high the last two,
    // at 68.8 and 80 below its top, fall outside and are left to the caller's clip.
    const double y = area.top() + 4 + i * i * 0.45;
    line.setAlpha(160 - i * 10);
    p.setPen(QPen(line, 1.0));
    const double half = 70 - i * 3.5;
    p.drawLine(QPointF(sunX - half, y), QPointF(sunX + half, y));
  }
  p.restore();
}

// The window outline of the start window: a rounded panel and a small round
// tab at the top left that carries the exit button.
QPainterPath SplashShape() {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(14, 8, 510, 386), 34, 34);
  QPainterPath tab;
  tab.addEllipse(QPointF(20, 26), 19, 19);
  // Joining the paths gives one outline, so the frame pen does not draw the panel's edge through
  // the tab. The tab covers x from 1 to 39 and stands out past the panel's left edge at 14.
  return shape.united(tab);
}

// SplashBackground draws the button in this rectangle, and the pictures SplashStart and
// SplashHover are cut from the same one. A hover picture shown at this place therefore lines up
// with the background to the pixel.
const QRectF kStartRect(310, 283, 197, 82);                           // Splash.Image1
const QRectF kExitRect(3, 12, 33, 29);                                // Splash.Image2
// Top left corners within the start picture; DrawSetButton adds the size.
const QPointF kSetButtons[3] = {{303, 154}, {370, 151}, {434, 152}};  // Splash.Image3 to Image5
// Keep this a whole number: main turns it into an int for the size of the separate button
// pictures.
const double kSetButtonSize = 56;

void DrawStartButton(QPainter& p, const QRectF& r, const Palette& pal, bool hover) {
  p.save();
  // The rectangle of 197 by 82 shrinks to a pill of 177 by 54, and the margin leaves room for the
  // hover glow. Both states use the same pill, so the button does not jump when the pictures are
  // swapped.
  const QRectF pill = r.adjusted(10, 14, -10, -14);
  if (hover) {
    QRadialGradient glow(pill.center(), pill.width() * 0.62);
    QColor g = pal.glow;
    g.setAlpha(150);
    glow.setColorAt(0, g);
    g.setAlpha(0);
    glow.setColorAt(1, g);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(pill.center(), pill.width() * 0.62, pill.height() * 1.0);
  }
  QLinearGradient fill(pill.topLeft(), pill.bottomLeft());
  fill.setColorAt(0, hover ? pal.accentLight : pal.accent.lighter(115));
  fill.setColorAt(1, hover ? pal.accent : pal.accent.darker(140));
  p.setPen(QPen(hover ? QColor(255, 255, 255) : pal.frame, hover ? 2.0 : 1.4));
  p.setBrush(fill);
  p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  // gloss
  QLinearGradient gloss(pill.topLeft(), QPointF(pill.left(), pill.center().y()));
  gloss.setColorAt(0, QColor(255, 255, 255, hover ? 120 : 80));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawRoundedRect(pill.adjusted(4, 2, -4, -pill.height() / 2), pill.height() / 3, pill.height() / 3);
  p.setFont(Font("Liberation Sans", 24, true));
  p.setPen(hover ? QColor(255, 255, 255) : pal.text);
  p.drawText(pill.adjusted(0, -1, 0, -1), Qt::AlignCenter, QStringLiteral("Start"));
  // a small play triangle
  const double cx = pill.right() - 26, cy = pill.center().y();
  QPainterPath tri;
  tri.moveTo(cx - 5, cy - 7);
  tri.lineTo(cx + 7, cy);
  tri.lineTo(cx - 5, cy + 7);
  tri.closeSubpath();
  // The pen of the word is still set, so the triangle gets an outline in the same colour as its
  // fill and comes out slightly larger than its path.
  p.setBrush(hover ? QColor(255, 255, 255) : pal.text);
  p.drawPath(tri);
  p.restore();
}

void DrawExitButton(QPainter& p, const QRectF& r, const Palette& pal) {
  p.save();
  // With kExitRect this gives (20, 26.5), which puts the ball in the middle of the tab that
  // SplashShape adds around (20, 26). Main repeats the half pixel when it clips the separate exit
  // picture.
  const QPointF c = r.center() + QPointF(0.5, 0);
  QRadialGradient g(c - QPointF(3, 3), 15);
  g.setColorAt(0, QColor(255, 140, 160));
  g.setColorAt(1, QColor(170, 30, 70));
  p.setPen(QPen(pal.frame, 1.2));
  p.setBrush(g);
  p.drawEllipse(c, 12.5, 12.5);
  p.setPen(QPen(QColor(255, 255, 255), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
  p.drawLine(c + QPointF(5, -5), c + QPointF(-5, 5));
  p.restore();
}

// A round miniature of a picture set.
void DrawSetButton(QPainter& p, QPointF topLeft, int set) {
  const Palette pal = PaletteOfSet(set);
  const QRectF r(topLeft, QSizeF(kSetButtonSize, kSetButtonSize));
  // The disc is 44 wide in its square of 56. The 6 pixel margin holds the outer ring, which lies
  // 2.5 pixels outside the disc.
  const QRectF disc = r.adjusted(6, 6, -6, -6);
  p.save();
  QPainterPath clip;
  clip.addEllipse(disc);
  // This replaces the clip set by the caller instead of narrowing it; the restore at the end
  // brings the caller's clip back. SplashBackground relies on that for whatever it draws after the
  // buttons.
  p.setClipPath(clip);
  QLinearGradient sky(disc.topLeft(), disc.bottomLeft());
  sky.setColorAt(0, pal.skyTop);
  sky.setColorAt(1, pal.skyBottom);
  p.fillRect(disc, sky);
  DrawStars(p, disc, 40 + set, 14, pal.accentLight);
  // Motifs exist for sets 1 to 3 only. A higher number would give a disc with sky and stars in its
  // family's colours and nothing in front.
  if (set == 1)
    DrawTower(p, QPointF(disc.center().x(), disc.bottom()), disc.height() * 0.8, QColor(12, 10, 30), pal.accentLight);
  if (set == 2) {
    QRadialGradient sun(QPointF(disc.center().x(), disc.bottom() - 8), 16);
    sun.setColorAt(0, QColor(255, 236, 180));
    sun.setColorAt(1, QColor(255, 150, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(disc.center().x(), disc.bottom() - 8), 16, 16);
    DrawSkyline(p, QRectF(disc.left(), disc.bottom() - 14, disc.width(), 14), QColor(40, 14, 40), 3);
  }
  if (set == 3) {
    DrawAurora(p, disc, pal);
    DrawMountains(p, QRectF(disc.left(), disc.bottom() - 14, disc.width(), 14), QColor(4, 20, 30));
  }
  // The rings come after the clip is lifted, since the white ring lies half outside the disc and
  // the outer one wholly outside.
  p.setClipping(false);
  p.setPen(QPen(QColor(255, 255, 255, 210), 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(disc);
  p.setPen(QPen(pal.frame, 1.0));
  p.drawEllipse(disc.adjusted(-2.5, -2.5, 2.5, 2.5));
  p.restore();
}

QImage SplashBackground(int set) {
  const Palette pal = PaletteOfSet(set);
  QImage art(530, 400, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels. They must start transparent here, because whatever stays
  // transparent is what CutWithKey turns into the key colour.
  art.fill(Qt::transparent);
  QPainter p(&art);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QPainterPath shape = SplashShape();
  // Everything up to the frame is held inside the outline, so oversized skylines, glows and the
  // full sky rectangle cannot leave colour outside the window's shape.
  p.setClipPath(shape);

  QLinearGradient sky(0, 8, 0, 394);
  sky.setColorAt(0, pal.skyTop);
  sky.setColorAt(0.75, pal.skyBottom);
  sky.setColorAt(1, pal.skyBottom.darker(130));
  p.fillRect(art.rect(), sky);
  DrawStars(p, QRectF(14, 8, 510, 300), 1000u + unsigned(set) * 17u, 170, pal.accentLight);

  // The family picks the motif and matches PaletteOfSet; the variant only moves or swaps parts
  // within it. Set 5 gives family 1 with variant true: a sunset over the sea, with the sun at 190
  // instead of 150 and no tower.
  const int family = (set - 1) % 3;
  const bool variant = set > 3;
  const QColor ground = pal.skyTop.darker(160);
  if (family == 0) {
    DrawMoon(p, QPointF(variant ? 96 : 64, variant ? 84 : 62), variant ? 26 : 18, pal.glow);
    DrawSkyline(p, QRectF(14, 330, 510, 60), ground, 11 + unsigned(set));
    if (!variant)
      DrawTower(p, QPointF(150, 392), 250, ground.darker(120), pal.accentLight);
    else
      DrawTower(p, QPointF(236, 392), 200, ground.darker(120), pal.accentLight);
  } else if (family == 1) {
    const double sunX = variant ? 190 : 150;
    QRadialGradient sun(QPointF(sunX, 330), 90);
    sun.setColorAt(0, QColor(255, 240, 190, 255));
    sun.setColorAt(0.25, QColor(255, 200, 130, 200));
    sun.setColorAt(1, QColor(255, 120, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(sunX, 330), 90, 90);
    if (variant) {
      DrawSea(p, QRectF(14, 330, 510, 64), pal, sunX);
    } else {
      DrawSkyline(p, QRectF(14, 320, 510, 74), QColor(50, 16, 48), 21);
      DrawTower(p, QPointF(230, 394), 200, QColor(40, 12, 40), QColor(255, 220, 170));
    }
  } else {
    DrawAurora(p, QRectF(14, 8, 510, 300), pal);
    DrawMountains(p, QRectF(14, variant ? 250 : 280, 510, variant ? 144 : 114), QColor(4, 22, 32));
    if (!variant) DrawTower(p, QPointF(140, 394), 190, QColor(2, 14, 22), pal.accentLight);
  }

  // The title, on a soft glow.
  QRadialGradient titleGlow(QPointF(392, 86), 150);
  QColor tg = pal.glow;
  tg.setAlpha(60);
  titleGlow.setColorAt(0, tg);
  tg.setAlpha(0);
  titleGlow.setColorAt(1, tg);
  p.setPen(Qt::NoPen);
  p.setBrush(titleGlow);
  p.drawEllipse(QPointF(392, 86), 150, 70);
  p.setFont(Font("Liberation Serif", 64, true, true));
  // The shadow goes first, 2 pixels right of the title and 3 below it, so the title covers it.
  p.setPen(QColor(0, 0, 0, 90));
  p.drawText(QRectF(264, 34, 260, 80), Qt::AlignCenter, QStringLiteral("Vexa"));
  p.setPen(pal.text);
  p.drawText(QRectF(262, 31, 260, 80), Qt::AlignCenter, QStringLiteral("Vexa"));
  p.setFont(Font("Liberation Sans", 15, false, false));
  p.setPen(pal.accentLight);
  p.drawText(QRectF(262, 104, 260, 22), Qt::AlignCenter, QStringLiteral("your desktop companion"));
  p.setFont(Font("Liberation Sans", 11, true));
  p.setPen(QColor(255, 255, 255, 170));
  p.drawText(QRectF(296, 216, 200, 16), Qt::AlignCenter, QStringLiteral("choose a picture set"));

  // Each background shows the buttons of sets 1 to 3, whichever set it belongs to, each in its own
  // palette.
  for (int i = 0; i < 3; ++i) DrawSetButton(p, kSetButtons[i], i + 1);
  DrawStartButton(p, kStartRect, pal, false);

  // frame
  p.setClipping(false);
  // The clip is off by now. The 3 pixel pen straddles the outline, and under the clip only its
  // inner half would show.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(pal.frame, 3.0));
  p.drawPath(shape);
  p.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
  // The shape shrinks about the point (265, 201): it is moved to the origin, scaled and moved
  // back. The panel's right edge goes from 524 to about 520 and its bottom from 394 to about
  // 390.5, which makes a thin line just inside the frame.
  p.drawPath(QTransform().translate(265, 201).scale(0.985, 0.982).translate(-265, -201).map(shape));
  // Drawn after the frame, or the frame line would run over the ball.
  DrawExitButton(p, kExitRect, pal);
  p.end();
  return CutWithKey(art, kSplashKey, pal.frame);
}

// The start picture's hover image: the button as it glows under the mouse, on
// the part of the background of the set it belongs to.
QImage SplashPart(const QImage& background, const QRectF& r) { return background.copy(r.toRect()); }

// The picture of a control that stays the same whichever set is shown (the
// set buttons, the exit button): the control alone, drawn on a transparent
// ground, so each set's own background shows around it. A part cut from one
// set's background would carry that set's sky into the others.
QImage SplashControl(QSize size, const std::function<void(QPainter&)>& draw) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  // Pixels that `draw` does not touch must stay clear, and a new QImage does not start that way.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  // These pictures keep their alpha and soft edges, unlike the window backgrounds, which
  // CutWithKey makes opaque.
  return img.convertToFormat(QImage::Format_ARGB32);
}

QImage SplashHover(int set) {
  const Palette pal = PaletteOfSet(set);
  QImage back = SplashBackground(set);
  // The cut-out already holds the button in its normal state. That is harmless, since the hover
  // button has the same pill, an opaque fill and a wider edge, and covers it. The rectangle lies
  // wholly inside the panel, so no key colour gets in.
  QImage img = SplashPart(back, kStartRect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The button starts at (0, 0) here because the cut-out's corner is the corner of kStartRect.
  DrawStartButton(p, QRectF(QPointF(0, 0), kStartRect.size()), pal, true);
  p.end();
  return img.convertToFormat(QImage::Format_RGB32);
}

// The intro window: a card with a header band, the text box area, the
// "do not show again" line and the continue button.
const QSize kIntroSize(375, 317);
// The text box's own place; the painted bed is 5 pixels larger on each side and so ends at y =
// 241, just above the continue button at 246.
const QRectF kIntroText(22, 58, 331, 178);       // Intro.Text1
const QRectF kIntroCheck(22, 248, 180, 20);      // Intro.Check1
// Used twice, to draw the button and to cut its separate picture, so the two always match.
const QRectF kIntroContinue(226, 246, 128, 44);  // Intro.Image1

QPainterPath IntroShape() {
  QPainterPath shape;
  // The card stays 4 pixels away from the picture's edges. That leaves room for the outer half of
  // the 3 pixel frame and for a border of key colour all round.
  shape.addRoundedRect(QRectF(4, 4, 367, 309), 26, 26);
  return shape;
}

// Unlike the start window's buttons this one does not save the painter, so its pen, brush and font
// stay set afterwards. IntroBackground sets pen and brush again before it draws the frame.
void DrawContinueButton(QPainter& p, const QRectF& r) {
  const Palette pal = PaletteOfSet(1);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, pal.accentLight);
  fill.setColorAt(1, pal.accent.darker(120));
  p.setPen(QPen(QColor(255, 255, 255), 1.6));
  p.setBrush(fill);
  const QRectF pill = r.adjusted(2, 2, -2, -2);
  p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  p.setFont(Font("Liberation Sans", 16, true));
  p.setPen(QColor(30, 20, 70));
  // Moving both sides by -10 shifts the word left without narrowing its box, to make room for the
  // arrow.
  p.drawText(pill.adjusted(-10, 0, -10, 0), Qt::AlignCenter, QStringLiteral("Continue"));
  const double cx = pill.right() - 18, cy = pill.center().y();
  QPainterPath arrow;
  arrow.moveTo(cx - 5, cy - 6);
  arrow.lineTo(cx + 4, cy);
  arrow.lineTo(cx - 5, cy + 6);
  p.setPen(QPen(QColor(30, 20, 70), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arrow);
}

QImage IntroBackground() {
  const Palette pal = PaletteOfSet(1);
  QImage art(kIntroSize, QImage::Format_ARGB32_Premultiplied);
  art.fill(Qt::transparent);
  QPainter p(&art);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QPainterPath shape = IntroShape();
  p.setClipPath(shape);
  QLinearGradient sky(0, 0, 0, kIntroSize.height());
  sky.setColorAt(0, pal.skyTop);
  sky.setColorAt(1, pal.skyBottom);
  p.fillRect(art.rect(), sky);
  DrawStars(p, QRectF(4, 4, 367, 309), 77, 90, pal.accentLight);
  DrawMoon(p, QPointF(160, 31), 9, pal.glow);

  p.setFont(Font("Liberation Serif", 26, true, true));
  p.setPen(pal.text);
  p.drawText(QRectF(22, 14, 331, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Welcome"));
  p.setFont(Font("Liberation Sans", 12));
  p.setPen(pal.accentLight);
  p.drawText(QRectF(140, 14, 213, 36), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("a few words from Vexa"));

  // the bed of the text box, a little larger than the box
  p.setPen(QPen(pal.frame, 1.2));
  p.setBrush(QColor(250, 248, 255));
  p.drawRoundedRect(kIntroText.adjusted(-5, -5, 5, 5), 10, 10);
  p.setFont(Font("Liberation Sans", 12));
  p.setPen(pal.text);
  // The text starts 22 pixels in, leaving the left end of the rectangle to the check box itself.
  p.drawText(kIntroCheck.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Do not show this again"));
  DrawContinueButton(p, kIntroContinue);

  p.setClipping(false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(pal.frame, 3.0));
  p.drawPath(shape);
  p.end();
  return CutWithKey(art, kIntroKey, pal.frame);
}

// Cut from a freshly drawn background, so the button's rounded corners carry the sky that lies
// behind them. The rectangle is inside the card and holds no key colour.
QImage IntroContinue() { return IntroBackground().copy(kIntroContinue.toRect()); }

// The options window: its labels are part of the picture; the controls sit
// over the places listed in data/README.md.
QImage OptionsBackground() {
  const Palette pal = PaletteOfSet(1);
  // No transparent fill is needed here: the opaque gradient below covers the whole picture before
  // anything else is drawn, so the undefined pixels never show.
  QImage img(448, 326, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient back(0, 0, 0, 326);
  back.setColorAt(0, QColor(244, 240, 255));
  back.setColorAt(1, QColor(222, 214, 248));
  p.fillRect(img.rect(), back);
  QLinearGradient band(0, 0, 448, 0);
  band.setColorAt(0, pal.skyTop);
  band.setColorAt(1, pal.skyBottom);
  p.fillRect(QRectF(0, 0, 448, 34), band);
  DrawStars(p, QRectF(0, 0, 448, 34), 5, 40, pal.accentLight);
  p.setFont(Font("Liberation Serif", 20, true, true));
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRectF(14, 0, 300, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Main Options"));
  // The face of POptions.Picture1, which opens the Awareness window.
  const QRectF awareness(356, 6, 84, 22);
  p.setPen(QPen(QColor(255, 255, 255, 200), 1.0));
  p.setBrush(QColor(255, 255, 255, 40));
  p.drawRoundedRect(awareness, 11, 11);
  p.setFont(Font("Liberation Sans", 11, true));
  p.setPen(QColor(255, 255, 255));
  p.drawText(awareness, Qt::AlignCenter, QStringLiteral("Awareness"));

  auto group = [&](const QRectF& r, const QString& title) {
    p.setPen(QPen(QColor(170, 156, 222), 1.0));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(r, 8, 8);
    p.setFont(Font("Liberation Sans", 11, true));
    p.setPen(QColor(75, 58, 140));
    p.drawText(QRectF(r.left() + 8, r.top() + 3, r.width() - 16, 15), Qt::AlignLeft | Qt::AlignVCenter, title);
  };
  // Each label has a box of 160 by 16, and Qt cuts text that does not fit. Check longer wording
  // against that width.
  auto label = [&](double x, double y, const QString& text) {
    p.setFont(Font("Liberation Sans", 11));
    p.setPen(QColor(40, 32, 80));
    p.drawText(QRectF(x, y, 160, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
  };
  group(QRectF(8, 42, 214, 124), QStringLiteral("Names and voices"));
  label(16, 62, QStringLiteral("Vexa's name"));
  label(16, 90, QStringLiteral("Your name"));
  label(16, 118, QStringLiteral("Vexa's voice"));
  label(16, 142, QStringLiteral("Your voice"));
  group(QRectF(226, 42, 214, 124), QStringLiteral("Speech and learning"));
  label(250, 62, QStringLiteral("Speak my lines too"));
  label(250, 82, QStringLiteral("No speech at all"));
  label(250, 102, QStringLiteral("Learning on"));
  label(250, 122, QStringLiteral("Teaching On/Off"));
  group(QRectF(8, 172, 214, 104), QStringLiteral("Talkative mode"));
  label(32, 192, QStringLiteral("Talk on her own"));
  label(32, 212, QStringLiteral("Alternate speakers"));
  label(16, 238, QStringLiteral("Seconds between comments"));
  group(QRectF(226, 172, 214, 104), QStringLiteral("Replies"));
  label(250, 192, QStringLiteral("One reply"));
  label(250, 210, QStringLiteral("Reply and elaborate"));
  label(250, 228, QStringLiteral("Random of the two"));
  label(234, 250, QStringLiteral("Questions"));
  group(QRectF(8, 282, 300, 38), QStringLiteral(""));
  label(16, 293, QStringLiteral("Reply font"));
  label(128, 293, QStringLiteral("Input font"));
  p.setFont(Font("Liberation Sans", 10, true));
  p.setPen(QColor(75, 58, 140));
  p.drawText(QRectF(316, 282, 124, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Bot Level"));
  p.end();
  return img.convertToFormat(QImage::Format_RGB32);
}

// The "Done" window's whole message is its picture.
QImage DonePicture() {
  const Palette pal = PaletteOfSet(1);
  QImage img(155, 71, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient back(0, 0, 0, 71);
  back.setColorAt(0, pal.skyTop);
  back.setColorAt(1, pal.skyBottom);
  p.fillRect(img.rect(), back);
  DrawStars(p, QRectF(0, 0, 155, 71), 9, 30, pal.accentLight);
  // a check mark in a ring
  const QPointF c(34, 35.5);
  p.setPen(QPen(QColor(120, 230, 160), 3.0));
  p.setBrush(QColor(255, 255, 255, 30));
  p.drawEllipse(c, 19, 19);
  QPainterPath tick;
  tick.moveTo(c + QPointF(-9, 0));
  tick.lineTo(c + QPointF(-3, 7));
  tick.lineTo(c + QPointF(10, -8));
  p.setPen(QPen(QColor(150, 255, 190), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tick);
  p.setFont(Font("Liberation Sans", 26, true));
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRectF(58, 0, 92, 71), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Done!"));
  p.end();
  return img.convertToFormat(QImage::Format_RGB32);
}

// --- The skin "Venus": the main, chat and scene windows and the console ---
// Evening over Paris, as the start window: a night-blue frame with lavender
// edges, stars and the tower in the frame's band. The shaped windows carry
// magenta (255, 0, 255) outside their outline, with no blended edge pixels.

const QColor kSkinKey(255, 0, 255);

// A frame of night sky with a lit edge, `band` pixels wide, round corners of
// `radius`; `inner` is filled with `well` (where the scene or the controls sit).
void DrawSkinFrame(QPainter& p, const QRectF& outer, double radius, const QRectF& inner, double innerRadius,
                   const QColor& well, std::uint32_t seed) {
  const Palette pal = PaletteOfSet(1);
  QPainterPath shape;
  shape.addRoundedRect(outer, radius, radius);
  p.save();
  // Only the sky and the stars are clipped. The restore below must come before the edge is drawn,
  // or the outer half of its pen would be lost.
  p.setClipPath(shape);
  QLinearGradient sky(0, outer.top(), 0, outer.bottom());
  sky.setColorAt(0, pal.skyTop);
  sky.setColorAt(0.7, pal.skyBottom);
  sky.setColorAt(1, QColor(92, 52, 120));
  p.fillRect(outer, sky);
  // The number of stars follows the frame's area, so large and small windows look equally dense:
  // 796 by 626 gives 226 stars, 516 by 216 gives 50.
  DrawStars(p, outer, seed, int(outer.width() * outer.height() / 2200), pal.accentLight);
  p.restore();
  // the well, sunk into the frame
  p.save();
  p.setPen(QPen(QColor(8, 6, 24), 2.0));
  p.setBrush(well);
  p.drawRoundedRect(inner, innerRadius, innerRadius);
  p.setPen(QPen(pal.accent, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(inner.adjusted(-2.5, -2.5, 2.5, 2.5), innerRadius + 2, innerRadius + 2);
  // the lit outer edge
  p.setPen(QPen(pal.frame, 3.0));
  p.drawPath(shape);
  p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
  // Insetting by 3 and taking 3 off the radius keeps the corners parallel to the outer edge. The
  // radius passed in must therefore be larger than 3.
  p.drawRoundedRect(outer.adjusted(3, 3, -3, -3), radius - 3, radius - 3);
  p.restore();
}

// The main window at its design size, 800 x 630: the scene picture fills the
// well (it stands at 1/15 of the width and 1/12 of the height).
QImage SkinMainWindow() {
  const Palette pal = PaletteOfSet(1);
  const QSize size(800, 630);
  QImage art(size, QImage::Format_ARGB32_Premultiplied);
  art.fill(Qt::transparent);
  QPainter p(&art);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF outer(2, 2, 796, 626);
  // The scene's corner at this size is 800 / 15 = 53.3 and 630 / 12 = 52.5, so the well begins
  // about 3 pixels outside it.
  const QRectF well(50, 50, 700, 518);
  DrawSkinFrame(p, outer, 46, well, 14, QColor(6, 6, 20), 5150);
  // the tower and the roofs in the lower band, the moon in the upper one
  p.save();
  // The roofs are drawn after the lit edge, so the clip is 3 pixels smaller than the frame, with
  // the radius reduced to match, to keep them off that line.
  QPainterPath clip;
  clip.addRoundedRect(outer.adjusted(3, 3, -3, -3), 43, 43);
  p.setClipPath(clip);
  DrawSkyline(p, QRectF(outer.left(), 586, outer.width(), 42), QColor(22, 14, 44), 31);
  // The tower stands from y = 624 up to 570, just below the well, which ends at 568. A taller one
  // would stand in front of the scene.
  DrawTower(p, QPointF(720, 624), 54, QColor(30, 18, 56), QColor(255, 214, 150));
  p.restore();
  DrawMoon(p, QPointF(560, 26), 9, pal.glow);
  p.setFont(Font("Liberation Serif", 30, true, true));
  p.setPen(pal.text);
  p.drawText(QRectF(64, 6, 300, 42), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vexa"));
  p.setFont(Font("Liberation Sans", 13));
  p.setPen(pal.accentLight);
  p.drawText(QRectF(150, 8, 300, 42), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("an evening in Paris"));
  // seats of the menu, minimise and close buttons
  p.setPen(QPen(pal.accent, 1.2));
  p.setBrush(QColor(20, 14, 52));
  // The seats are 34 wide and placed 36 apart, which leaves 2 pixels between them.
  for (int x : {676, 712, 748}) p.drawEllipse(QRectF(x - 2, 10, 34, 34));
  p.end();
  return CutWithKey(art, kSkinKey, pal.frame);
}

// The console over the lower part of the scene: a frosted night panel.
QImage SkinConsole() {
  const Palette pal = PaletteOfSet(1);
  QImage img(480, 128, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 128);
  g.setColorAt(0, QColor(40, 30, 92));
  g.setColorAt(1, QColor(18, 12, 48));
  p.fillRect(img.rect(), g);
  DrawStars(p, QRectF(0, 0, 480, 128), 9, 40, pal.accentLight);
  p.setPen(QPen(pal.frame, 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1, 1, 478, 126));
  p.setPen(QPen(pal.accent, 1.0));
  p.setBrush(QColor(10, 8, 30));
  for (const QRectF& r : {QRectF(8, 6, 464, 70), QRectF(8, 80, 396, 40)}) p.drawRoundedRect(r, 4, 4);
  p.end();
  return img;
}

// The chat window, 520 x 220, and the scene window, 400 x 300.
QImage SkinChatWindow() {
  const Palette pal = PaletteOfSet(1);
  QImage art(520, 220, QImage::Format_ARGB32_Premultiplied);
  art.fill(Qt::transparent);
  QPainter p(&art);
  p.setRenderHint(QPainter::Antialiasing);
  // The well ends at x = 418, and the title, the tower and the two round seats share the strip to
  // its right, up to the frame's edge at 518. The tower rises from 128 to 54, so it fits between
  // the title and the seats.
  DrawSkinFrame(p, QRectF(2, 2, 516, 216), 22, QRectF(12, 12, 406, 196), 6, QColor(10, 8, 30), 2020);
  p.setPen(QPen(pal.accent, 1.2));
  p.setBrush(QColor(20, 14, 52));
  for (const QPointF& c : {QPointF(444, 154), QPointF(484, 154)}) p.drawEllipse(c, 17, 17);
  p.setFont(Font("Liberation Serif", 20, true, true));
  p.setPen(pal.text);
  p.drawText(QRectF(424, 16, 86, 30), Qt::AlignCenter, QStringLiteral("Vexa"));
  DrawTower(p, QPointF(466, 128), 74, QColor(34, 22, 64), QColor(255, 214, 150));
  p.end();
  return CutWithKey(art, kSkinKey, pal.frame);
}

QImage SkinSceneWindow() {
  const Palette pal = PaletteOfSet(1);
  QImage art(400, 300, QImage::Format_ARGB32_Premultiplied);
  art.fill(Qt::transparent);
  QPainter p(&art);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The well starts at y = 40 instead of close to the edge, which leaves the band above it for the
  // title and the moon.
  DrawSkinFrame(p, QRectF(2, 2, 396, 296), 26, QRectF(12, 40, 376, 246), 8, QColor(236, 232, 250), 7007);
  DrawMoon(p, QPointF(360, 20), 7, pal.glow);
  p.setFont(Font("Liberation Serif", 20, true, true));
  p.setPen(pal.text);
  p.drawText(QRectF(24, 6, 250, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Scenes"));
  p.end();
  return CutWithKey(art, kSkinKey, pal.frame);
}

// Returns false after printing a message, so the caller can go on with the other pictures. A
// quality of -1 leaves the choice to Qt. The format has to be passed, since the picture is first
// written under a name ending in ".tmp", which tells Qt nothing.
bool Save(const QImage& img, const QString& dir, const QString& name, const char* format = "PNG", int quality = -1) {
  const QString path = dir + QLatin1Char('/') + name;
  const QString temp = path + QStringLiteral(".tmp");
  // The order matters: the new file is complete before the old one is removed, and the old one
  // must go first because QFile::rename does not overwrite. If writing the picture fails, the old
  // file is still there.
  if (!img.save(temp, format, quality) || (QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(temp, path)) {
    std::fprintf(stderr, "vexa_gen_pictures: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs this object before it can load fonts or draw text. It also takes its own options,
  // such as -platform, out of argc, so the count is checked only afterwards.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_TREE\n", argv[0]);
    return 2;
  }
  // These are the only faces that Font is asked for; the serif appears solely in bold italic.
  // Without the check, Qt would quietly draw with some other font and the pictures would differ
  // from one machine to the next.
  for (const char* file : {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                           "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
                           "/usr/share/fonts/truetype/liberation/LiberationSerif-BoldItalic.ttf"}) {
    // addApplicationFont returns -1 on failure and otherwise an id from 0 upwards.
    if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0) {
      std::fprintf(stderr, "vexa_gen_pictures: missing font %s (install the Debian package fonts-liberation)\n", file);
      return 1;
    }
  }
  const QString images = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Images");
  const QString splash = images + QStringLiteral("/Splash");
  const QString intro = images + QStringLiteral("/Intro");
  if (!QDir().mkpath(splash) || !QDir().mkpath(intro)) return 1;

  // `ok &=` still calls Save after an earlier failure, so one run reports every picture that
  // cannot be written, and the exit code is 1 if there was at least one.
  bool ok = true;
  for (int set = 1; set <= 6; ++set) {
    const QImage back = SplashBackground(set);
    ok &= Save(back, splash, QStringLiteral("SplashBack%1.png").arg(set));
    // Sets 4 to 6 get no hover picture of their own; set 4 has the palette of set 1, and so on.
    if (set <= 3) ok &= Save(SplashHover(set), splash, QStringLiteral("SplashHover%1.png").arg(set));
    if (set == 2) {
      // The design-time pictures of the default set.
      ok &= Save(SplashPart(back, kStartRect), splash, QStringLiteral("SplashStart.png"));
    }
  }
  // The exit ball inside its ring, which each set draws in its own frame
  // colour.
  ok &= Save(SplashControl(kExitRect.size().toSize(),
                           [](QPainter& p) {
                             const QRectF r(QPointF(0, 0), kExitRect.size());
                             QPainterPath inside;
                             // The ring is 1.2 wide around radius 12.5, so it begins at 11.9. A
                             // clip of radius 11 leaves it out completely, and the frame colour of
                             // set 2, used here for drawing, does not reach the picture.
                             inside.addEllipse(r.center() + QPointF(0.5, 0), 11, 11);
                             p.setClipPath(inside);
                             DrawExitButton(p, r, PaletteOfSet(2));
                           }),
             splash, QStringLiteral("SplashExit.png"));
  for (int i = 0; i < 3; ++i)
    ok &= Save(SplashControl(QSize(int(kSetButtonSize), int(kSetButtonSize)),
                             [i](QPainter& p) { DrawSetButton(p, QPointF(0, 0), i + 1); }),
               splash, QStringLiteral("SplashSet%1.png").arg(i + 1));
  ok &= Save(IntroBackground(), intro, QStringLiteral("IntroBack.png"));
  ok &= Save(IntroContinue(), intro, QStringLiteral("IntroContinue.png"));
  ok &= Save(OptionsBackground(), images, QStringLiteral("OptionsBack.png"));
  ok &= Save(DonePicture(), images, QStringLiteral("Done.png"));

  const QString skins = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Skins");
  if (!QDir().mkpath(skins)) return 1;
  ok &= Save(SkinMainWindow(), skins, QStringLiteral("VenusMain.png"));
  ok &= Save(SkinConsole(), skins, QStringLiteral("VenusConsole.png"));
  ok &= Save(SkinChatWindow(), skins, QStringLiteral("VenusChat.png"));
  ok &= Save(SkinSceneWindow(), skins, QStringLiteral("VenusScenes.png"));

  // The default scene: the background and the whole-scene sparkle frames as
  // JPEG (the scene file names the background without its extension), the
  // frames of the overlays lossless.
  using vexa::content::EiffelScene;
  using vexa::content::ScenePose;
  const QString scene = images + QStringLiteral("/Vexa5-Eiffel");
  if (!QDir().mkpath(scene)) return 1;
  // Frame numbers are padded to two digits: ("VexaMouth", 3) gives "VexaMouth03.bmp".
  auto frameName = [](const char* set, int frame) {
    return QStringLiteral("%1%2.bmp").arg(QLatin1String(set)).arg(frame, 2, 10, QLatin1Char('0'));
  };
  for (int frame = 1; frame <= 7; ++frame) {
    const QImage whole = EiffelScene(frame);
    // The first mouth frame doubles as the scene's background. The mouth pictures are cut from the
    // drawn scene and not from the saved JPEG, so they carry no compression marks.
    if (frame == 1) ok &= Save(whole, scene, QStringLiteral("Vexa5-Eiffel.jpg"), "JPG", 95);
    ok &= Save(whole.copy(vexa::content::MouthRect()), scene, frameName("VexaMouth", frame), "BMP");
  }
  for (int frame = 1; frame <= 14; ++frame) {
    ScenePose pose;
    pose.smile = frame;
    ok &= Save(EiffelScene(pose).copy(vexa::content::MouthRect()), scene, frameName("VexaSmile", frame), "BMP");
  }
  // The blink closes the lids in three steps; the brows rise in five, then
  // blink the same way while raised.
  for (int frame = 1; frame <= 4; ++frame) {
    ScenePose pose;
    // Frames 1 to 4 give 0, 1/3, 2/3 and 1. Frame 1 is the pose at rest.
    pose.lid = (frame - 1) / 3.0;
    ok &= Save(EiffelScene(pose).copy(vexa::content::EyesRect()), scene, frameName("VexaEyes", frame), "BMP");
  }
  for (int frame = 1; frame <= 9; ++frame) {
    ScenePose pose;
    // Frames 1 to 6 raise the brows from 0 to 1 in steps of 0.2 while the lids stay at 0. Frames 7
    // to 9 hold the brows at 1 and bring the lids to 1/3, 2/3 and 1.
    pose.brow = std::min(frame - 1, 5) / 5.0;
    pose.lid = std::max(frame - 6, 0) / 3.0;
    ok &= Save(EiffelScene(pose).copy(vexa::content::EyesRect()), scene, frameName("VexaBrow", frame), "BMP");
  }
  for (int frame = 1; frame <= vexa::content::kBeaconFrames; ++frame) {
    ScenePose pose;
    pose.beacon = frame;
    ok &= Save(EiffelScene(pose).copy(vexa::content::BeaconRect()), scene, frameName("Beacon", frame), "BMP");
  }
  for (int frame = 1; frame <= vexa::content::kStarFrames; ++frame) {
    ScenePose pose;
    pose.star = frame;
    // The stars are cut with the beacon's rectangle, so both overlays belong at the same place in
    // the scene.
    ok &= Save(EiffelScene(pose).copy(vexa::content::BeaconRect()), scene, frameName("Star", frame), "BMP");
  }
  for (int frame = 1; frame <= vexa::content::kHeartFrames; ++frame) {
    ScenePose pose;
    pose.heart = frame;
    ok &= Save(EiffelScene(pose).copy(vexa::content::HeartRect()), scene, frameName("Heart", frame), "BMP");
  }
  for (int frame = 1; frame <= vexa::content::kSparkleFrames; ++frame) {
    ScenePose pose;
    pose.sparkle = frame;
    // Saved whole, so no rectangle is cut. The name is built here because frameName always adds
    // ".bmp".
    ok &=
        Save(EiffelScene(pose), scene, QStringLiteral("Sparkle%1.jpg").arg(frame, 2, 10, QLatin1Char('0')), "JPG", 95);
  }

  // The second scene: the same sets of hers, moved, and the avatar's mouth
  // and blink.
  const QString seine = images + QStringLiteral("/Vexa5-Seine");
  if (!QDir().mkpath(seine)) return 1;
  using vexa::content::SeineScene;
  // Her mouth and eye rectangles are those of the first scene moved sideways by this much. The
  // avatar's rectangles are used as they are, so they must not be shifted.
  const QPoint shift(vexa::content::kSeineVexaShift, 0);
  for (int frame = 1; frame <= 7; ++frame) {
    ScenePose pose;
    pose.mouth = frame;
    const QImage whole = SeineScene(pose);
    if (frame == 1) ok &= Save(whole, seine, QStringLiteral("Vexa5-Seine.jpg"), "JPG", 95);
    ok &= Save(whole.copy(vexa::content::MouthRect().translated(shift)), seine, frameName("VexaMouth", frame), "BMP");
    // Starts again from the pose at rest, so that only the avatar's mouth moves in the next
    // picture. The same reset separates her blink from the avatar's below.
    pose = ScenePose();
    pose.userMouth = frame;
    ok &= Save(SeineScene(pose).copy(vexa::content::UserMouthRect()), seine, frameName("UserMouth", frame), "BMP");
  }
  for (int frame = 1; frame <= 14; ++frame) {
    ScenePose pose;
    pose.smile = frame;
    ok &= Save(SeineScene(pose).copy(vexa::content::MouthRect().translated(shift)), seine,
               frameName("VexaSmile", frame), "BMP");
  }
  for (int frame = 1; frame <= 4; ++frame) {
    ScenePose pose;
    pose.lid = (frame - 1) / 3.0;
    ok &= Save(SeineScene(pose).copy(vexa::content::EyesRect().translated(shift)), seine, frameName("VexaEyes", frame),
               "BMP");
    pose = ScenePose();
    pose.userLid = (frame - 1) / 3.0;
    ok &= Save(SeineScene(pose).copy(vexa::content::UserEyesRect()), seine, frameName("UserEyes", frame), "BMP");
  }
  for (int frame = 1; frame <= 9; ++frame) {
    ScenePose pose;
    // The same timing as the first scene's brow frames; change both loops together so that frame
    // numbers mean the same in either scene.
    pose.brow = std::min(frame - 1, 5) / 5.0;
    pose.lid = std::max(frame - 6, 0) / 3.0;
    ok &= Save(SeineScene(pose).copy(vexa::content::EyesRect().translated(shift)), seine, frameName("VexaBrow", frame),
               "BMP");
  }
  return ok ? 0 : 1;
}
