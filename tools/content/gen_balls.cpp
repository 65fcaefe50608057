// vexa_gen_balls OUTPUT_TREE
// Draws and synthesizes the content of the magic balls, the word pictures
// and the picture composite into OUTPUT_TREE:
//   Images/MagicBall/Beany*.bmp   ball pictures, each a strip of four 40 x 40
//                                 bands (normal, hover, pressed, hit mask with
//                                 black inside);
//   Sounds/MagicBall/*.wav        the wall sounds (16-bit PCM mono, 22050 Hz);
//   WordImages/*.jpg              a starting set of word pictures, and their
//   WordImages/WordImages.Cfg     keyword list (CR LF, ending in "=&@");
//   Data/Fotolia/AiPaintingData/  masks (names with "Z") and pictures for the
//                                 picture composite window.
// Everything is drawn with QPainter on the offscreen platform and computed
// from our own generator, so the bytes are the same on every machine.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/textfile.h"
#include "drawing.h"
#include "wav.h"

namespace {

using vexa::content::Lcg;
// Used for the angles in the sounds and for placing rays and petals.
constexpr double kPi = 3.14159265358979323846;
// Side of one square band in pixels. The strip's size, the ball's radius and the hit mask all
// derive from it, so they change together.
constexpr int kBand = 40;

// A quality of -1 leaves the choice to the image format's writer. A failure is reported here and
// returned, so the caller can go on with the other files.
bool Save(const QImage& img, const QString& path, const char* format, int quality = -1) {
  if (!img.save(path, format, quality)) {
    std::fprintf(stderr, "vexa_gen_balls: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// --- Ball pictures -----------------------------------------------------------

void DrawBall(QPainter& p, QRectF box, QColor body, double light) {
  // All shapes below are placed as fractions of r around c, so the drawing scales with the box. A
  // 40-pixel band gives r = 19, one pixel short of the band's edge.
  const QPointF c = box.center();
  const double r = box.width() / 2 - 1;
  QRadialGradient g(c + QPointF(-r * 0.35, -r * 0.4), r * 1.5);
  // QColor takes these factors as percentages, and lighter() with less than 100 darkens. With
  // light = 1.25 the three stops become lighter(187), lighter(125) and darker(176), so the whole
  // ball brightens, rim included.
  g.setColorAt(0, body.lighter(int(150 * light)));
  g.setColorAt(0.45, body.lighter(int(100 * light)));
  g.setColorAt(1, body.darker(int(220 / light)));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  // The beanie: a cap of a second colour with a small propeller on top.
  QPainterPath cap;
  // The two curves share their end points: the first arches over the top of the head, the second
  // comes back lower down as the curved brim.
  cap.moveTo(c.x() - r * 0.78, c.y() - r * 0.55);
  cap.cubicTo(c.x() - r * 0.6, c.y() - r * 1.1, c.x() + r * 0.6, c.y() - r * 1.1, c.x() + r * 0.78, c.y() - r * 0.55);
  cap.cubicTo(c.x() + r * 0.3, c.y() - r * 0.68, c.x() - r * 0.3, c.y() - r * 0.68, c.x() - r * 0.78, c.y() - r * 0.55);
  p.setBrush(QColor(250, 210, 60).lighter(int(100 * light)));
  p.drawPath(cap);
  p.setBrush(QColor(40, 40, 60));
  p.drawRect(QRectF(c.x() - 1, c.y() - r * 0.98, 2, r * 0.22));
  p.setBrush(QColor(70, 170, 250));
  // The propeller is the highest part: its blades reach 0.98 r + 0.07 r, or 19.95 pixels above the
  // centre when r is 19. That just fits the half band of 20; anything taller would spill into the
  // band above, as no clip is set.
  p.drawEllipse(QPointF(c.x() - r * 0.22, c.y() - r * 0.98), r * 0.2, r * 0.07);
  p.drawEllipse(QPointF(c.x() + r * 0.22, c.y() - r * 0.98), r * 0.2, r * 0.07);
  // Two friendly eyes and a shine.
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(c.x() - r * 0.3, c.y() + r * 0.02), r * 0.16, r * 0.2);
  p.drawEllipse(QPointF(c.x() + r * 0.3, c.y() + r * 0.02), r * 0.16, r * 0.2);
  p.setBrush(QColor(20, 20, 30));
  // Both pupils sit the same small step right of and below their whites, so the eyes look in one
  // direction. They must be drawn after the whites.
  p.drawEllipse(QPointF(c.x() - r * 0.27, c.y() + r * 0.06), r * 0.08, r * 0.1);
  p.drawEllipse(QPointF(c.x() + r * 0.33, c.y() + r * 0.06), r * 0.08, r * 0.1);
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawEllipse(QPointF(c.x() - r * 0.45, c.y() + r * 0.45), r * 0.12, r * 0.08);
}

// Paints the three visible states with DrawBall, then writes the fourth band pixel by pixel as the
// mask.
QImage BallStrip(QColor body) {
  QImage strip(kBand, kBand * 4, QImage::Format_RGB32);
  // This colour stays visible in the corners around the ball in the first three bands; the mask
  // loop overwrites the fourth completely.
  strip.fill(QColor(24, 16, 40));
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  // The index is the band's place in the strip, so the order must stay normal, hover, pressed.
  const double light[] = {1.0, 1.25, 0.8};
  for (int band = 0; band < 3; ++band) DrawBall(p, QRectF(0, band * kBand, kBand, kBand), body, light[band]);
  p.end();
  // The hit mask: black inside the ball, white outside, no blended pixels.
  for (int y = 0; y < kBand; ++y)
    for (int x = 0; x < kBand; ++x) {
      // Distances are measured from pixel centres, hence the 0.5, and the radius is the 19 that
      // DrawBall uses. In row 20, x = 0 gives 380.25 + 0.25, above 361, so it is outside; x = 1
      // gives 342.25 + 0.25 and is inside.
      const double dx = x + 0.5 - kBand / 2.0, dy = y + 0.5 - kBand / 2.0;
      strip.setPixel(x, 3 * kBand + y,
                     dx * dx + dy * dy <= (kBand / 2.0 - 1) * (kBand / 2.0 - 1) ? 0xFF000000 : 0xFFFFFFFF);
    }
  return strip;
}

// --- Wall sounds ----------------------------------------------------------------

// A plucked string: a delay line of noise that a two-point average damps.
std::vector<double> Pluck(double freq, double seconds, double gain, std::uint32_t seed, double bend) {
  // Must equal the rate SaveWav writes, or pitch and length would both shift.
  constexpr int rate = 22050;
  Lcg rnd(seed);
  std::vector<double> out(size_t(rate * seconds));
  // One trip round the line is one period of the tone, so its length sets the pitch: 22050 / 220
  // gives 100 samples. The frequency must be above zero and no higher than the rate, because an
  // empty line would make the modulo below divide by zero.
  std::vector<double> line(size_t(rate / freq));
  for (double& v : line) v = rnd.Next() * 2 - 1;
  size_t at = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t next = (at + 1) % line.size();
    const double v = line[at];
    // Averaging neighbours wears down high frequencies faster than low ones, so the noise mellows
    // into a string tone; 0.996 takes a little more on each pass. Short lines are passed more
    // often and so die away sooner.
    line[at] = 0.5 * (line[at] + line[next]) * 0.996;
    at = next;
    // The "twang": the pitch slides as the string's length is bent.
    if (bend != 0 && i % 64 == 0 && line.size() > 20)
      line.resize(std::max<size_t>(20, size_t(line.size() * (1 - bend))));
    // Shrinking the line can leave the read position past its end. The cut to a whole number drops
    // at least one sample each time: at 100 samples and a bend of 0.003, 99.7 becomes 99. The
    // pitch therefore climbs every 64 samples until the line is down to 20.
    if (at >= line.size()) at = 0;
    // Fades the last 400 samples, about 18 ms, so the sound doesn't end in a click; the final
    // sample gets 1/400. Adding to i, instead of subtracting from the size, keeps the unsigned
    // arithmetic from wrapping on a short sound.
    const double fade = i + 400 > out.size() ? double(out.size() - i) / 400 : 1.0;
    out[i] = gain * v * fade;
  }
  return out;
}

// A rubbery bounce: a sine whose pitch falls, under a quick decay.
std::vector<double> Boing(double from, double to, double seconds, double gain) {
  constexpr int rate = 22050;
  std::vector<double> out(size_t(rate * seconds));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / rate;
    // Slides from the first pitch towards the second without quite reaching it. For 520 to 180 Hz,
    // the pitch after 0.1 s is about 318 Hz.
    const double f = to + (from - to) * std::exp(-t * 9);
    // The phase is summed step by step because the frequency keeps changing; sin(2 * pi * f * t)
    // would not follow the intended slide.
    phase += 2 * kPi * f / rate;
    // Swings the loudness between 0.75 and 1.25, 14 times a second. With the gain of 0.7 that main
    // passes, the peak stays below 0.875.
    const double wobble = 1 + 0.25 * std::sin(2 * kPi * 14 * t);
    // A 4 ms ramp from zero avoids a click at the start. The end needs no fade of its own: after
    // 0.5 s the decay is down to about 0.03.
    const double attack = t < 0.004 ? t / 0.004 : 1.0;
    out[i] = gain * attack * std::exp(-t * 7) * wobble * std::sin(phase);
  }
  return out;
}

// The rate given here is the one Pluck and Boing compute with; all three must change together.
bool SaveWav(const QString& path, const std::vector<double>& samples) {
  std::string error;
  if (!vexa::AtomicSave(path.toStdString(), vexa::content::MonoPcm16Wav(samples, 22050), &error)) {
    std::fprintf(stderr, "vexa_gen_balls: %s\n", error.c_str());
    return false;
  }
  return true;
}

// --- Word pictures -------------------------------------------------------------

QImage Scene(QColor top, QColor bottom) {
  QImage img(400, 300, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, 300);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  // Covers the whole image, which matters because a new QImage holds undefined pixels.
  p.fillRect(img.rect(), g);
  return img;
}

QImage SunPicture() {
  QImage img = Scene(QColor(120, 190, 250), QColor(250, 220, 150));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 200, 40), 6, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    // Twelve rays, 30 degrees apart, run from radius 70 to 100. The disc has radius 55, so a ring
    // of sky stays between them.
    p.drawLine(QPointF(200 + 70 * std::cos(a), 120 + 70 * std::sin(a)),
               QPointF(200 + 100 * std::cos(a), 120 + 100 * std::sin(a)));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 220, 60));
  p.drawEllipse(QPointF(200, 120), 55, 55);
  p.setBrush(QColor(240, 200, 120));
  p.drawRect(0, 240, 400, 60);
  return img;
}

