// Engine turn time for memories of WordNet glosses (Debian's wordnet-base).
//
// Memories of 1,000, 10,000 and 100,000 statements are drawn from the gloss
// pieces of all four WordNet data files; their related-words text (each word's
// synonyms and hypernyms), word-weights text (word pairs of the memory with
// their counts) and emotion chip (some of those pairs, encoded) come from the
// same source. 1,000 messages are drawn from glosses held out of every
// memory. Each message runs through the whole turn with every score part on
// and the shipped settings; reported per memory size: median and
// 99th-percentile turn time, statements scored per second, the time it takes
// to load the memory (LoadZUQMemory's loader) with its related words and word
// weights up to the first turn, the time of that first turn (the last
// message, before any other), and the peak resident memory of the process
// while it loads and while the turns run (the corpus is freed before).
// BM_TurnLearning runs the same turns with learning on, as a user's engine
// has it: each message is learnt into the memory text.
//
// The benchmarks run twice: on every processor the process may use, then in
// a copy of this program held to one processor (as `taskset -c 2` would),
// where the engine's worker pool has no workers. Beside each median stands
// the median of the turns' processor time (all threads), which leaves out the
// time other programs held the processor; with TURN_REPEAT=N in the
// environment every message runs N times and the median of each message's
// least processor time is reported too, a figure that holds on a busy machine,
// with the median of each message's least wall time beside it (the turn as
// the user waits for it, in the run that other programs held up least).
// With TURN_SLOWEST=N beside TURN_REPEAT, the N messages whose first turns
// took longest are listed with their times, first and least.
// With TURN_FIRST_AFTER_MS=N in the environment the first turn comes N ms
// after the load, as a user's first message comes some time after the
// personality is loaded (what the engine does in the background meanwhile
// is then done or under way).
// With TURN_FIRST_TURNS=N in the environment the times of the first turns
// are printed one by one: the first message, the warm-up messages, and the
// first N messages of the run.
// With TURN_READ_MEMORY in the environment the host reads the memory text
// after each turn (inside the time taken), as a host that shows or saves it
// after every turn would: a learning turn's sentence is then put into the
// text each time, and the repeated runs learn sentences the text holds.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/msrand.h"
#include "base/textfile.h"
#include "core/state.h"
#include "core/turn.h"
#include "core/wordweights_pass.h"
#include "server/loaders.h"

namespace {

constexpr std::size_t kMessages = 1000;
constexpr const char* kWordNet = "/usr/share/wordnet/";

struct Synset {
  std::vector<std::string> lemmas;  // lower case, blanks for underscores
  std::vector<int> hypernyms;
};

struct Corpus {
  std::vector<Synset> synsets;
  std::unordered_map<std::string, std::vector<int>> synsetsOf;  // lemma -> synsets
  std::vector<std::string> messages;
  std::vector<std::string> statements;  // in the order memories take them
};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \"");
  const auto last = s.find_last_not_of(" \"");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// The words of a text: runs of letters, lower case.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text + " ") {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      word += static_cast<char>(c | 0x20);
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  return out;
}

