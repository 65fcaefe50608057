#include "core/checks.h"
#include "core/helpers.h"
#include "language/relations.h"

namespace zuq {

void XMeansY() {
  if (MatchesPattern(g_inMessage, "*[?]*")) return;
  const Text m = g_inMessage;
  const Text low = LowerCopy(m);
  Text x;
  Text y;
  if (MatchesPattern(low, "* relates to *")) {
    x = GetBetween("", "relates to", m);
    y = GetBetween("relates to", ".", m);
  } else if (MatchesPattern(low, "*[a-z]=[a-z]*")) {
    x = GetBetween("", "=", m);
    y = GetBetween("=", ".", m);
  } else {
    return;
  }
  // The text ends with an empty line, whose line end goes back on after the
  // new relations. A text without it keeps its last line whole: it only
  // gets the line end that the appended relations need in front of them.
  if (g_matchWords.ends_with("\r\n\r\n")) {
    g_matchWords.resize(g_matchWords.size() - 2);
  } else if (!g_matchWords.empty() && !g_matchWords.ends_with("\r\n")) {
    g_matchWords += "\r\n";
  }
  AddRelation(x, y);
  AddRelation(y, x);
  g_matchWords += "\r\n";
}

}  // namespace zuq