QImage HeartPicture() {
  QImage img = Scene(QColor(90, 20, 60), QColor(200, 80, 130));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath heart;
  heart.moveTo(200, 250);
  // The curves mirror each other about x = 200: the left one climbs from the tip to the notch, the
  // right one returns with its control points in reverse order.
  heart.cubicTo(60, 170, 90, 40, 200, 100);
  heart.cubicTo(310, 40, 340, 170, 200, 250);
  QRadialGradient g(170, 120, 160);
  g.setColorAt(0, QColor(255, 120, 150));
  g.setColorAt(1, QColor(190, 10, 50));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(heart);
  return img;
}

QImage MoonPicture() {
  QImage img = Scene(QColor(8, 10, 40), QColor(40, 30, 90));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  Lcg rnd(7);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 70; ++i) {
    p.setBrush(QColor(255, 255, 230, 120 + int(rnd.Next() * 135)));
    p.drawEllipse(QPointF(rnd.Next() * 400, rnd.Next() * 300), 1.2, 1.2);
  }
  QPainterPath moon;
  moon.addEllipse(QPointF(220, 130), 70, 70);
  QPainterPath bite;
  bite.addEllipse(QPointF(250, 110), 62, 62);
  p.setBrush(QColor(250, 240, 190));
  // Cutting the bite out of the path, instead of painting over it, lets the sky's gradient and
  // stars show inside the crescent.
  p.drawPath(moon.subtracted(bite));
  return img;
}

