/*
 * Splits each statement into word groups, counts neighbouring pairs across the statement list and
 * replaces one output table. Type 1 refreshes that shared list from memory; types 2 and 3 reuse
 * it, so without it they give an empty table.
 */
#include "nlg_reference.h"

#include <algorithm>
#include <string>

#include "core/helpers.h"
#include "language/nlg.h"

namespace zuq::testing {

void ReferenceProcessNLGWeights(int type) {
  if (type < 1 || type > 3) return;

  if (type == 1) {
    g_nlgStatements = NLGStatementLines(g_memory);
  }

  const Text separator = type == 1 ? "^" : " ";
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
      // The count can be zero because statements keep their marks: "Hi! How" does not contain "Hi
      // How".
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

}  // namespace zuq::testing
