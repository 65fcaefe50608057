// DT3 parse time for memories of WordNet glosses (Debian's wordnet-base).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/textfile.h"
#include "core/helpers.h"
#include "core/state.h"
#include "core/tokenizers.h"
#include "glosses.h"
#include "language/dt3.h"
#include "language/dt3_tables.h"
#include "language/grammar.h"

namespace {

std::string MemoryOf(std::size_t statements) {
  std::string memory;
  for (const std::string& s : bench::Glosses(statements)) memory += s + "\r\n\r\n";
  return memory + "\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n";
}

// A 32-bit FNV-1a digest (exact in a counter's double), so that runs of two
// builds can be told to have produced the same text.
double Digest(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<double>(hash);
}

void BM_Dt3Parse(benchmark::State& state) {
  const std::size_t statements = static_cast<std::size_t>(state.range(0));
  const std::string memory = MemoryOf(statements);
  const std::string trivials = vexa::ReadWholeFileOr(VEXA_SOURCE_DIR "/data/Data/TrivialWords.dat");
  if (memory.size() < statements * 10 || trivials.empty()) {
    state.SkipWithError("needs /usr/share/wordnet (wordnet-base) and data/Data/TrivialWords.dat");
    return;
  }
  for (auto _ : state) {
    zuq::ResetEngineState();
    zuq::StartDT3Parse(memory, trivials, 1);
  }
  state.counters["pair_line_bytes"] = static_cast<double>(zuq::g_dt3PairLines.size());
  state.counters["result_bytes"] = static_cast<double>(zuq::g_dt3ParseResult.size());
  state.counters["pair_line_digest"] = Digest(zuq::g_dt3PairLines);
  state.counters["result_digest"] = Digest(zuq::g_dt3ParseResult);
}
// The parse splits its sentences in one pass: over every sentence of the
// largest memory it must give the words the steps it replaced give.
void BM_Dt3SplitAgreesWithTheSteps(benchmark::State& state) {
  const std::string memory = MemoryOf(static_cast<std::size_t>(state.range(0)));
  zuq::ResetEngineState();
  zuq::StartDT3Parse(memory, "", 30000);  // prepares the sentences; no pair counts in more
  std::string scratch;
  std::vector<std::string_view> split;
  zuq::TextList tokens(1001);
  std::size_t sentences = 0, words = 0;
  for (auto _ : state) {
    zuq::g_dt3Cursor2 = static_cast<int>(zuq::g_dt3ParseText.size());
    for (zuq::Text sentence = zuq::GetPreviousDT3Sentence2(); !sentence.empty();
         sentence = zuq::GetPreviousDT3Sentence2()) {
      zuq::dt3::SplitSentenceWords(sentence, tokens.size(), scratch, split);
      zuq::Text text = sentence;
      zuq::JoinWords2(text);
      std::erase(text, '.');
      zuq::TokenizeSentence3(zuq::LowerCopy(text), tokens);
      for (std::size_t k = 0; k <= split.size(); ++k) {
        if (k == split.size() ? !tokens[k].empty() : tokens[k] != split[k]) {
          state.SkipWithError(("the split differs in: " + sentence).c_str());
          return;
        }
      }
      ++sentences;
      words += split.size();
    }
  }
  state.counters["sentences"] = static_cast<double>(sentences);
  state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_Dt3SplitAgreesWithTheSteps)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Dt3Parse)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
// A memory as large as a book: each size once, to see how the parse grows.
BENCHMARK(BM_Dt3Parse)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(10000)
    ->Arg(16000)
    ->Arg(30000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
