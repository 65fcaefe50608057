#include "language/relations.h"

#include <string_view>

#include "core/helpers.h"

namespace zuq {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Every occurrence of `sought` taken out, left to right, in one pass.
void RemoveAllExact(Text& text, std::string_view sought) {
  std::size_t pos = text.find(sought);
  if (pos == Text::npos) return;
  Text out;
  out.reserve(text.size());
  std::size_t from = 0;
  while (pos != Text::npos) {
    out.append(text, from, pos - from);
    from = pos + sought.size();
    pos = text.find(sought, from);
  }
  out.append(text, from, Text::npos);
  text = std::move(out);
}

}  // namespace

Text CleanRelationWord(Text text) {
  if (MatchesPattern(LowerCopy(text), "[!a-z]*[!a-z]")) text = text.substr(1, text.size() - 2);
  text = LowerCopy(text);
  if (MatchesPattern(text, "* *")) text = "'" + text + "'";
  return text;
}

void AddRelationTo(Text& matchWords, Text word, Text related) {
  word = CleanRelationWord(std::move(word));
  related = CleanRelationWord(std::move(related));

  const Text key = "%" + word + "{";
  const std::size_t start = matchWords.find(key);
  if (start == Text::npos) {
    matchWords += key;
    matchWords += '|';
    matchWords += related;
    matchWords += '|';
    matchWords += kLineEnd;
    return;
  }
  const std::size_t end = matchWords.find(kLineEnd, start);
  if (end == Text::npos) return;  // an unfinished last line is left alone
  const Text line = matchWords.substr(start, end - start);
  // The related word goes into the pattern as it stands, so "?" and "*" in it
  // keep their pattern meaning.
  if (MatchesPattern(line, "*|" + related + "|*")) return;
  matchWords = ReplaceAll(matchWords, line, line + related + "|");
}

void AddRelation(Text word, Text related) {
  g_matchWords.Edit([&](Text& matchWords) { AddRelationTo(matchWords, std::move(word), std::move(related)); });
}

void AddSentenceToMemoryCore(Text sentence) {
  const bool front = g_memoryType == "Long";
  const bool back = g_memoryType == "Short";
  if ((!front && !back) || sentence.size() <= 3) return;

  g_memory.Edit([&](Text& memory) { RemoveAllExact(memory, Text(kLineEnd) + sentence + Text(kLineEnd)); });
  if (front) {
    g_memory.insert(0, sentence + Text(kMemorySeparator));
  } else {
    g_memory += sentence;
    g_memory += kMemorySeparator;
  }
}

}  // namespace zuq
