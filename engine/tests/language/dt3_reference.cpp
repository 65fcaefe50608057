// A plain DT3 parse, step by step as the rules give it: the prepared text
// rewritten in full passes, every pair counted by a walk over all sentences,
// known pairs looked up in the pair lines as text, and every recorded pair
// added to the result text in place. The tests hold the fast parse to it.
#include "dt3_reference.h"

#include <algorithm>
#include <string_view>

#include "core/checks.h"
#include "core/helpers.h"
#include "core/tokenizers.h"
#include "language/dt3.h"
#include "language/grammar.h"
#include "language/relations.h"

namespace zuq::testing {
namespace {

void Erase(Text& text, std::string_view chars) {
  std::erase_if(text, [&](char c) { return chars.find(c) != std::string_view::npos; });
}

// One pass can leave the sought text behind: four blanks become two, then one. A replacement that
// held the sought text would keep the loop going for ever.
void ReplaceWhile(Text& text, const Text& sought, const Text& replacement) {
  while (text.find(sought) != Text::npos) text = ReplaceNoCase(text, sought, replacement);
}

// False means there is nothing to parse. The trivial words are read only once some text is found,
// so a memory without any leaves the earlier list alone.
bool Prepare(const Text& memoryText, const Text& trivialText) {
  const std::size_t keyword = memoryText.find(kMemoryTrailerKeyword);
  if (keyword == Text::npos) return false;
  Text text = keyword >= 2 ? memoryText.substr(0, keyword - 2) : Text();
  if (!text.empty()) {
    text = ReplaceNoCase(text, "\r\n\r\n\r\n", "\r\n\r\n");
    text = ReplaceNoCase(text, " \r\n\r\n", "\r\n\r\n");
    std::size_t last = text.size();
    while (last >= 2 && (text[last - 1] == '\r' || text[last - 1] == '\n')) --last;
    // Two CRs are no sentence separator, so the walk, which steps back from separator to
    // separator, passes over the last statement.
    text = last >= 2 ? text.substr(0, last) + "\r\r" : Text();
  }
  g_dt3ParseText = text;
  if (text.empty()) return false;
  ParseDT3Trivials(trivialText, 1);
  Erase(text, "[]0123456789:;,");
  text = ReplaceNoCase(text, "\r\n", " ");
  // Line breaks are blanks by now: "a.", a blank line and "b" stand here as "a.", two blanks and
  // "b". The first blank becomes the separator, the other goes in the second ReplaceWhile.
  text = ReplaceNoCase(text, ". ", ".\r\n\r\n");
  text = ReplaceNoCase(text, "! ", "!\r\n\r\n");
  text = ReplaceNoCase(text, "? ", "?\r\n\r\n");
  Erase(text, "\"");
  ReplaceWhile(text, "  ", " ");
  ReplaceWhile(text, "\r\n ", "\r\n");
  text = ReplaceNoCase(text, "\r\n.", "\r\n");
  text = ReplaceNoCase(text, "\r\n\r\n\r\n", "\r\n\r\n");
  text = ReplaceNoCase(text, "--", " ");
  Erase(text, "-");
  g_dt3ParseText = text;
  return true;
}

bool Trivial(const Text& word) {
  for (const Text& pattern : g_dt3Trivials) {
    // An empty entry ends the list; those behind it may be left from a longer, earlier one.
    if (pattern.empty()) break;
    if (MatchesPattern(word, pattern)) return true;
  }
  return false;
}

// The counting walk: every sentence of the text, from its end.
long CountBoth(const Text& a, const Text& b) {
  long count = 0;
  int cursor = static_cast<int>(g_dt3ParseText.size());
  // The main walk uses the same cursor, so its place is kept in the local during this count and
  // put back afterwards.
  std::swap(cursor, g_dt3Cursor2);
  for (;;) {
    const Text s = GetPreviousDT3Sentence2();
    if (s.empty()) break;
    if (s.find(a) != Text::npos && s.find(b) != Text::npos) ++count;
  }
  std::swap(cursor, g_dt3Cursor2);
  return count;
}

void Finish(const Text& a, const Text& b) {
  const Text pair = a + "=" + b;
  const Text first = GetBetween("", "=", pair);
  const Text second = GetBetween("=", ".", pair);
  // The extra CR LF that closes the result comes off before the relations are added, and goes back
  // on below.
  if (g_dt3ParseResult.size() > 2) g_dt3ParseResult.resize(g_dt3ParseResult.size() - 2);
  AddRelationTo(g_dt3ParseResult, first, second);
  AddRelationTo(g_dt3ParseResult, second, first);
  g_dt3ParseResult += "\r\n";
}

void Pairs(Text sentence, short level) {
  std::erase(sentence, '.');
  sentence = LowerCopy(sentence);
  TextList words(1001);
  TokenizeSentence3(sentence, words);
  std::size_t n = 0;
  while (n < words.size() && !words[n].empty()) ++n;
  for (std::size_t i = 0; i < n; ++i) {
    if (Trivial(words[i])) continue;
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i || Trivial(words[j])) continue;
      const Text& a = words[i];
      const Text& b = words[j];
      // A plain text search in both orders, so a recorded "bored-roses-" also makes "red-roses-"
      // known.
      if (g_dt3PairLines.find(a + "-" + b + "-") != Text::npos || g_dt3PairLines.find(b + "-" + a + "-") != Text::npos)
        continue;
      const long count = CountBoth(a, b);
      g_dt3Cursor = static_cast<int>(g_dt3ParseText.size());
      // The count is cut to 16 bits before the test: 40000 sentences become -25536 and miss level
      // 1.
      if (static_cast<short>(count) > level) {
        g_dt3PairLines += a + "-" + b + "- " + std::to_string(static_cast<short>(count)) + "\r\n";
        Finish(a, b);
      }
    }
  }
}

}  // namespace

void ReferenceDT3Parse(const Text& memoryText, const Text& trivialText, short level) {
  if (g_dt3Active) return;
  g_dt3Active = true;
  if (Prepare(memoryText, trivialText)) {
    const int length = static_cast<int>(g_dt3ParseText.size());
    g_dt3Cursor2 = g_dt3Cursor = length;
    g_dt3LeftToGo = length;
    DrainMessageQueue();
    // The host may stop the parse from inside DrainMessageQueue, which clears the flag; the
    // sentence in hand is still finished.
    while (g_dt3Active) {
      Text sentence = GetPreviousDT3Sentence2();
      if (sentence.empty()) break;
      JoinWords2(sentence);
      Pairs(sentence, level);
      g_dt3LeftToGo = g_dt3Cursor2;
      DrainMessageQueue();
    }
    // Only a stopped parse reports 0; one that runs out of sentences keeps the last cursor.
    if (!g_dt3Active) g_dt3LeftToGo = 0;
  }
  g_dt3Active = false;
}

}  // namespace zuq::testing
