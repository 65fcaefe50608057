// Frame time of the companion scene's ground on this machine's OpenGL (run
// it under Xvfb for the software renderer): the landscape of 8 x 8 chunks
// with its colour map, and grass tufts of the alpha-tested blade model,
// drawn as one instanced call and, for comparison, one draw per copy as
// the copies were drawn before. Reported per case: the time of one frame
// presented and read back.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <memory>

#include "qt/kit3d.h"
#include "qt/kit3d_landscape.h"

namespace k = vexa::qt::kit3d;

namespace {

struct Ground {
  QTemporaryDir dir;
  QWidget host;
  k::Engine engine;
  k::Viewport* viewport = nullptr;
  k::Landscape land{QStringLiteral("land1")};
  k::Mesh blade{QStringLiteral("GrassMesh1")};
  std::unique_ptr<k::MeshCopies> copies;

  Ground() {
    QImage heights(256, 256, QImage::Format_RGB32), colours(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const int h = int(20 + 18 * std::sin(x * 0.05) * std::cos(y * 0.04));
        heights.setPixel(x, y, qRgb(h, h, h));
        colours.setPixel(x, y, qRgb(80 + (x ^ y) % 30, 140, 60));
      }
    heights.save(dir.filePath(QStringLiteral("h.bmp")));
    colours.save(dir.filePath(QStringLiteral("c.bmp")));
    QImage blades(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) blades.setPixel(x, y, x % 8 < 3 ? qRgba(60, 180, 40, 255) : qRgba(0, 0, 0, 0));
    blades.save(dir.filePath(QStringLiteral("b.png")));
    QFile f(dir.filePath(QStringLiteral("grass1.x")));
    f.open(QIODevice::WriteOnly);
    f.write(
        "o group0\nv -10 0 0\nv 10 0 0\nv 10 24 0\nv -10 24 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\n"
        "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n");
    f.close();
    k::SetSearchFolder(dir.path());
    host.resize(640, 480);
    host.show();
    viewport = engine.CreateViewport(&host, QStringLiteral("bench"));
    k::Camera& cam = viewport->GetCamera();
    cam.SetFrustum(45, 20000, 5);
    cam.SetPosition(0, 200, -900);
    cam.SetLookAt(0, 40, 0);
    k::BuildChunkedLandscape(land, dir.filePath(QStringLiteral("h.bmp")), 8, {1, 1, 1}, {-1024, 0, -1024});
    land.SetTexture(k::Textures::Shared().Load(dir.filePath(QStringLiteral("c.bmp"))));
    blade.Load(dir.filePath(QStringLiteral("grass1.x")));
    blade.SetTexture(k::Textures::Shared().Load(dir.filePath(QStringLiteral("b.png"))));
    blade.SetAlphaMode(true, 128, true, true);
  }

  // Tufts of three copies spread over the front half of the ground.
  void Grass(int tufts) {
    copies = std::make_unique<k::MeshCopies>(&blade);
    for (int t = 0; t < tufts; ++t) {
      const float x = float((t * 7919) % 2000 - 1000), z = float((t * 104729) % 1000 - 800);
      for (int r = 0; r < 3; ++r) {
        const int c = copies->Add({x, land.HeightAt(x, z), z});
        copies->SetRotation(c, {0, float(120 * r), 0});
      }
    }
  }

  QImage Frame(bool instanced) {
    engine.Select(viewport);
    engine.Clear();
    land.Draw();
    if (copies && instanced) copies->Draw();
    if (copies && !instanced) {
      // One model item per copy, as each copy was queued before.
      const std::vector<float>& m = *copies->Placements();
      for (size_t i = 0; i < m.size(); i += 16) {
        k::DrawItem item;
        item.kind = k::DrawItem::Model;
        item.mesh = &blade;
        item.placed = true;
        item.position = {m[i + 12], m[i + 13], m[i + 14]};
        viewport->Queue(std::move(item));
      }
    }
    engine.Present();
    return viewport->Grab();
  }
};

Ground* ground = nullptr;

void BM_Ground(benchmark::State& state) {
  const int tufts = int(state.range(0));
  const bool instanced = state.range(1) != 0;
  ground->Grass(tufts);
  for (auto _ : state) benchmark::DoNotOptimize(ground->Frame(instanced));
  state.counters["copies"] = double(tufts * 3);
}
BENCHMARK(BM_Ground)
    ->ArgsProduct({{0, 1666, 5000}, {1}})
    ->Args({1666, 0})
    ->ArgNames({"tufts", "instanced"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!k::OpenGLAvailable()) {
    std::fprintf(stderr, "no OpenGL 3.3 on this display (run under xvfb-run)\n");
    return 1;
  }
  Ground g;
  ground = &g;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ground = nullptr;
  return 0;
}
