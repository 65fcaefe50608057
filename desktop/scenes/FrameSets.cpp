#include "scenes/FrameSets.h"

#include <QFile>

#include <cmath>

#include "scenes/SceneFile.h"
#include "scenes/SceneState.h"
#include "shell/MainInterface.h"
#include "shell/SettingsFile.h"
#include "shell/SettingsState.h"
#include "shell/Tolerant.h"
#include "shell/shellhelpers.h"

namespace {

// HIMETRIC units (hundredths of a millimetre) per pixel as the picture
// boxes size their pictures; slightly less than 2540 / 96, so a box ends up
// about a pixel smaller than its scaled frame.
constexpr double kHimetricPerPixel = 26.4444;

double ScaleFactor(const MainInterface& main) {
  return double(main.MainPic->width()) / SceneBackgroundWidthOrThrow();
}

// Sizes the box for an unscaled frame of fw x fh pixels, as the picture's
// size in HIMETRIC units at the screen's density converts back to pixels.
void SizeBox(const MainInterface& main, PictureBox* box, int fw, int fh) {
  const double f = ScaleFactor(main);
  const double dpiX = 1440.0 / (SceneScreenFactorX * 15), dpiY = 1440.0 / (SceneScreenFactorY * 15);
  const double w = fw * 2540.0 / dpiX / kHimetricPerPixel / SceneScreenFactorX * f - 1;
  const double h = fh * 2540.0 / dpiY / kHimetricPerPixel / SceneScreenFactorY * f - 1;
  box->resize(int(std::nearbyint(w)), int(std::nearbyint(h)));
}

// Places the box at a point given in pixels of the unscaled background;
// both coordinates scale by the width ratio.
void PlaceBox(const MainInterface& main, PictureBox* box, const std::optional<QString>& x,
              const std::optional<QString>& y) {
  Tolerant([&] {
    const double f = ScaleFactor(main);
    const double px = x ? SettingDouble(*x).value() : 0;
    box->move(int(std::lround(px * f + main.MainPic->x())), box->y());
  });
  Tolerant([&] {
    const double f = ScaleFactor(main);
    const double py = y ? SettingDouble(*y).value() : 0;
    box->move(box->x(), int(std::lround(py * f + main.MainPic->y())));
  });
}

void ScaleFrame(MainInterface& main, int fw, int fh) {
  const double f = ScaleFactor(main);
  main.Xpress1.Resize(2, int(std::nearbyint(f * fw)), int(std::nearbyint(f * fh)));
}

}  // namespace

void FrameNames(const QString& value, FrameSetHolders& holders) {
  if (const qsizetype at = value.lastIndexOf(QLatin1String("01"), -1, Qt::CaseSensitive); at >= 0)
    holders.prefix = value.left(at);
  if (value.contains(QLatin1String(".jpg"), Qt::CaseSensitive)) holders.extension = QStringLiteral(".jpg");
  if (value.contains(QLatin1String(".bmp"), Qt::CaseSensitive)) holders.extension = QStringLiteral(".bmp");
}

QString FramePath(const FrameSetHolders& holders, int frame) {
  return AppFile(AppPathOrDefault() + "\\Images\\" + holders.prefix +
                 QStringLiteral("%1").arg(frame, 2, 10, QLatin1Char('0')) + holders.extension);
}

void BuildMouthSet(MainInterface& main, FrameSetHolders& holders) {
  const std::optional<QString> value = SceneValue(SceneText, QStringLiteral("VM="));
  if (!value) return;
  FrameNames(*value, holders);
  const std::optional<QString> x = SceneValue(SceneText, QStringLiteral("VMx="));
  const std::optional<QString> y = SceneValue(SceneText, QStringLiteral("VMy="));

  // A set without its first frame is left out rather than built from
  // whatever picture the imaging control held last.
  vexa::qt::ImagingControl& xpress = main.Xpress1;
  if (!xpress.LoadFile(FramePath(holders, 1))) return;
  main.ImageList8.Clear();
  main.ImageList2.Clear();
  const int fw = xpress.Width(), fh = xpress.Height();
  PictureBox* box = main.VexaMouth;
  box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  box->setPixmap(QPixmap::fromImage(xpress.Picture()));
  Tolerant([&] { SizeBox(main, box, fw, fh); });
  PlaceBox(main, box, x, y);
  Tolerant([&] { ScaleFrame(main, fw, fh); });
  box->setPixmap(QPixmap::fromImage(xpress.Picture()));
  const QString key = QStringLiteral("VMT");
  Tolerant([&] { main.ImageList2.Add(1, xpress.Picture(), key); });
  for (int n = 2; n <= 7; ++n) {
    // A missing frame repeats the one before it, already scaled.
    xpress.LoadFile(FramePath(holders, n));
    Tolerant([&] { ScaleFrame(main, fw, fh); });
    Tolerant([&] { main.ImageList2.Add(n, xpress.Picture()); });
  }
  for (int k = 1; k <= 22; ++k)
    Tolerant([&] {
      main.ImageList8.Add(k, main.ImageList2.Overlay(key, kVisemeFrames[k - 1]), k == 1 ? key : QString());
    });
  box->show();
}
