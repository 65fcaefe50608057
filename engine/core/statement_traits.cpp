/*
 * Decides which statements a search leaves out. TraitsOf condenses the word tests on one statement
 * into a set of bits that can be kept, while SkipRules reads the global gates and flags once, in
 * its constructor. Skips then combines the two, so a later change to those globals does not reach
 * rules already built.
 */
#include "core/statement_traits.h"

#include <algorithm>

#include "base/cp1252.h"
#include "core/checks.h"
#include "core/helpers.h"
#include "core/search.h"

namespace zuq::search_parts {
namespace {

// Whether LowerCopy(text) contains `part`, without building the copy.
bool LoweredContains(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    // Only `text` is lowered, so a `part` holding capitals never matches; an empty `part` matches
    // at once.
    std::size_t k = 0;
    while (k < part.size() && vexa::Cp1252Lower(text[at + k]) == part[k]) ++k;
    if (k == part.size()) return true;
  }
  return false;
}

}  // namespace

std::uint8_t TraitsOf(std::string_view s) {
  std::uint8_t bits = kTraitsKnown;
  const TextKinds kinds = KindsOf(s);
  const bool self = kinds.self;
  if (self) bits |= kTraitSelf;
  // A question that contains "you" still counts if IsSelfBeforeYou accepts it.
  if (self && Contains(s, "?") && ((!Contains(s, "you") && !Contains(s, "You")) || IsSelfBeforeYou(s)))
    bits |= kTraitSelfQuestion;
  if (kinds.libido) bits |= kTraitLibido;
  if (kinds.love) bits |= kTraitLove;
  return bits;
}

SkipRules::SkipRules(std::string_view message) {
  libido_ = (g_libidoBehave && !g_inLibidoFlag) || g_libidoGate == 1;
  love_ = g_loveGate == 1 || (g_loveBehave && !g_inLoveFlag);
  // First-person statements go by the ego gate, or when the message, no
  // question, does not speak of the user.
  self_ = g_egoGate == 1 || (g_egoBehave && !g_inMentionsSelf && MatchesPattern(message, "*[!?]"));
  ideasOnly_ = g_ideasOnly;
  for (int k = 0; k < kIdeas; ++k) {
    const Text& idea = g_ideaText[k];
    // A one-character idea never gates a statement, yet it still counts for ideasOnly_ below.
    if (idea.size() > 1 && g_ideaGate[k] == 1) gatedIdeas_.push_back(idea);
    if (!idea.empty()) ideas_.push_back(idea);
  }
}

bool SkipRules::Skips(std::string_view s, std::uint8_t traits) const {
  if (traits & kTraitSelfQuestion) return true;
  if (libido_ && (traits & kTraitLibido)) return true;
  if (self_ && (traits & kTraitSelf)) return true;
  if (love_ && (traits & kTraitLove)) return true;
  for (const Text& idea : gatedIdeas_)
    if (Contains(s, idea)) return true;
  // With no ideas stored, none_of is true and every statement is skipped.
  if (ideasOnly_ &&
      std::none_of(ideas_.begin(), ideas_.end(), [&](const Text& idea) { return LoweredContains(s, idea); }))
    return true;
  return false;
}

}  // namespace zuq::search_parts
