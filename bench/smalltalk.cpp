// How often the shipped personality answers everyday small talk with a reply
// that fits. The lines of data/tests/smalltalk.txt, each with the words a
// fitting reply would hold, run in order as one conversation through the
// engine as a fresh installation's start-up sets it up from the shipped tree.
// A reply fits when it holds one of its line's words and is not the line
// handed back (its words, or the words of the line with persons switched).
//
// bench_smalltalk [-v] [LINES [TREE]]   -v lists every line with its reply;
// LINES and TREE stand in for the development set and the shipped tree.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/textfile.h"
#include "core/state.h"
#include "language/person.h"
#include "memorytext.h"
#include "startedengine.h"

namespace {

struct Line {
  std::string text;
  std::vector<std::string> words;  // "x*" stands for every word that begins with x
};

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  const size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<Line> ReadLines(const std::string& path) {
  std::string text;
  if (!vexa::ReadWholeFile(path, text)) return {};
  std::vector<Line> out;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string::npos) e = text.size();
    const std::string row = text.substr(p, e - p);
    p = e + 1;
    const size_t bar = row.find('|');
    if (row.empty() || row[0] == '#' || bar == std::string::npos) continue;
    Line line{Trim(row.substr(0, bar)), {}};
    const std::string words = row.substr(bar + 1);
    for (size_t w = 0; w < words.size();) {
      const size_t a = words.find_first_not_of(" \t\r", w);
      if (a == std::string::npos) break;
      size_t b = words.find_first_of(" \t\r", a);
      if (b == std::string::npos) b = words.size();
      line.words.push_back(words.substr(a, b - a));
      w = b;
    }
    out.push_back(std::move(line));
  }
  return out;
}

bool HoldsTopicWord(const std::string& reply, const std::vector<std::string>& topic) {
  for (const std::string& word : vexa::content::LowerWords(reply)) {
    for (const std::string& t : topic) {
      const bool prefix = !t.empty() && t.back() == '*';
      const std::string stem = prefix ? t.substr(0, t.size() - 1) : t;
      if (prefix ? word.compare(0, stem.size(), stem) == 0 : word == stem) return true;
    }
  }
  return false;
}

bool HandedBack(const std::string& reply, const std::string& line) {
  const auto words = vexa::content::LowerWords(reply);
  std::string switched = line;
  zuq::SwitchPersons(switched);
  return words == vexa::content::LowerWords(line) || words == vexa::content::LowerWords(switched);
}

}  // namespace

int main(int argc, char** argv) {
  const bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
  const int first = verbose ? 2 : 1;
  const std::string linesPath = argc > first ? argv[first] : VEXA_SOURCE_DIR "/data/tests/smalltalk.txt";
  const std::string tree = argc > first + 1 ? argv[first + 1] : VEXA_SHIPPED_DIR;
  const std::vector<Line> lines = ReadLines(linesPath);
  if (lines.empty()) {
    std::fprintf(stderr, "bench_smalltalk: no lines in %s\n", linesPath.c_str());
    return 1;
  }
  vexa::content::StartedEngine engine(tree);
  for (const std::string& name : engine.Missing())
    std::fprintf(stderr, "bench_smalltalk: %s is missing\n", name.c_str());
  if (engine.Statements().empty()) return 1;

  int fits = 0, onTopic = 0, handedBack = 0, fromMemory = 0;
  std::vector<double> ms;
  for (const Line& line : lines) {
    const auto start = std::chrono::steady_clock::now();
    const std::string reply = engine.Say(line.text);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    const bool topic = HoldsTopicWord(reply, line.words);
    const bool back = HandedBack(reply, line.text);
    onTopic += topic;
    handedBack += back;
    fromMemory += engine.FromMemory(reply);
    fits += topic && !back;
    if (verbose) std::printf("%s %s\n    -> %s\n", topic && !back ? "  " : "XX", line.text.c_str(), reply.c_str());
  }
  std::sort(ms.begin(), ms.end());
  const double n = double(lines.size());
  std::printf("small talk: %zu lines, %zu statements in the memory\n", lines.size(), engine.Statements().size());
  std::printf("  replies that fit (a topic word, not the line handed back): %d (%.1f %%)\n", fits, 100.0 * fits / n);
  std::printf("  replies with a topic word: %d, lines handed back: %d, replies from the memory: %d\n", onTopic,
              handedBack, fromMemory);
  std::printf("  turn time: median %.2f ms, slowest %.2f ms\n", ms[ms.size() / 2], ms.back());
  return 0;
}
