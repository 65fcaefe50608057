#include "language/relations.h"

#include <cstring>
#include <string_view>

#include "core/helpers.h"

namespace zuq {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The place of the first "\r\n<sentence>\r\n" that starts at or after
// `from`, or npos. The search runs on the sentence itself and checks the line
// ends around each copy: a memory text has line ends every few dozen bytes,
// and a search led by them would stop at each.
std::size_t FindSentenceLine(std::string_view text, std::string_view sentence, std::size_t from) {
  for (std::size_t at = FindExact(text, sentence, from + kLineEnd.size()); at != std::string_view::npos;
       at = FindExact(text, sentence, at + 1)) {
    if (text.substr(at - kLineEnd.size(), kLineEnd.size()) == kLineEnd &&
        text.substr(at + sentence.size(), kLineEnd.size()) == kLineEnd)
      return at - kLineEnd.size();
  }
  return std::string_view::npos;
}

// Calls keep(from, count) for each piece of `text` around the copies of
// "\r\n<sentence>\r\n", left to right, the copies taken one after the
// other as a left-to-right search finds them (copies never overlap); returns
// false, calling nothing, when there is none. A piece is reported once the
// search has gone past it: `keep` may overwrite the text before the piece's end.
template <typename Keep>
bool ForEachPieceAround(std::string_view text, std::string_view sentence, Keep keep) {
  std::size_t at = FindSentenceLine(text, sentence, 0);
  if (at == std::string_view::npos) return false;
  const std::size_t copy = sentence.size() + 2 * kLineEnd.size();
  std::size_t from = 0;
  while (at != std::string_view::npos) {
    const std::size_t next = FindSentenceLine(text, sentence, at + copy);
    keep(from, at - from);
    from = at + copy;
    at = next;
  }
  keep(from, text.size() - from);
  return true;
}

// The new memory text built into `out`: the sentence with its blank line in
// front (`front`) or at the end, and the old text without its copies.
void BuildLearntMemory(const Text& old, std::string_view sentence, bool front, Text& out) {
  out.reserve(old.size() + sentence.size() + kMemorySeparator.size());
  if (front) out.append(sentence).append(kMemorySeparator);
  if (!ForEachPieceAround(old, sentence, [&](std::size_t from, std::size_t count) { out.append(old, from, count); }))
    out.append(old);
  if (!front) out.append(sentence).append(kMemorySeparator);
}

// The same change made in place: the text after each copy moves up over it,
// and nothing before the first copy is touched.
void LearnInPlace(Text& memory, std::string_view sentence, bool front) {
  std::size_t write = 0;
  char* const data = memory.data();
  if (ForEachPieceAround(memory, sentence, [&](std::size_t from, std::size_t count) {
        if (write != from) std::memmove(data + write, data + from, count);
        write += count;
      }))
    memory.resize(write);
  if (front) {
    memory.insert(0, Text(sentence) + Text(kMemorySeparator));
  } else {
    memory.append(sentence).append(kMemorySeparator);
  }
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

  // In a turn the memory text changes right after the turn's join: its old
  // text becomes the joined text, and the new one is built once.
  if (RebuildMemoryForJoin([&](const Text& old, Text& out) { BuildLearntMemory(old, sentence, front, out); }))
    return;
  g_memory.Edit([&](Text& memory) { LearnInPlace(memory, sentence, front); });
}

}  // namespace zuq
