// Time of one companion-scene frame on the machine's OpenGL (Mesa's
// software renderer under Xvfb here): the shipped figures of both the
// companion and the user with every piece of clothing and hair on, the sky
// backdrop and the default ground, with the scene's own materials, drawn
// by the 3D kit into a 640 x 480 viewport (or one of the companion
// window's own size, which its scene fills) in the order the scene queues
// them, the clips running and the companion's mouth moving in every frame
// (as while she speaks), with her reply and the line the user typed drawn
// over the scene in its fonts. Each iteration queues and presents the frame, as
// the program does, and reads the drawn picture back, so the drawing is
// finished inside the time (a frame that presenting did not paint is
// painted by the read-back: every frame is drawn once).
//
// The camera stands still (the usual case: the sky and the ground are
// then copied in from the viewport's kept background, and only the figures
// are drawn), or it moves a little in every frame (the background drawn
// every time); either with the kept background turned off (every frame
// drawn whole) or with the skin that the clothes cover drawn all the same,
// to compare.
//
// Every frame is timed on its own (wall time, steady clock), besides
// google-benchmark's mean, which one frame the machine held back inflates:
// reported are the median, 90th and 99th percentile frame, the mean, and
// the processor time of the drawing thread per frame (its own work and the
// driver's on it, not the rasteriser's threads), median and mean.
//
// The figures are read from the shipped tree of a build: VEXA_SHIPPED (or
// this build's own "shipped" folder). Run under xvfb-run, on one core
// (taskset -c 2) and on all.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "qt/forms.h"
#include "qt/kit3d.h"

namespace k = vexa::qt::kit3d;

