// Markov text from large sources: a book-like text of words, and degenerate
// ones of sentence ends only, built into a chain and drawn into the box as
// the Read Text window does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "personality/MarkovMod.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"

namespace {

QApplication& App() {
  // No window is shown: no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "bench_markov_text";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

QString Source(int kind, qsizetype bytes) {
  switch (kind) {
    case 0: return QString(bytes, QLatin1Char('.'));
    case 1: return QStringLiteral(". ").repeated(bytes / 2);
    default: {
      QString text;
      for (int i = 0; text.size() < bytes; ++i) text += QStringLiteral("Bird%1 is here, singing. ").arg(i % 400);
      return text;
    }
  }
}

void BM_MarkovChain(benchmark::State& state) {
  App();
  vexa::qt::DialogRecorder boxes;
  const QString source = Source(static_cast<int>(state.range(0)), state.range(1));
  for (auto _ : state) BuildMarkovChains(source, 1);
  state.counters["prefixes"] = static_cast<double>(MarkovPrefixes.size());
}

void BM_MarkovText(benchmark::State& state) {
  App();
  vexa::qt::DialogRecorder boxes;
  BuildMarkovChains(Source(static_cast<int>(state.range(0)), state.range(1)), 1);
  qsizetype written = 0;
  for (auto _ : state) {
    vexa::qt::SetRndSeed(0x50000);
    QPlainTextEdit box;
    GenerateMarkovText(&box, false);
    written = box.toPlainText().size();
  }
  state.counters["written"] = static_cast<double>(written);
}
// Kinds: 0 full stops alone, 1 full stops with blanks, 2 words.
BENCHMARK(BM_MarkovChain)->ArgsProduct({{0, 1, 2}, {250000, 1000000}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkovText)->ArgsProduct({{0, 1, 2}, {250000, 1000000}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
