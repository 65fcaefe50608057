#include "language/relations.h"

#include <cstring>
#include <string_view>

#include "core/helpers.h"

namespace zuq {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Every occurrence of `sought` taken out, left to right, in one pass in
// place: the text after each occurrence moves up over it, and nothing before
// the first occurrence is touched. The memory runs to megabytes and a learnt
// sentence is seldom in it already, so the search skips through the text.
void RemoveAllExact(Text& text, std::string_view sought) {
  std::size_t pos = FindExact(text, sought);
  if (pos == Text::npos) return;
  char* const data = text.data();
  std::size_t write = pos;
  std::size_t read = pos + sought.size();
  while ((pos = FindExact(text, sought, read)) != Text::npos) {
    // Only bytes before `read` are overwritten, so the search ahead reads
    // the text as it was.
    std::memmove(data + write, data + read, pos - read);
    write += pos - read;
    read = pos + sought.size();
  }
  std::memmove(data + write, data + read, text.size() - read);
  text.resize(write + text.size() - read);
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

  const Text sought = Text(kLineEnd) + sentence + Text(kLineEnd);
  g_memory.Edit([&](Text& memory) {
    RemoveAllExact(memory, sought);
    if (front) {
      memory.insert(0, sentence + Text(kMemorySeparator));
    } else {
      memory += sentence;
      memory += kMemorySeparator;
    }
  });
}

}  // namespace zuq
