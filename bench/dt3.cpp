// DT3 parse time for memories of WordNet glosses (Debian's wordnet-base).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/textfile.h"
#include "core/state.h"
#include "language/dt3.h"

namespace {

// The glosses of the noun synsets, in file order, as memory statements.
std::vector<std::string> Glosses(std::size_t count) {
  std::vector<std::string> out;
  std::ifstream in("/usr/share/wordnet/data.noun");
  std::string line;
  while (out.size() < count && std::getline(in, line)) {
    if (line.empty() || line[0] == ' ') continue;  // the licence header
    const std::size_t bar = line.find(" | ");
    if (bar == std::string::npos) continue;
    std::string gloss = line.substr(bar + 3);
    while (!gloss.empty() && gloss.back() == ' ') gloss.pop_back();
    out.push_back(gloss + ".");
  }
  return out;
}

std::string MemoryOf(std::size_t statements) {
  std::string memory;
  for (const std::string& s : Glosses(statements)) memory += s + "\r\n\r\n";
  return memory + "\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n";
}

void BM_Dt3Parse(benchmark::State& state) {
  const std::size_t statements = static_cast<std::size_t>(state.range(0));
  const std::string memory = MemoryOf(statements);
  const std::string trivials = vexa::ReadWholeFileOr(VEXA_SOURCE_DIR "/data/Data/TrivialWords.dat");
  if (memory.size() < statements * 10 || trivials.empty()) {
    state.SkipWithError("needs /usr/share/wordnet (wordnet-base) and data/Data/TrivialWords.dat");
    return;
  }
  std::size_t pairs = 0;
  for (auto _ : state) {
    zuq::ResetEngineState();
    zuq::StartDT3Parse(memory, trivials, 1);
    pairs = zuq::g_dt3PairLines.size();
  }
  state.counters["pair_line_bytes"] = static_cast<double>(pairs);
}
BENCHMARK(BM_Dt3Parse)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
