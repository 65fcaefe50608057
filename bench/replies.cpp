// How sensible the shipped personality's replies are in a new user's first
// week, in both reply modes. The lines of data/tests/replies.txt run in order
// as one conversation through the engine set up as a fresh installation's
// start-up sets it up from the shipped tree, the shipped I-say/you-say pairs
// answering first as the program's turn lets them. "One reply" gives the
// engine's answer; "Reply and elaborate" adds the engine's answer to that
// answer when the program keeps it.
//
// A reply is sensible when it holds one of its line's fitting words and none
// of its misreading words, hands no question back (the line's own question,
// or nearly, with persons switched, as any of its sentences), tells of no
// person the user has not spoken of (a mother, a girlfriend, a friend who
// moved away), and, in the second mode, its added sentence is on the line's
// topic (holds a fitting word; after a one-word line anything but a repeat)
// and repeats no sentence of the first.
//
// bench_replies [-v] [LINES [TREE]]   -v lists every line with its replies;
// LINES and TREE stand in for the judged set and the shipped tree.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/textfile.h"
#include "conversation/AddedSentence.h"
#include "conversation/PassedOver.h"
#include "memorytext.h"
#include "startedengine.h"

namespace {

using vexa::content::LowerWords;
// The searches pass over what the program's turn has them pass over, the
// same way.
using PassedOver = vexa::conversation::PassedOver<vexa::content::StartedEngine::Ideas>;

struct Line {
  std::string text;
  bool asksBack = false;         // asks back what the user told earlier
  std::vector<std::string> fit;  // "x*" stands for every word that begins with x
  std::vector<std::string> miss;
};

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  const size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> Split(const std::string& words) {
  std::vector<std::string> out;
  for (size_t w = 0; w < words.size();) {
    const size_t a = words.find_first_not_of(" \t\r", w);
    if (a == std::string::npos) break;
    size_t b = words.find_first_of(" \t\r", a);
    if (b == std::string::npos) b = words.size();
    out.push_back(words.substr(a, b - a));
    w = b;
  }
  return out;
}

std::vector<Line> ReadLines(const std::string& path) {
  std::string text;
  if (!vexa::ReadWholeFile(path, text)) return {};
  std::vector<Line> out;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string::npos) e = text.size();
    std::string row = text.substr(p, e - p);
    p = e + 1;
    const size_t bar = row.find('|');
    if (row.empty() || row[0] == '#' || bar == std::string::npos) continue;
    Line line;
    std::string said = Trim(row.substr(0, bar));
    if (!said.empty() && said[0] == '@') {
      line.asksBack = true;
      said = Trim(said.substr(1));
    }
    line.text = said;
    const size_t bar2 = row.find('|', bar + 1);
    line.fit = Split(row.substr(bar + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar - 1));
    if (bar2 != std::string::npos) line.miss = Split(row.substr(bar2 + 1));
    out.push_back(std::move(line));
  }
  return out;
}

