// Time to build the three NLG weight tables (as the host builds them, one
// after another) for memories of WordNet glosses, and how it grows.
#include <benchmark/benchmark.h>

#include <string>

#include "core/state.h"
#include "glosses.h"
#include "language/nlg.h"

namespace {

void BM_NlgWeights(benchmark::State& state) {
  const std::size_t statements = static_cast<std::size_t>(state.range(0));
  std::string memory;
  for (const std::string& s : bench::Glosses(statements)) memory += s + "\r\n\r\n";
  if (memory.size() < statements * 10) {
    state.SkipWithError("needs /usr/share/wordnet (wordnet-base)");
    return;
  }
  std::size_t lines = 0;
  for (auto _ : state) {
    zuq::ResetEngineState();
    zuq::g_memory = memory;
    for (int type = 1; type <= 3; ++type) zuq::ProcessNLGWeightsCore(type);
    lines = zuq::g_nlgOutput1.size() + zuq::g_nlgOutput2.size() + zuq::g_nlgOutput3.size();
  }
  state.counters["table_bytes"] = static_cast<double>(lines);
  state.counters["memory_bytes"] = static_cast<double>(memory.size());
}
// Each size once, to see how the build grows with the memory.
BENCHMARK(BM_NlgWeights)->Arg(2000)->Arg(4000)->Arg(8000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlgWeights)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