namespace {

struct Frame {
  QWidget host;
  k::Engine engine;
  k::Scene scene;
  k::Viewport* viewport = nullptr;
  std::vector<k::Mesh*> drawn;
  k::Actor* girl = nullptr;
  k::Actor* body = nullptr;
  int replyFont = 0, typedFont = 0;
};

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The value below which the given share of the sorted times lies.
double Percentile(const std::vector<double>& sorted, double share) {
  return sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
}

QString Shipped() {
  const char* env = std::getenv("VEXA_SHIPPED");
  return QString::fromLocal8Bit(env && *env ? env : VEXA_BENCH_SHIPPED);
}

bool Build(Frame& f) {
  if (!k::OpenGLAvailable()) return false;
  const QString data = Shipped() + "/3DMedia/Data/", textures = Shipped() + "/3DMedia/Textures/";
  f.host.resize(640, 480);
  f.host.show();
  f.viewport = f.engine.CreateViewport(&f.host, QStringLiteral("Vexa3DB"));
  f.viewport->GetCamera().SetFrustum(12, 30000, 5);
  k::SetSearchFolder(textures);
  const int light = k::Lights::Shared().CreatePointLight({0, 300, -300}, 1, 1, 1, 1000, QStringLiteral("light"));
  k::Lights::Shared().Enable(light, true);

  k::Mesh* sky = f.scene.CreateMesh(QStringLiteral("Backdrop"));
  if (!sky->Load(data + "Figures/Backdrop.glb")) return false;
  sky->SetTexture(k::Textures::Shared().Load(QStringLiteral("Backdrop/Sky1.jpg")));
  sky->SetAlphaMode(false, 0, false, false);
  // The materials of the companion scene: the sky shows its own colours,
  // the ground has light of its own besides the lamp's.
  k::Materials& materials = k::Materials::Shared();
  const int skyMaterial = materials.Create(QStringLiteral("sky"));
  materials.SetAmbient(skyMaterial, 1, 1, 1, 1);
  materials.SetDiffuse(skyMaterial, 0, 0, 0, 1);
  sky->SetMaterial(skyMaterial);
  f.drawn.push_back(sky);
  k::Landscape* ground = f.scene.CreateLandscape(QStringLiteral("Landscape"));
  if (!ground->Generate(data + "DefaultHeight.png", 48, 6000, 6000, 250)) return false;
  ground->SetPosition(-3000, 0, -3000);
  ground->SetTextureScale(40, 40);
  ground->SetTexture(k::Textures::Shared().Load(QStringLiteral("DefaultGround.jpg")));
  const int grass = materials.Create(QStringLiteral("ground"));
  materials.SetAmbient(grass, 0.7f, 0.7f, 0.7f, 1);
  ground->SetMaterial(grass);
  f.drawn.push_back(ground);

  const int skin = k::Textures::Shared().Load(QStringLiteral("Girls/VexaBody.jpg"));
  // The pieces' materials as the companion scene gives them: skin, hair,
  // underwear and gold shine (a lamp highlight costs more per pixel than
  // plain cloth), and the underwear, the skirt and the user's shorts are
  // see-through pieces blended over what lies behind.
  auto cloth = [&](const char* name, float shine) {
    const int m = materials.Create(QLatin1String(name));
    materials.SetAmbient(m, 0.35f, 0.35f, 0.35f, 1);
    materials.SetDiffuse(m, 0.8f, 0.8f, 0.8f, 1);
    materials.SetSpecular(m, shine, shine, shine, 1);
    materials.SetPower(m, shine > 0 ? 24 : 0);
    return m;
  };
  const int skinMaterial = cloth("skin", 0.08f), hair = cloth("figurehair", 0.15f), plain = cloth("cloth", 0),
            gold = cloth("gold", 0.6f), underwear = cloth("underwear", 0.1f), skirt = cloth("skirt", 0),
            shorts = cloth("boyshorts", 0);
  materials.SetOpacity(shorts, 0);
  const auto dress = [&](k::Actor* a, const QString& name) {
    const bool seeThrough = name.endsWith(QLatin1String("Bra")) || name.endsWith(QLatin1String("Panties")) ||
                            name == QLatin1String("GirlSkirt") || name == QLatin1String("BoyMain");
    if (seeThrough) a->SetAlphaMode(true, 0, true, true);
    if (name == QLatin1String("BoyMain"))
      a->SetMaterial(shorts);
    else if (name.endsWith(QLatin1String("Main")) || name.endsWith(QLatin1String("Body")))
      a->SetMaterial(skinMaterial);
    else if (name.endsWith(QLatin1String("Hair")))
      a->SetMaterial(hair);
    else if (name.endsWith(QLatin1String("Ring")) || name.endsWith(QLatin1String("Necklace")))
      a->SetMaterial(gold);
    else if (seeThrough)
      a->SetMaterial(name == QLatin1String("GirlSkirt") ? skirt : underwear);
    else
      a->SetMaterial(plain);
  };
  // Each figure stands on the ground, as the scene places them.
  auto figure = [&](const char* main, std::vector<const char*> pieces, float x, float z, float lift, float yaw) {
    k::Actor* m = f.scene.CreateActor(QLatin1String(main));
    if (!m->Load(data + "Figures/" + main + ".glb")) return static_cast<k::Actor*>(nullptr);
    m->SetPosition(x, ground->HeightAt(x, z) + lift, z);
    m->SetRotation(0, yaw, 0);
    m->SetClip(QStringLiteral("TalkAnim1-1"));
    m->Play(0.004f);
    m->SetTexture(skin);
    dress(m, QLatin1String(main));
    f.drawn.push_back(m);
    for (const char* p : pieces) {
      k::Actor* a = f.scene.CreateActor(QLatin1String(p));
      if (!a->Load(data + "Figures/" + p + ".glb")) return static_cast<k::Actor*>(nullptr);
      a->FollowSkeleton(m);
      a->SetTexture(skin);
      dress(a, QLatin1String(p));
      f.drawn.push_back(a);
    }
    return m;
  };
  f.girl = figure("GirlMain",
                  {"GirlBody", "GirlPanties", "GirlNecklace", "GirlJeans", "GirlSneaker1", "GirlSneaker2",
                   "GirlSweater", "GirlSkirt", "GirlRing", "GirlHorns", "GirlDress", "GirlBra", "GirlLongHair"},
                  0, 0, 0, 0);
  k::Actor* boy = figure("BoyMain",
                         {"BoyBody", "BoyEyes", "BoyJeans", "BoyJacket", "BoyTShirt", "BoySneaker1", "BoySneaker2",
                          "BoyShoe1", "BoyShoe2", "BoyShortHair"},
                         95, -40, 7, -35);
  if (!f.girl || !boy) return false;
  f.body = static_cast<k::Actor*>(f.scene.Find(QStringLiteral("GirlBody")));
  // The scene's fonts of her reply and of the line the user typed.
  f.replyFont = k::Text2D::Shared().CreateFont(QStringLiteral("outmessage"), QStringLiteral("Liberation Sans"), 16,
                                               true, false, false);
  f.typedFont = k::Text2D::Shared().CreateFont(QStringLiteral("inmessage"), QStringLiteral("Liberation Sans"), 14,
                                               false, false, true);
  // Queued in the scene's own order: the main actors, the bodies and the
  // user's eyes, then her underwear, her clothing, his, and the hair.
  std::vector<k::Mesh*> queued = {sky, ground};
  for (const char* name :
       {"GirlMain",  "BoyMain",      "GirlBody",     "BoyBody",     "BoyEyes",   "GirlPanties", "GirlNecklace",
        "GirlJeans", "GirlSneaker1", "GirlSneaker2", "GirlSweater", "GirlSkirt", "GirlRing",    "GirlHorns",
        "GirlDress", "GirlBra",      "BoyJeans",     "BoyJacket",   "BoyTShirt", "BoySneaker1", "BoySneaker2",
        "BoyShoe1",  "BoyShoe2",     "GirlLongHair", "BoyShortHair"})
    queued.push_back(f.scene.Find(QLatin1String(name)));
  if (queued.size() != f.drawn.size() || std::count(queued.begin(), queued.end(), nullptr)) return false;
  f.drawn = std::move(queued);
  return true;
}

// The camera's place in a frame: where the companion window's view opens
// (aimed at her feet, from a little above and far enough in front for both
// figures to show whole), still, or swinging a little from side to side, a
// new place every frame.
void PlaceCamera(Frame& f, bool moving, int step) {
  const float swing = moving ? 30 * std::sin(float(step) * 0.02f) : 0;
  const k::Vec3 at = f.girl->Position();
  f.viewport->GetCamera().SetPosition(at.x + swing, at.y + 120, at.z - 2300);
  f.viewport->GetCamera().SetLookAt(at.x, at.y, at.z);
}

// Arguments: the kept background on (1) or off (0), the camera moving (1)
// or still (0), the skin that the clothes worn cover left out (1) or drawn
// all the same (0), and the viewport 640 x 480 (0) or of the companion
// window's size (1).
void BM_CompanionFrame(benchmark::State& state) {
  static Frame* frame = nullptr;
  if (!frame) {
    frame = new Frame;  // kept for the process, as the program keeps its scene
    if (!Build(*frame)) {
      state.SkipWithError("no OpenGL 3.3 or no shipped figures (set VEXA_SHIPPED)");
      return;
    }
  }
  Frame& f = *frame;
  const QSize size =
      state.range(3) ? QSize(vexa::qt::TwipsToPixelsX(14160), vexa::qt::TwipsToPixelsY(10965)) : QSize(640, 480);
  f.host.resize(size);
  QCoreApplication::processEvents();  // the window shown and exposed, at its size
  const bool layer = state.range(0) != 0, moving = state.range(1) != 0, skip = state.range(2) != 0;
  k::SetBackgroundLayer(layer);
  k::SetCoveredSkinSkip(skip);
  const int copiedBefore = f.viewport->FramesFromLayer();
  int step = 0;
  std::vector<double> wall, cpu;
  const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    PlaceCamera(f, moving, step);
    f.body->SetMorphWeight(QStringLiteral("CharAAhh"), float(step++ % 5) / 4);
    f.engine.Select(f.viewport);
    f.engine.Clear();
    for (k::Mesh* m : f.drawn) m->Draw();
    k::Text2D& text = k::Text2D::Shared();
    text.Draw(QStringLiteral("I am fine, thank you. What would you like to talk about today?"), 10, 25,
              k::PackColour(1, 1, 1, 1), f.replyFont);
    text.Draw(QStringLiteral("How are you?"), 10, 45, k::PackColour(1, 1, 1, 0.6f), f.typedFont);
    f.engine.Present();
    benchmark::DoNotOptimize(f.viewport->Grab());
    cpu.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetLabel(std::string("both figures, all clothing, backdrop, ground; ") + std::to_string(size.width()) + " x " +
                 std::to_string(size.height()) + (state.range(3) ? " (the window's own)" : "") + "; " +
                 (moving ? "camera moving" : "camera still") + (layer ? "" : "; drawn whole") +
                 (skip ? "" : "; covered skin drawn"));
  k::SetBackgroundLayer(true);
  k::SetCoveredSkinSkip(true);
  if (wall.empty()) return;
  state.counters["from_layer"] = double(f.viewport->FramesFromLayer() - copiedBefore) / double(wall.size());
  state.counters["left_out"] = f.viewport->CoveredLeftOut();  // covered triangles, in the last frame
  const double mean = std::accumulate(wall.begin(), wall.end(), 0.0) / double(wall.size());
  const double cpuMean = std::accumulate(cpu.begin(), cpu.end(), 0.0) / double(cpu.size());
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["median_ms"] = Percentile(wall, 0.5) * 1e3;
  state.counters["p90_ms"] = Percentile(wall, 0.9) * 1e3;
  state.counters["p99_ms"] = Percentile(wall, 0.99) * 1e3;
  state.counters["mean_ms"] = mean * 1e3;
  state.counters["main_cpu_ms"] = Percentile(cpu, 0.5) * 1e3;
  state.counters["main_cpu_mean_ms"] = cpuMean * 1e3;
  state.counters["all_cpu_mean_ms"] = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / double(wall.size()) * 1e3;
}
BENCHMARK(BM_CompanionFrame)
    ->ArgNames({"layer", "moving", "skip", "window"})
    ->Args({1, 0, 1, 0})
    ->Args({1, 1, 1, 0})
    ->Args({0, 0, 1, 0})
    ->Args({0, 1, 1, 0})
    ->Args({1, 0, 0, 0})
    ->Args({1, 1, 0, 0})
    ->Args({1, 0, 1, 1})
    ->Args({1, 1, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// The floor under a frame in which the camera moved: the window filled
// once with a picture (the sky's, stretched over it) and nothing else,
// presented and read back as above. Its texture coordinates shift a little
// in every frame, so that no frame equals the one before and each is drawn
// whole, as a moved camera's sky and ground are.
void BM_WindowFilledOnce(benchmark::State& state) {
  static Frame* frame = nullptr;
  static int sky = 0;
  if (!frame) {
    frame = new Frame;
    if (!k::OpenGLAvailable()) {
      state.SkipWithError("no OpenGL 3.3");
      return;
    }
    frame->host.show();
    frame->viewport = frame->engine.CreateViewport(&frame->host, QStringLiteral("Floor"));
    k::SetSearchFolder(Shipped() + "/3DMedia/Textures/");
    sky = k::Textures::Shared().Load(QStringLiteral("Backdrop/Sky1.jpg"));
  }
  if (!sky) {
    state.SkipWithError("no shipped sky picture (set VEXA_SHIPPED)");
    return;
  }
  Frame& f = *frame;
  const QSize size =
      state.range(0) ? QSize(vexa::qt::TwipsToPixelsX(14160), vexa::qt::TwipsToPixelsY(10965)) : QSize(640, 480);
  f.host.resize(size);
  QCoreApplication::processEvents();
  k::Screen2D screen;
  const int copiedBefore = f.viewport->FramesFromLayer(), presentedBefore = f.viewport->FramesPresented();
  int step = 0;
  std::vector<double> wall;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const float shift = float(step++ % 100000) * 1e-6f;  // never the same twice in a run
    f.engine.Select(f.viewport);
    f.engine.Clear();
    screen.DrawTexture(sky, 0, 0, float(size.width()), float(size.height()), 0xFFFFFFFF, shift, 0, 0.5f + shift, 1);
    f.engine.Present();
    benchmark::DoNotOptimize(f.viewport->Grab());
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetLabel(std::string("one picture over the window, nothing else; ") + std::to_string(size.width()) + " x " +
                 std::to_string(size.height()));
  if (wall.empty()) return;
  state.counters["from_layer"] = double(f.viewport->FramesFromLayer() - copiedBefore) / double(wall.size());
  state.counters["presented"] = double(f.viewport->FramesPresented() - presentedBefore) / double(wall.size());
  std::sort(wall.begin(), wall.end());
  state.counters["median_ms"] = Percentile(wall, 0.5) * 1e3;
  state.counters["p90_ms"] = Percentile(wall, 0.9) * 1e3;
}
BENCHMARK(BM_WindowFilledOnce)->ArgNames({"window"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