Corpus LoadCorpus() {
  {
    Corpus c;
    std::map<std::pair<char, long>, int> index;
    std::vector<std::vector<std::pair<char, long>>> pointers;
    std::vector<std::string> pieces;
    for (const char* file : {"data.noun", "data.verb", "data.adj", "data.adv"}) {
      std::ifstream in(std::string(kWordNet) + file);
      std::string line;
      while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') continue;  // the licence header
        std::istringstream fields(line.substr(0, line.find(" | ")));
        long offset = 0;
        std::string lexFile, type, countHex;
        fields >> offset >> lexFile >> type >> countHex;
        const char pos = type[0] == 's' ? 'a' : type[0];
        Synset synset;
        for (int n = std::stoi(countHex, nullptr, 16); n > 0; --n) {
          std::string lemma, lexId;
          fields >> lemma >> lexId;
          lemma = Lower(lemma.substr(0, lemma.find('(')));
          std::replace(lemma.begin(), lemma.end(), '_', ' ');
          synset.lemmas.push_back(lemma);
        }
        int pointerCount = 0;
        fields >> pointerCount;
        std::vector<std::pair<char, long>> hyper;
        for (int n = 0; n < pointerCount; ++n) {
          std::string symbol, targetPos, sourceTarget;
          long target = 0;
          fields >> symbol >> target >> targetPos >> sourceTarget;
          if (symbol == "@" || symbol == "&") hyper.emplace_back(targetPos[0] == 's' ? 'a' : targetPos[0], target);
        }
        index[{pos, offset}] = static_cast<int>(c.synsets.size());
        pointers.push_back(std::move(hyper));
        c.synsets.push_back(std::move(synset));

        const std::size_t bar = line.find(" | ");
        if (bar == std::string::npos) continue;
        std::string gloss = line.substr(bar + 3);
        for (std::size_t at = 0; at <= gloss.size();) {
          std::size_t end = gloss.find("; ", at);
          if (end == std::string::npos) end = gloss.size();
          const std::string piece = Trim(gloss.substr(at, end - at));
          if (piece.size() >= 12) pieces.push_back(piece);
          at = end + 2;
        }
      }
    }
    for (std::size_t i = 0; i < c.synsets.size(); ++i) {
      for (const auto& p : pointers[i])
        if (auto it = index.find(p); it != index.end()) c.synsets[i].hypernyms.push_back(it->second);
      for (const std::string& lemma : c.synsets[i].lemmas) c.synsetsOf[lemma].push_back(static_cast<int>(i));
    }
    std::mt19937 rng(5);
    std::shuffle(pieces.begin(), pieces.end(), rng);
    const std::size_t held = std::min(kMessages, pieces.size());
    c.messages.assign(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(held));
    c.statements.assign(pieces.begin() + static_cast<std::ptrdiff_t>(held), pieces.end());
    return c;
  }
}

// "%word{|related|...|" CR LF for every word of the memory that WordNet lists.
std::string RelatedWordsText(const Corpus& c, const std::vector<std::string>& memory) {
  std::set<std::string> vocabulary;
  for (const std::string& s : memory)
    for (const std::string& w : Words(s))
      if (w.size() > 2) vocabulary.insert(w);
  std::string text;
  for (const std::string& word : vocabulary) {
    auto it = c.synsetsOf.find(word);
    if (it == c.synsetsOf.end()) continue;
    std::vector<std::string> related;
    auto add = [&](const std::string& r) {
      if (related.size() < 8 && r != word && r.find(' ') == std::string::npos &&
          std::find(related.begin(), related.end(), r) == related.end())
        related.push_back(r);
    };
    for (int s : it->second) {
      for (const std::string& l : c.synsets[s].lemmas) add(l);
      for (int h : c.synsets[s].hypernyms)
        for (const std::string& l : c.synsets[h].lemmas) add(l);
    }
    if (related.empty()) continue;
    text += "%" + word + "{|";
    for (const std::string& r : related) text += r + "|";
    text += "\r\n";
  }
  return text;
}

// The word pairs of the memory with their counts, one "first-second count"
// line each, ended by CR CR LF as the stored file has them.
std::map<std::string, int> WordPairs(const std::vector<std::string>& memory) {
  std::map<std::string, int> pairs;
  for (const std::string& s : memory) {
    const std::vector<std::string> words = Words(s);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) ++pairs[words[i] + "-" + words[i + 1]];
  }
  return pairs;
}

std::string WeightsText(const std::map<std::string, int>& pairs, int every, int minCount) {
  std::string text = "\r\n";
  int n = 0;
  for (const auto& [pair, count] : pairs)
    if (count >= minCount && n++ % every == 0) text += pair + " " + std::to_string(std::min(count, 40)) + "\r\r\n";
  return text;
}

double PeakResidentMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// The processor time of all the process's threads: on a shared machine a
// turn's own work, without the time others held the processor.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Starts the peak-memory count afresh from what the process holds now.
void ResetPeakResident() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

std::vector<std::string> g_messages;
const char* g_processors = "all cores";
bool g_oneCore = false;
bool g_repliesDiffer = false;

