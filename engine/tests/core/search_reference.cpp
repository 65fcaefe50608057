/*
 * Scores statements one by one against a message and ranks those reaching g_minimumRelevance. The
 * message is first broken into tokens, related rows and weight tables; each statement then passes
 * the skip rules, collects five partial scores and, if they suffice, enters the shared candidate
 * tables. Ranking moves only scores and order, so the text at rank r is
 * g_candidates[g_candidateOrder[r]]. The caller sets g_recordCounter beforehand, because new
 * candidates go after those already counted.
 */
#include "search_reference.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/cp1252.h"
#include "core/checks.h"
#include "core/helpers.h"
#include "core/related.h"
#include "core/search.h"
#include "core/tokenizers.h"
#include "core/wordweights_pass.h"

namespace zuq::testing {
namespace {

bool Contains(const Text& text, const Text& part) { return text.find(part) != Text::npos; }

// A letter shows by its two cases differing; the four listed codes have no other case in CP-1252.
// The apostrophe counts too, so "don" is not found in "don't".
bool WordCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '\'' || vexa::Cp1252Upper(c) != vexa::Cp1252Lower(c) ||
         static_cast<unsigned char>(c) == 0xDF || static_cast<unsigned char>(c) == 0xAA ||
         static_cast<unsigned char>(c) == 0xBA || static_cast<unsigned char>(c) == 0xB5;
}

// `word` in `text` with no word character beside it, or with a plural ending
// ("s", "'s", and "es" after s, x, z, ch, sh, o) on a word of three or more.
bool ContainsWord(const Text& text, const Text& word) {
  if (word.empty()) return true;
  std::vector<Text> endings = {""};
  if (word.size() >= 3) {
    endings.insert(endings.end(), {"s", "'s"});
    for (const char* e : {"s", "x", "z", "ch", "sh", "o"})
      if (word.ends_with(e)) endings.emplace_back("es");
  }
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (text.compare(at, word.size(), word) != 0) continue;
    if (at > 0 && WordCharacter(text[at - 1]) && WordCharacter(word.front())) continue;
    for (const Text& e : endings) {
      const std::size_t end = at + word.size() + e.size();
      if (text.compare(at + word.size(), e.size(), e) != 0 || end > text.size()) continue;
      // For "cat" in "cats" the empty ending fails on the "s" behind it, then the ending "s"
      // reaches the end of the text. A word ending in a sign, as "so?", may have a letter right
      // after it.
      if (end == text.size() || !WordCharacter(text[end]) || (e.empty() && !WordCharacter(word.back()))) return true;
    }
  }
  return false;
}

Text Capitalised(const Text& word) {
  if (word.empty()) return word;
  return UpperCopy(word.substr(0, 1)) + word.substr(1);
}

}  // namespace

