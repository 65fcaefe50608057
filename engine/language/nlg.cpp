#include "language/nlg.h"

#include <algorithm>
#include <string>

#include "core/helpers.h"

namespace zuq {

int SplitNLGChunks(const Text& text, TextList& groups) {
  groups.clear();
  int pairs = 0;
  std::size_t s = 0;
  while (static_cast<int>(groups.size()) < kNlgMaxGroups) {
    const std::size_t first = text.find(' ', s);
    if (first == Text::npos) break;
    const std::size_t second = text.find(' ', first + 1);
    if (second == Text::npos) {
      groups.push_back(text.substr(s, first - s));
      break;
    }
    groups.push_back(text.substr(s, second - s));
    ++pairs;
    s = second + 1;
  }
  return pairs;
}

void SplitNLGLastWords(const Text& text, TextList& groups) {
  groups.assign(2, Text());
  const std::size_t last = text.rfind(' ');
  if (last == Text::npos || last == 0) return;
  const std::size_t secondLast = text.rfind(' ', last - 1);
  if (secondLast == Text::npos) return;
  groups[1] = text.substr(secondLast + 1);
  if (secondLast == 0) return;
  const std::size_t thirdLast = text.rfind(' ', secondLast - 1);
  if (thirdLast == Text::npos) return;
  groups[0] = text.substr(thirdLast + 1, secondLast - thirdLast - 1);
}

void ProcessNLGWeightsCore(int type) {
  if (type < 1 || type > 3) return;

  if (type == 1) {
    // Each build reads the memory afresh: keeping the last build's list
    // would hold every statement twice and double every count.
    g_nlgStatements.clear();
    std::size_t start = 0;
    const Text memory = g_memory;
    while (start < memory.size()) {
      const std::size_t stop = memory.find_first_of("\r\n", start);
      const std::size_t end = stop == Text::npos ? memory.size() : stop;
      if (end > start) g_nlgStatements.push_back(memory.substr(start, end - start));
      start = end + 1;
    }
  }

  const Text separator = type == 1 ? "^" : " ";
  // A copy, so host code run by the drains cannot pull the list away mid-build.
  const TextList statements = g_nlgStatements;
  const std::size_t n = statements.size();
  Text table;
  TextList groups;
  for (std::size_t i = 0; i < n; ++i) {
    g_nlgLabel = std::to_string(n - i);

    Text statement = statements[i];
    for (const char mark : {'.', '?', '!'}) {
      if (type == 3) {
        std::erase(statement, mark);
      } else {
        std::replace(statement.begin(), statement.end(), mark, ' ');
      }
    }
    if (type == 3) {
      SplitNLGLastWords(statement, groups);
    } else {
      SplitNLGChunks(statement, groups);
    }

    for (std::size_t j = 0; j + 1 < groups.size() && !groups[j + 1].empty(); ++j) {
      const Text sought = groups[j] + " " + groups[j + 1];
      long count = 0;
      for (const Text& other : statements) {
        if (other.find(sought) != Text::npos) ++count;
        DrainMessageQueue();
      }
      const Text line = groups[j] + separator + groups[j + 1] + "-";
      if (count >= 1 && table.find(line) == Text::npos) {
        table += line + std::to_string(count) + "\r\n";
      }
      DrainMessageQueue();
    }
  }

  switch (type) {
    case 1: g_nlgOutput1 = table; break;
    case 2: g_nlgOutput2 = table; break;
    default: g_nlgOutput3 = table; break;
  }
}

}  // namespace zuq
