// Time of one animation frame composed for the 2D scene: an image list's
// upper picture laid over its first through the mask colour, as the scene's
// animations do on every frame, also while the companion only idles. The
// pictures are as large as the shipped scenes' main animation (1120 x 800)
// and as their misc animation (320 x 108); a quarter of the upper picture's
// pixels are drawn, the rest is the mask colour, as in a sparkle frame.
#include <benchmark/benchmark.h>

#include <QImage>

#include "qt/imaging.h"

namespace {

vexa::qt::ImageList Frames(int width, int height) {
  vexa::qt::ImageList list;
  QImage base(width, height, QImage::Format_RGB32), upper(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      base.setPixel(x, y, qRgb(x % 256, y % 256, 90));
      upper.setPixel(x, y, (x * 7 + y * 13) % 4 == 0 ? qRgb(250, 240, 200) : qRgb(192, 192, 192));
    }
  list.Add(1, base, QStringLiteral("MSC"));
  list.Add(2, upper);
  return list;
}

void BM_Overlay(benchmark::State& state) {
  const vexa::qt::ImageList list = Frames(int(state.range(0)), int(state.range(1)));
  const QString key = QStringLiteral("MSC");
  for (auto _ : state) {
    QImage out = list.Overlay(key, 2);
    benchmark::DoNotOptimize(out.constBits());
  }
}
BENCHMARK(BM_Overlay)->Args({1120, 800})->Args({320, 108})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