// A reply on one line of the reference file.
std::string EscapedLine(const std::string& reply) {
  std::string line;
  for (char c : reply) {
    if (c == '\\')
      line += "\\\\";
    else if (c == '\r')
      line += "\\r";
    else if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  return line;
}

// Holds the replies to the stored reference run of `name` (or writes it,
// with TURN_RECORD_REPLIES); false when some reply differs or the reference
// cannot be read. The run on all cores records; the one on one core is then
// held to what it recorded.
bool CheckReplies(const std::string& name, const std::vector<std::string>& replies) {
  const std::string path = VEXA_SOURCE_DIR "/bench/turn_replies/" + name + ".txt";
  if (std::getenv("TURN_RECORD_REPLIES") && !g_oneCore) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& reply : replies) out << EscapedLine(reply) << '\n';
    out.close();
    if (!out) {
      std::printf("%-9s %s: the reference replies could not be written to %s\n", g_processors, name.c_str(),
                  path.c_str());
      return false;
    }
    std::printf("%-9s %s: %zu replies written to %s\n", g_processors, name.c_str(), replies.size(), path.c_str());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::printf("%-9s %s: no reference replies at %s\n", g_processors, name.c_str(), path.c_str());
    return false;
  }
  std::vector<std::string> reference;
  for (std::string line; std::getline(in, line);) reference.push_back(line);
  std::size_t differ = 0, first = replies.size();
  for (std::size_t i = 0; i < replies.size(); ++i)
    if (i >= reference.size() || reference[i] != EscapedLine(replies[i])) {
      if (differ++ == 0) first = i;
    }
  if (reference.size() != replies.size() || differ != 0) {
    std::printf("%-9s %s: %zu of %zu replies differ from the reference (%zu stored)", g_processors, name.c_str(),
                differ, replies.size(), reference.size());
    if (first < replies.size())
      std::printf("; message %zu \"%s\" got \"%s\", the reference \"%s\"", first, g_messages[first].c_str(),
                  EscapedLine(replies[first]).c_str(), first < reference.size() ? reference[first].c_str() : "");
    std::printf("\n");
    return false;
  }
  std::printf("%-9s %s: the %zu replies are those of the reference run\n", g_processors, name.c_str(), replies.size());
  return true;
}

// The `count` messages whose first turns took the most processor time, with
// the least a later run of each took: a message slow only the first time
// met what a later turn finds kept (new rows, new texts to look up).
void PrintSlowest(const std::vector<double>& first, const std::vector<double>& least, int count) {
  std::vector<std::size_t> order(first.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return first[a] > first[b]; });
  for (std::size_t r = 0; r < order.size() && r < static_cast<std::size_t>(std::max(0, count)); ++r) {
    const std::size_t i = order[r];
    std::printf("%-9s slow turn %3zu: message %4zu first %7.3f ms, least %7.3f ms  \"%s\"\n", g_processors, r + 1, i,
                first[i] * 1e3, least[i] * 1e3, g_messages[i].c_str());
  }
}

struct LoadFigures {
  double ms = 0;
  double peakMb = 0;
};

// Loads the engine with a memory of `statements` pieces and the texts made
// from it, and keeps the messages; the corpus itself is gone before the load
// starts, so that the memory count covers what a host holds.
bool SetUpEngine(std::size_t statements, LoadFigures& load) {
  zuq::ResetEngineState();
  std::string memory, related, weights, chip;
  {
    Corpus c = LoadCorpus();
    if (c.statements.size() < statements || c.messages.size() < kMessages) return false;
    g_messages = c.messages;
    c.statements.resize(statements);
    related = RelatedWordsText(c, c.statements);
    const auto pairs = WordPairs(c.statements);
    weights = WeightsText(pairs, 1, 2);
    chip = zuq::EncodeChipText(WeightsText(pairs, 5, 3));
    for (const std::string& s : c.statements) memory += s + "\r\n\r\n";
  }
  ResetPeakResident();
  const auto start = std::chrono::steady_clock::now();
  zuq::LoadMemory(memory);
  zuq::LoadDT2(related);
  zuq::g_ww3Words = std::move(weights);
  zuq::g_emotionChip = std::move(chip);
  // The word-weight passes index their texts on first use.
  zuq::WeightTableSet set;
  zuq::BuildWordWeightTables("a", set);
  zuq::BuildEmotionChipTables("a", set);
  load.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  load.peakMb = PeakResidentMb();
  memory.clear();
  memory.shrink_to_fit();
  zuq::g_trivString = vexa::ReadWholeFileOr(VEXA_SOURCE_DIR "/data/Data/TrivialWords.dat");
  zuq::g_trivString2 = vexa::ReadWholeFileOr(VEXA_SOURCE_DIR "/data/Data/TrivialWords2.dat");
  zuq::g_trivString3 = vexa::ReadWholeFileOr(VEXA_SOURCE_DIR "/data/Data/TrivialWords3.dat");

  // The shipped settings.
  zuq::g_hardMatchEnabled = zuq::g_onTopicEnabled = zuq::g_relatedEnabled = true;
  zuq::g_wordWeightsEnabled = zuq::g_emotionChipEnabled = true;
  zuq::g_minimumRelevance = 15;
  zuq::g_sameWordValue = 20;
  zuq::g_relatedWordValue = 10;
  zuq::g_egoValue = 10;
  zuq::g_loveValue = 10;
  zuq::g_libidoValue = 0;
  const char* hard[] = {"love", "music", "friend", "computer", "animal"};
  for (int k = 0; k < zuq::kHardMatchWords; ++k) zuq::g_hardMatchWords[k] = hard[k];
  zuq::g_memoryType = "Long";
  return true;
}