QImage FlowerPicture() {
  QImage img = Scene(QColor(160, 220, 255), QColor(90, 170, 80));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 120, 40), 8));
  // The stem goes first so that the flower head covers its upper end.
  p.drawLine(200, 150, 200, 290);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 90, 140));
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    // Petal centres lie 42 from the middle and about 32 apart, so petals of radius 28 overlap.
    // They reach in to 14, where the centre disc of radius 30 hides their inner ends.
    p.drawEllipse(QPointF(200 + 42 * std::cos(a), 130 + 42 * std::sin(a)), 28, 28);
  }
  p.setBrush(QColor(255, 210, 60));
  p.drawEllipse(QPointF(200, 130), 30, 30);
  return img;
}

// Cat and dog share the head and eyes; the flag picks the fur, ears and nose size, and adds
// whiskers for the cat.
QImage AnimalPicture(bool cat) {
  QImage img = Scene(QColor(250, 235, 210), QColor(200, 170, 140));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor fur = cat ? QColor(120, 120, 130) : QColor(170, 110, 60);
  p.setPen(Qt::NoPen);
  p.setBrush(fur);
  if (cat) {
    QPolygonF left, right;
    left << QPointF(135, 120) << QPointF(150, 40) << QPointF(195, 95);
    right << QPointF(265, 120) << QPointF(250, 40) << QPointF(205, 95);
    p.drawPolygon(left);
    p.drawPolygon(right);
  } else {
    p.drawEllipse(QPointF(125, 140), 30, 60);
    p.drawEllipse(QPointF(275, 140), 30, 60);
  }
  // Drawn after the ears so that the head hides their bases.
  p.drawEllipse(QPointF(200, 150), 85, 80);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(170, 135), 16, 18);
  p.drawEllipse(QPointF(230, 135), 16, 18);
  p.setBrush(QColor(30, 30, 30));
  p.drawEllipse(QPointF(172, 138), 8, 10);
  p.drawEllipse(QPointF(232, 138), 8, 10);
  p.drawEllipse(QPointF(200, 175), cat ? 9 : 16, cat ? 6 : 11);
  // The whiskers fan out: the top one rises from y = 180 to 172 while the lowest stays level at
  // 192. The factor s mirrors them to the other side.
  p.setPen(QPen(QColor(40, 40, 40), 2));
  if (cat)
    for (int s : {-1, 1})
      for (int k = 0; k < 3; ++k) p.drawLine(QPointF(200 + s * 25, 180 + k * 6), QPointF(200 + s * 80, 172 + k * 10));
  return img;
}

