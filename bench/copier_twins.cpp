// Copier's migration of a folder of N files whose names differ from the
// files already in the target folder only in case (each copy must find its
// twin), on a memory-backed folder so that the disk's flushes do not hide the
// copier's own time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/registry/registry.h"
#include "base/textfile.h"
#include "copier.h"
#include "qt/dialogs.h"

namespace {

QApplication& App() {
  // No window is shown: no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "bench_copier_twins";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

void BM_CopierTwins(benchmark::State& state) {
  App();
  const int files = static_cast<int>(state.range(0));
  const QString base = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/copier-bench-XXXXXX") : QString();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir tmp(base);
    qputenv("VEXA_REGISTRY_DIR", tmp.filePath("registry").toLocal8Bit());
    const std::string key = "Software\\Marrowind Studios\\";
    vexa::registry::WriteString(vexa::registry::Root::LocalMachine, key + "Vexa4Pro", "Directory",
                                tmp.filePath("old").toStdString());
    vexa::registry::WriteString(vexa::registry::Root::LocalMachine, key + "Vexa5Pro", "Directory",
                                tmp.filePath("new").toStdString());
    QDir().mkpath(tmp.filePath("old/Personalities"));
    QDir().mkpath(tmp.filePath("new/Personalities"));
    for (int i = 0; i < files; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Friend%05d.MEM", i);
      vexa::AtomicSave(tmp.filePath("old/Personalities/").toStdString() + name, "new");
      std::snprintf(name, sizeof name, "friend%05d.mem", i);
      vexa::AtomicSave(tmp.filePath("new/Personalities/").toStdString() + name, "old");
    }
    vexa::qt::DialogRecorder boxes;
    boxes.boxAnswers.push_back(vexa::kIdYes);
    state.ResumeTiming();
    vexa::copier::Main window;
    window.Load();
  }
  state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_CopierTwins)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopierTwins)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