// The turn as BM_Turn measures it; with `learning` the engine learns every
// message it is given (the held-out glosses are statements, so each one is
// learnt), as a user's engine does: the memory text grows by each message,
// while the statements the search scores stay those of the load.
void RunTurns(benchmark::State& state, bool learning) {
  const auto statements = static_cast<std::size_t>(state.range(0));
  const char* label = learning ? "learning" : "";
  LoadFigures load;
  if (!SetUpEngine(statements, load)) {
    state.SkipWithError("needs /usr/share/wordnet (wordnet-base)");
    return;
  }
  zuq::g_learningEnabled = learning;
  // The fallback's random place comes from this thread's generator: each
  // run starts it afresh, so that its replies do not hang on the runs before.
  vexa::MsSrand(1);
  const std::size_t memoryAtLoad = zuq::g_memory.size();
  ResetPeakResident();
  // Warm up: the word-weight passes index their texts on first use, and the
  // first turn after a load finds the statements of each text it meets.
  const char* firstAfter = std::getenv("TURN_FIRST_AFTER_MS");
  const int firstAfterMs = firstAfter ? std::max(0, std::atoi(firstAfter)) : 0;
  if (firstAfterMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(firstAfterMs));
  const auto firstStart = std::chrono::steady_clock::now();
  zuq::DeliverMessageCore(g_messages.back());
  const double firstMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstStart).count();
  std::vector<double> warmUpMs;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    zuq::DeliverMessageCore("a warm up message about animals and music");
    warmUpMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }

  const bool readMemory = std::getenv("TURN_READ_MEMORY") != nullptr;
  std::vector<double> times, cpuTimes, wallTimes;  // wallTimes by message, times sorted below
  std::vector<std::string> replies;
  for (auto _ : state) {
    replies.clear();
    times.clear();
    cpuTimes.clear();
    wallTimes.clear();
    double total = 0;
    for (const std::string& message : g_messages) {
      const double cpuStart = ProcessCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      zuq::DeliverMessageCore(message);
      if (readMemory) benchmark::DoNotOptimize(zuq::g_memory.str().size());
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      cpuTimes.push_back(ProcessCpuSeconds() - cpuStart);
      times.push_back(took.count());
      wallTimes.push_back(took.count());
      total += took.count();
      replies.push_back(zuq::g_finalOutMessage);
    }
    state.SetIterationTime(total);
  }
  const std::string name = std::string(learning ? "learning_" : "turn_") + std::to_string(statements);
  if (!CheckReplies(name, replies)) {
    g_repliesDiffer = true;
    state.SkipWithError("the replies differ from the reference run");
  }
  if (const char* first = std::getenv("TURN_FIRST_TURNS")) {
    std::printf("%-9s %-8s statements %7zu  first turns, ms: %.1f, warm-up", g_processors, label, statements, firstMs);
    for (double ms : warmUpMs) std::printf(" %.2f", ms);
    std::printf(", messages");
    const auto shown = std::min(wallTimes.size(), static_cast<std::size_t>(std::max(0, std::atoi(first))));
    for (std::size_t i = 0; i < shown; ++i) std::printf(" %.2f", wallTimes[i] * 1e3);
    // The turns p99 is made of, by their place in the run.
    std::vector<std::size_t> slowest(wallTimes.size());
    std::iota(slowest.begin(), slowest.end(), std::size_t{0});
    const auto tail = std::min<std::size_t>(slowest.size(), wallTimes.size() / 100 + 1);
    std::partial_sort(slowest.begin(), slowest.begin() + static_cast<std::ptrdiff_t>(tail), slowest.end(),
                      [&](std::size_t a, std::size_t b) { return wallTimes[a] > wallTimes[b]; });
    std::printf("; slowest, message:ms");
    for (std::size_t i = 0; i < tail; ++i) std::printf(" %zu:%.2f", slowest[i], wallTimes[slowest[i]] * 1e3);
    std::printf("\n");
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  // On a shared machine: every message again, TURN_REPEAT times in all, and
  // the median of each message's least processor time.
  if (const char* repeat = std::getenv("TURN_REPEAT")) {
    std::vector<double> least(cpuTimes), leastWall(wallTimes);
    for (int r = 1; r < std::atoi(repeat); ++r)
      for (std::size_t i = 0; i < g_messages.size(); ++i) {
        const double cpuStart = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        zuq::DeliverMessageCore(g_messages[i]);
        if (readMemory) benchmark::DoNotOptimize(zuq::g_memory.str().size());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        least[i] = std::min(least[i], ProcessCpuSeconds() - cpuStart);
        leastWall[i] = std::min(leastWall[i], took.count());
      }
    if (const char* slowest = std::getenv("TURN_SLOWEST")) PrintSlowest(cpuTimes, least, std::atoi(slowest));
    std::sort(least.begin(), least.end());
    std::sort(leastWall.begin(), leastWall.end());
    std::printf(
        "%-9s %-8s statements %7zu  least processor time of %s runs a message, median %8.3f ms; least wall time, "
        "median %8.3f ms\n",
        g_processors, label, statements, repeat, least[least.size() / 2] * 1e3, leastWall[leastWall.size() / 2] * 1e3);
  }
  std::sort(cpuTimes.begin(), cpuTimes.end());
  const double cpuMedian = cpuTimes[cpuTimes.size() / 2];
  double total = 0;
  for (double t : times) total += t;
  const double perSecond = static_cast<double>(statements * times.size()) / total;
  state.counters["median_ms"] = median * 1e3;
  state.counters["p99_ms"] = p99 * 1e3;
  state.counters["cpu_median_ms"] = cpuMedian * 1e3;
  state.counters["statements_per_s"] = perSecond;
  state.counters["peak_rss_mb"] = PeakResidentMb();
  state.counters["load_ms"] = load.ms;
  state.counters["load_peak_rss_mb"] = load.peakMb;
  state.counters["first_turn_ms"] = firstMs;
  if (learning && zuq::g_memory.size() <= memoryAtLoad) {
    state.SkipWithError("the messages were not learnt");
    zuq::ResetEngineState();
    return;
  }
  if (learning) state.counters["learnt_kb"] = static_cast<double>(zuq::g_memory.size() - memoryAtLoad) / 1024.0;
  const std::string firstAfterText = firstAfterMs > 0 ? " " + std::to_string(firstAfterMs) + " ms after load" : "";
  std::printf(
      "%-9s %-8s statements %7zu  turns %zu  median %8.3f ms  p99 %8.3f ms  CPU median %8.3f ms  %10.3g statements/s  "
      "peak RSS %7.1f MB"
      "  load %7.1f ms, peak RSS %7.1f MB, first turn%s %7.1f ms  (related text %zu KB, word weights %zu KB)\n",
      g_processors, label, statements, times.size(), median * 1e3, p99 * 1e3, cpuMedian * 1e3, perSecond,
      PeakResidentMb(), load.ms, load.peakMb, firstAfterText.c_str(), firstMs, zuq::g_matchWords.size() / 1024,
      zuq::g_ww3Words.size() / 1024);
  std::fflush(stdout);
  zuq::ResetEngineState();
}

void BM_Turn(benchmark::State& state) { RunTurns(state, false); }
void BM_TurnLearning(benchmark::State& state) { RunTurns(state, true); }
BENCHMARK(BM_Turn)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnLearning)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr char kOneCore[] = "--one-core";

// Runs this program again, held to one processor (the third when it may use
// it, as `taskset -c 2`, else the first it may use), with the same arguments.
int RunOnOneCore(std::vector<char*> args) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  int cpu = CPU_ISSET(2, &allowed) ? 2 : -1;
  for (int c = 0; cpu < 0 && c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cpu = c;
  args.push_back(const_cast<char*>(kOneCore));
  args.push_back(nullptr);
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) execv("/proc/self/exe", args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool oneCore = argc > 1 && std::string(argv[argc - 1]) == kOneCore;
  if (oneCore) {
    --argc;
    g_processors = "one core";
    g_oneCore = true;
  }
  const std::vector<char*> args(argv, argv + argc);  // before the library takes its own out
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int status = oneCore ? 0 : RunOnOneCore(args);
  return g_repliesDiffer ? 1 : status;
}