void ReferenceFindStatement(Text message) {
  WeightTableSet weights;
  WeightTableSet chip;
  std::vector<Text> tokens(101);

  ClassifyInputPersons(message);
  if (g_relatedEnabled) ExpandRelatedWords(message);
  if (g_wordWeightsEnabled) BuildWordWeightTables(message, weights);
  if (g_emotionChipEnabled) BuildEmotionChipTables(message, chip);
  TokenizeSentence(message, tokens);

  // A substring test: with "the" listed, "he" is trivial as well.
  const Text trivial = g_trivString + g_trivString2 + g_trivString3;
  auto trivialWord = [&](const Text& w) { return Contains(trivial, w); };
  const int amounts[kHardMatchWords] = {100, 80, 60, 40, 20};

  // The list's statements with the sentences learnt since it was set, where
  // learning put them.
  std::vector<std::string_view> statements;
  for (const Text* s : g_memoryStatements.LearntInFront()) statements.emplace_back(*s);
  statements.insert(statements.end(), g_memoryStatements.begin(), g_memoryStatements.end());
  for (const Text* s : g_memoryStatements.LearntAfter()) statements.emplace_back(*s);

  int n = g_recordCounter;
  for (std::size_t i = 0;; ++i) {
    // A stop set while the queue is drained takes effect on the next pass, after statement i has
    // been scored.
    if (g_forceReturn) break;
    DrainMessageQueue();
    if (i >= statements.size()) break;
    const Text s(statements[i]);
    // The candidate table gets this view of the list's text; a view of the copy s would dangle
    // after the pass.
    const std::string_view view = statements[i];
    const Text t = LowerCopy(s);
    if (s.empty()) break;

    // A word counts once per slot: "cat" in slots 0 and 4 with "sat" in slot 2 gives 100 + 20 + 60
    // = 180.
    double h = 0;
    if (g_hardMatchEnabled)
      for (int k = 0; k < kHardMatchWords; ++k)
        if (g_hardMatchWords[k].size() > 2 && ContainsWord(s, g_hardMatchWords[k])) h += amounts[k];

    // Skip rules, in order.
    if (HasSelfReference(s) && Contains(s, "?") && ((!Contains(s, "you") && !Contains(s, "You")) || IsSelfBeforeYou(s)))
      continue;
    if (g_libidoBehave && !g_inLibidoFlag && HasLibidoWord(s)) continue;
    if (g_libidoGate == 1 && HasLibidoWord(s)) continue;
    if (g_egoGate == 1 && HasSelfReference(s)) continue;
    if (g_loveGate == 1 && HasLoveWord(s)) continue;
    bool ideaSkip = false;
    for (int k = 0; k < kIdeas; ++k)
      if (g_ideaText[k].size() > 1 && g_ideaGate[k] == 1 && Contains(s, g_ideaText[k])) ideaSkip = true;
    if (ideaSkip) continue;
    // Unlike the gates above, this reads the lower-cased copy and accepts ideas of one character.
    if (g_ideasOnly) {
      bool any = false;
      for (int k = 0; k < kIdeas; ++k)
        if (!g_ideaText[k].empty() && Contains(t, g_ideaText[k])) any = true;
      if (!any) continue;
    }
    // In the pattern, "!" negates the list: the rule applies after "hello" but not after "hello?".
    if (g_egoBehave && !g_inMentionsSelf && MatchesPattern(message, "*[!?]") && HasSelfReference(s)) continue;
    if (g_loveBehave && !g_inLoveFlag && HasLoveWord(s)) continue;

    double o = 0;
    if (g_onTopicEnabled)
      for (const Text& token : tokens) {
        if (token.empty()) break;
        if (!trivialWord(token) && Contains(s, token)) o += g_sameWordScore;
      }

    double r = 0;
    if (g_relatedEnabled)
      for (int row = 0; row < kRelatedRows && !RelatedCell(row, 0).empty(); ++row)
        for (int c = 2; c <= g_relatedWordCounts[row] - 1; ++c) {
          const Text& w = RelatedCell(row, c);
          if ((Contains(s, Capitalised(w)) || Contains(s, w)) && !trivialWord(w)) r += g_relatedWordScore;
        }

    // The cap follows every addition, so cell order matters: 70, 50, -30 gives 100, then 70, where
    // a cap at the end would give 90.
    double g = 0;
    if (g_wordWeightsEnabled)
      for (int row = 0; row < 200 && row < weights.RowCount() && !weights.MessageWord(row).empty(); ++row)
        for (const WeightCell& cell : weights.Row(row)) {
          const Text w(cell.word);
          if (Contains(s, Capitalised(w)) || Contains(s, w)) g = std::min(100.0, g + cell.weight);
        }

    double e = 0;
    if (g_emotionChipEnabled)
      for (int row = 0; row < 200 && row < chip.RowCount() && !chip.MessageWord(row).empty(); ++row)
        for (const WeightCell& cell : chip.Row(row)) {
          const Text w(cell.word);
          if ((Contains(s, Capitalised(w)) || Contains(s, w)) && !trivialWord(w)) e += cell.weight;
        }

    // Tests compare scores exactly, so keep this order of addition: fractions could round
    // differently in another.
    const double score = o + h + r + g + e;
    if (g_minimumRelevance <= score) {
      if (n >= kMaxCandidates) break;
      g_candidates[n] = view;
      g_candidateScores[n] = score;
      g_candidateOrder[n] = n;
      g_recordCounter = ++n;
    }
  }

  if (n >= 2) {
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      // The strict comparison keeps equal scores in memory order: 10, 20, 10 becomes 20, 10, 10
      // with order 1, 0, 2.
      for (int k = 0; k + 1 < n; ++k)
        if (g_candidateScores[k + 1] > g_candidateScores[k]) {
          std::swap(g_candidateScores[k], g_candidateScores[k + 1]);
          std::swap(g_candidateOrder[k], g_candidateOrder[k + 1]);
          exchanged = true;
        }
    }
  }
}

}  // namespace zuq::testing