// --- Picture composite -----------------------------------------------------------

QImage MaskPicture(int kind) {
  // White and magenta are the see-through colours of the stages; the mask's
  // own shapes are a deep violet.
  QImage img(240, 160, QImage::Format_RGB32);
  img.fill(Qt::white);
  // Antialiasing stays off here, so each pixel is either pure white or the violet. Blended edge
  // pixels would no longer match the see-through colour.
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 30, 120));
  // Kind 1 is a single ellipse; any other value gives four bars, alternately 40 pixels lower.
  if (kind == 1) {
    p.drawEllipse(QPointF(120, 80), 70, 55);
  } else {
    for (int i = 0; i < 4; ++i) p.drawRect(20 + i * 55, 20 + (i % 2) * 40, 40, 80);
  }
  return img;
}

QImage PaintingPicture(int kind) {
  QImage img(240, 160, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  Lcg rnd(kind == 1 ? 11u : 23u);
  // White is the picture's see-through colour in the composite: the mask
  // shows in its gaps.
  img.fill(Qt::white);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 40; ++i) {
    const QColor base = kind == 1 ? QColor(30, 90, 200) : QColor(220, 90, 30);
    // The factor is a percentage, so blobs below 100 come out darker than the base and those above
    // it lighter.
    p.setBrush(base.lighter(80 + int(rnd.Next() * 90)));
    p.drawEllipse(QPointF(rnd.Next() * 240, rnd.Next() * 160), 4 + rnd.Next() * 18, 4 + rnd.Next() * 18);
  }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  // Created before the argument check because Qt removes the options it handles itself, such as
  // -platform, from argc and argv. The check then counts only what is left.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_TREE\n", argv[0]);
    return 2;
  }
  const QString tree = QString::fromLocal8Bit(argv[1]);
  const QString balls = tree + "/Images/MagicBall", sounds = tree + "/Sounds/MagicBall", words = tree + "/WordImages",
                painting = tree + "/Data/Fotolia/AiPaintingData";
  // Save doesn't create folders, so they must exist first. mkpath also succeeds for a folder that
  // is already there, which lets the tool run again over the same tree.
  for (const QString& d : {balls, sounds, words, painting})
    if (!QDir().mkpath(d)) return 1;

  // The &= below doesn't short-circuit, so a failed file doesn't stop the later ones; it only
  // turns the exit code into 1.
  bool ok = true;
  ok &= Save(BallStrip(QColor(220, 40, 50)), balls + "/BeanyRed.bmp", "BMP");
  ok &= Save(BallStrip(QColor(50, 90, 230)), balls + "/BeanyBlue.bmp", "BMP");
  ok &= Save(BallStrip(QColor(40, 180, 80)), balls + "/BeanyGreen.bmp", "BMP");
  ok &= Save(BallStrip(QColor(170, 60, 210)), balls + "/BeanyPurple.bmp", "BMP");

  ok &= SaveWav(sounds + "/twang1.wav", Pluck(330, 0.45, 0.8, 1, 0.002));
  ok &= SaveWav(sounds + "/twang2.wav", Pluck(220, 0.55, 0.8, 2, 0.003));
  // A bend of 0 skips the shortening in Pluck, so this one holds its pitch, unlike the two twangs.
  ok &= SaveWav(sounds + "/pluck.wav", Pluck(523, 0.3, 0.7, 3, 0));
  ok &= SaveWav(sounds + "/boing.wav", Boing(520, 180, 0.5, 0.7));

  struct Word {
    const char* file;
    QImage picture;
    const char* keywords;
  };
  const Word pictures[] = {
      {"sun.jpg", SunPicture(), "sun sunny summer beach warm"},
      {"heart.jpg", HeartPicture(), "love heart kiss hug sweetheart"},
      {"moon.jpg", MoonPicture(), "moon night stars sleep dream"},
      {"flower.jpg", FlowerPicture(), "flower flowers rose garden spring"},
      {"cat.jpg", AnimalPicture(true), "cat cats kitten kitty"},
      {"dog.jpg", AnimalPicture(false), "dog dogs puppy"},
  };
  // The leading line end puts every entry, the first included, between two line ends.
  std::string cfg = "\r\n";
  for (const Word& w : pictures) {
    ok &= Save(w.picture, words + "/" + w.file, "JPG", 90);
    // Gives lines such as "sun.jpg= sun sunny summer beach warm", with no space before the equals
    // sign and one after it.
    cfg += std::string(w.file) + "= " + w.keywords + "\r\n";
  }
  cfg += "=&@\r\n";
  std::string error;
  if (!vexa::AtomicSave((words + "/WordImages.Cfg").toStdString(), cfg, &error)) {
    std::fprintf(stderr, "vexa_gen_balls: %s\n", error.c_str());
    ok = false;
  }

  ok &= Save(MaskPicture(1), painting + "/MaskZ1.bmp", "BMP");
  ok &= Save(MaskPicture(2), painting + "/MaskZ2.bmp", "BMP");
  // Kind 1 gives blue blobs and kind 2 orange ones, each from its own seed.
  ok &= Save(PaintingPicture(1), painting + "/Lagoon.bmp", "BMP");
  ok &= Save(PaintingPicture(2), painting + "/Ember.bmp", "BMP");
  return ok ? 0 : 1;
}