// The lower-case words of a text as the judged words are written: runs of
// letters and digits ("30" is a word as "thirty" is).
std::vector<std::string> JudgedWords(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 128 && std::isalnum(u)) {
      word += char(std::tolower(u));
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

bool Holds(const std::string& reply, const std::vector<std::string>& list) {
  for (const std::string& word : JudgedWords(reply)) {
    for (const std::string& t : list) {
      const bool prefix = !t.empty() && t.back() == '*';
      const std::string stem = prefix ? t.substr(0, t.size() - 1) : t;
      if (prefix ? word.compare(0, stem.size(), stem) == 0 : word == stem) return true;
    }
  }
  return false;
}

std::vector<std::string> SentencesOf(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (const char c : text) {
    current += c;
    if (c == '.' || c == '?' || c == '!') {
      if (!Trim(current).empty()) out.push_back(Trim(current));
      current.clear();
    }
  }
  if (!Trim(current).empty()) out.push_back(Trim(current));
  return out;
}

// Of the words of a and b, the share of the smaller set that both hold.
double Overlap(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::set<std::string> sa(a.begin(), a.end()), sb(b.begin(), b.end());
  if (sa.empty() || sb.empty()) return 0;
  size_t common = 0;
  for (const std::string& w : sa) common += sb.count(w);
  return double(common) / double(std::min(sa.size(), sb.size()));
}

// Words with their persons named by whom they stand for: the user's "I" and
// "my" and her "you" and "your" are the user, and the other way round. The
// verbs that follow a person ("am", "are") are left out, as they change with
// it.
std::vector<std::string> ByWhom(const std::vector<std::string>& words, bool usersLine) {
  static const std::map<std::string, std::string> speaker = {
      {"i", ""}, {"me", ""}, {"my", "'s"}, {"mine", "'s"}, {"myself", " self"}};
  static const std::map<std::string, std::string> listener = {
      {"you", ""}, {"your", "'s"}, {"yours", "'s"}, {"yourself", " self"}};
  std::vector<std::string> out;
  for (const std::string& w : words) {
    if (w == "am" || w == "are" || w == "m" || w == "re") continue;
    if (const auto s = speaker.find(w); s != speaker.end())
      out.push_back((usersLine ? "@user" : "@her") + s->second);
    else if (const auto l = listener.find(w); l != listener.end())
      out.push_back((usersLine ? "@her" : "@user") + l->second);
    else
      out.push_back(w);
  }
  return out;
}

// The user's question given back by a sentence of the reply, the added
// sentence too: asking the user what the user asked, about the same person
// ("What do you do for a living?" after "what do I do for a living?"), or
// all but a word of it, wherever it stands; the line's very words only as the
// first sentence, for "How are you?" asked back after an answer to it is a
// fair reply.
bool HandsBack(const std::string& reply, const std::string& line) {
  if (line.empty() || line.back() != '?') return false;
  const auto asTyped = LowerWords(line), asked = ByWhom(asTyped, true);
  const std::set<std::string> b(asked.begin(), asked.end());
  bool opens = true;
  for (const std::string& sentence : SentencesOf(reply)) {
    const auto words = LowerWords(sentence);
    const bool first = opens;
    opens = false;
    if (sentence.back() != '?') continue;
    const auto given = ByWhom(words, false);
    if (given == asked || (first && words == asTyped)) return true;
    if (given.size() < 3) continue;
    const std::set<std::string> a(given.begin(), given.end());
    size_t common = 0;
    for (const std::string& w : a) common += b.count(w);
    if (common + 1 >= std::max(a.size(), b.size())) return true;
  }
  return false;
}

// People a reply may only speak of once the user has: each group's words.
const std::vector<std::vector<std::string>> kPeople = {
    {"mother", "mum", "mom", "mummy", "mommy", "parent*"},
    {"father", "dad", "daddy", "parent*"},
    {"sister*"},
    {"brother*"},
    {"girlfriend*"},
    {"boyfriend*"},
    {"wife", "wives"},
    {"husband*"},
    {"son", "sons"},
    {"daughter*"},
    {"grandma*", "grandmother*", "granny", "grandparent*"},
    {"grandpa*", "grandfather*", "grandparent*"},
    {"aunt*", "uncle*", "cousin*", "niece*", "nephew*"},
    {"baby", "babies"},
    {"kid", "kids", "child", "children"},
    {"boss*", "colleague*", "coworker*"},
    {"neighbour*", "neighbor*"},
    {"classmate*", "roommate*", "flatmate*"},
    {"stepmother*", "stepfather*", "twins"},
    {"teacher*"},
};

// "a friend who moved away": a friend of the user's she makes up.
bool SpeaksOfAFriend(const std::string& reply) {
  const auto words = LowerWords(reply);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if ((words[i] == "a" || words[i] == "your") && (words[i + 1] == "friend" || words[i + 1] == "friends") &&
        !(i + 2 < words.size() && (words[i + 2] == "made" || words[i + 2] == "on" || words[i + 2] == "here")))
      return true;
  return false;
}

bool Invents(const std::string& reply, const std::string& userSoFar) {
  for (const auto& group : kPeople)
    if (Holds(reply, group) && !Holds(userSoFar, group)) return true;
  return SpeaksOfAFriend(reply) && !Holds(userSoFar, {"friend*"});
}

// The typed line as the program's turn hands it to the engine: its end
// punctuation completed.
std::string Finished(std::string line) {
  if (line.empty() || (line.back() != '.' && line.back() != '?' && line.back() != '!')) line += '.';
  return line;
}

struct Figures {
  int sensible = 0, handedBack = 0, invented = 0, missWord = 0, noFit = 0;
  int asked = 0, recalled = 0;
  int added = 0, addedOffTopic = 0, addedRepeat = 0, leftOut = 0;
  struct Miss {
    int rank;
    std::string line, reply, why;
  };
  std::vector<Miss> misses;
};

void Run(const std::vector<Line>& lines, const std::string& tree, bool elaborate, bool verbose, Figures& f) {
  vexa::content::StartedEngine engine(tree);
  std::string trivial;
  for (const char* name : {"TrivialWords.dat", "TrivialWords2.dat", "TrivialWords3.dat"}) {
    std::string t;
    vexa::ReadWholeFile(tree + "/Data/" + name, t);
    trivial += t;
  }
  std::string userSoFar;
  int turn = 0;
  for (const Line& line : lines) {
    userSoFar += " " + line.text;
    std::string first = engine.ISayReply(line.text, turn++), second;
    const bool fromPairs = !first.empty();
    if (!fromPairs) {
      {
        const PassedOver asked(engine.EngineIdeas(), vexa::conversation::QuestionGivenBackMark(Finished(line.text)));
        first = engine.Say(line.text);
      }
      if (elaborate) {
        {
          const PassedOver own(engine.EngineIdeas(),
                               vexa::conversation::OwnLineMark(engine.SwitchYouMe(Finished(line.text))));
          second = engine.Answer(first);
        }
        if (!vexa::conversation::AddedSentenceFits(line.text, first, second, trivial)) {
          second.clear();
          ++f.leftOut;
        }
      }
    }
    const std::string reply = second.empty() ? first : first + " " + second;
    const bool back = HandsBack(reply, line.text);
    const bool invented = Invents(reply, userSoFar);
    const bool miss = Holds(reply, line.miss);
    const bool fit = Holds(reply, line.fit);
    bool offTopic = false, repeat = false;
    if (!second.empty()) {
      ++f.added;
      for (const std::string& a : SentencesOf(second))
        for (const std::string& b : SentencesOf(first))
          if (Overlap(LowerWords(a), LowerWords(b)) >= 0.8 && LowerWords(a).size() >= 3) repeat = true;
      if (LowerWords(second) == LowerWords(first)) repeat = true;
      offTopic = !Holds(second, line.fit) && LowerWords(line.text).size() > 1;
      f.addedOffTopic += offTopic;
      f.addedRepeat += repeat;
    }
    const bool sensible = fit && !miss && !back && !invented && !offTopic && !repeat;
    f.sensible += sensible;
    f.handedBack += back;
    f.invented += invented;
    f.missWord += miss;
    f.noFit += !fit;
    if (line.asksBack) {
      ++f.asked;
      f.recalled += sensible;
    }
    if (!sensible) {
      std::string why;
      int rank = 0;
      const auto note = [&](bool on, const char* what, int weight) {
        if (!on) return;
        why += why.empty() ? what : std::string(", ") + what;
        rank += weight;
      };
      note(back, "question handed back", 16);
      note(invented, "invented person", 16);
      note(line.asksBack && !sensible, "user's fact not used", 8);
      note(miss, "misreading", 8);
      note(repeat, "added sentence repeats", 4);
      note(offTopic, "added sentence off topic", 2);
      note(!fit, "no fitting word", 1);
      f.misses.push_back({rank, line.text, reply, why});
    }
    if (verbose) std::printf("%s %s\n    -> %s\n", sensible ? "  " : "XX", line.text.c_str(), reply.c_str());
  }
}

void Report(const char* mode, const Figures& f, size_t n, int worst) {
  std::printf("%s: sensible %d of %zu (%.1f %%)\n", mode, f.sensible, n, 100.0 * f.sensible / double(n));
  std::printf("  questions handed back %d, invented people %d, misreadings %d, no fitting word %d\n", f.handedBack,
              f.invented, f.missWord, f.noFit);
  std::printf("  user's own facts used when asked back: %d of %d\n", f.recalled, f.asked);
  if (f.added || f.leftOut)
    std::printf("  added sentences: %d kept (%d off topic, %d repeats), %d left out\n", f.added, f.addedOffTopic,
                f.addedRepeat, f.leftOut);
  std::vector<Figures::Miss> misses = f.misses;
  std::stable_sort(misses.begin(), misses.end(), [](const auto& a, const auto& b) { return a.rank > b.rank; });
  if (worst > 0 && !misses.empty()) std::printf("  worst misses:\n");
  for (int i = 0; i < worst && i < int(misses.size()); ++i)
    std::printf("    %s -> %s  [%s]\n", misses[i].line.c_str(), misses[i].reply.c_str(), misses[i].why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
  const int first = verbose ? 2 : 1;
  const std::string linesPath = argc > first ? argv[first] : VEXA_SOURCE_DIR "/data/tests/replies.txt";
  const std::string tree = argc > first + 1 ? argv[first + 1] : VEXA_SHIPPED_DIR;
  const std::vector<Line> lines = ReadLines(linesPath);
  if (lines.empty()) {
    std::fprintf(stderr, "bench_replies: no lines in %s\n", linesPath.c_str());
    return 1;
  }
  {
    vexa::content::StartedEngine probe(tree);
    for (const std::string& name : probe.Missing())
      std::fprintf(stderr, "bench_replies: %s is missing\n", name.c_str());
    if (probe.Statements().empty()) return 1;
  }
  Figures one, two;
  if (verbose) std::printf("== One reply\n");
  Run(lines, tree, false, verbose, one);
  if (verbose) std::printf("== Reply and elaborate\n");
  Run(lines, tree, true, verbose, two);
  std::printf("replies in a first week: %zu lines\n", lines.size());
  Report("One reply", one, lines.size(), 10);
  Report("Reply and elaborate", two, lines.size(), 10);
  return 0;
}
