// Frame time of the full-screen desktop view on this machine's OpenGL (run
// it under Xvfb for the software renderer): a screen-sized picture and a
// still one over it under a small sprite that animates from frame to frame,
// as the desktop view draws its scene under the beacon, at 1280 x 1024.
// Reported per case: one frame presented and read back, with the leading
// pictures kept and copied in ("layer" 1) and drawn whole every frame
// ("layer" 0).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

#include "qt/kit3d.h"

namespace k = vexa::qt::kit3d;

namespace {

struct Desktop {
  QTemporaryDir dir;
  QWidget host;
  k::Engine engine;
  k::Screen2D screen;
  k::Viewport* viewport = nullptr;
  int backdrop = 0, panel = 0, sprites[2] = {};
  int step = 0;

  Desktop() {
    QImage back(1120, 800, QImage::Format_RGB32), still(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < back.height(); ++y)
      for (int x = 0; x < back.width(); ++x) back.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    still.fill(QColor(40, 30, 90));
    back.save(dir.filePath(QStringLiteral("back.png")));
    still.save(dir.filePath(QStringLiteral("panel.png")));
    for (int i = 0; i < 2; ++i) {
      QImage s(320, 108, QImage::Format_RGB32);
      s.fill(QColor(250, 240 - 60 * i, 200));
      s.save(dir.filePath(QStringLiteral("sprite%1.png").arg(i)));
    }
    k::SetSearchFolder(dir.path());
    host.resize(1280, 1024);
    host.show();
    viewport = engine.CreateViewport(&host, QStringLiteral("bench"));
    k::Textures& textures = k::Textures::Shared();
    backdrop = textures.Load(dir.filePath(QStringLiteral("back.png")));
    panel = textures.Load(dir.filePath(QStringLiteral("panel.png")));
    for (int i = 0; i < 2; ++i) sprites[i] = textures.Load(dir.filePath(QStringLiteral("sprite%1.png").arg(i)));
  }

  QImage Frame() {
    engine.Select(viewport);
    engine.Clear();
    screen.DrawTexture(backdrop, 1, 1, 1280, 914);
    screen.DrawTexture(panel, 900, 600, 1220, 800);
    screen.DrawTexture(sprites[++step % 2], 80, 40, 480, 175);
    engine.Present();
    return viewport->Grab();
  }
};

Desktop* desktop = nullptr;

void BM_DesktopFrame(benchmark::State& state) {
  k::SetBackgroundLayer(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(desktop->Frame());
  k::SetBackgroundLayer(true);
}
BENCHMARK(BM_DesktopFrame)->Arg(1)->Arg(0)->ArgName("layer")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!k::OpenGLAvailable()) {
    std::fprintf(stderr, "no OpenGL 3.3 on this display (run under xvfb-run)\n");
    return 1;
  }
  Desktop d;
  desktop = &d;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  desktop = nullptr;
  return 0;
}
