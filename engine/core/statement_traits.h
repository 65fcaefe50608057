// What the skip rules of the statement search know of a statement on its
// own, and the skip rules of one search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/search_basics.h"
#include "core/state.h"
#include "core/statement_index.h"

namespace zuq::search_parts {

// What the skip rules need to know of a statement on its own, whatever the
// message: worked out once and kept with the statement's hash, so that a
// search over an unchanged memory does not test the word lists again.
enum StatementTrait : std::uint8_t {
  kTraitSelf = 1,          // HasSelfReference
  kTraitSelfQuestion = 2,  // a question about the speaker ("Do I love you?")
  kTraitLibido = 4,        // HasLibidoWord
  kTraitLove = 8,          // HasLoveWord
  kTraitsKnown = 128,
};

struct StatementTraits {
  std::size_t hash = 0;
  std::size_t size = 0;
  std::uint8_t bits = 0;
};

std::uint8_t TraitsOf(std::string_view s);

// A statement's traits, from `checked` when known for the list as it is
// (kTraitsKnown set), else from `traits` when that entry is for the same
// text, else worked out; both entries are brought up to date.
inline std::uint8_t TraitsAt(std::uint8_t* checked, StatementTraits* traits, std::size_t index, std::string_view s) {
  if (checked[index]) return checked[index];
  StatementTraits& t = traits[index];
  const std::size_t hash = QuickHash(s);
  if (!(t.bits & kTraitsKnown) || t.hash != hash || t.size != s.size()) t = {hash, s.size(), TraitsOf(s)};
  checked[index] = t.bits;
  return t.bits;
}

// The statements a search with cheap skip rules drops whatever their score:
// those whose traits hold one of `skipped`. Each statement's entries are
// written by one thread only.
struct TraitFilter {
  std::uint8_t skipped = 0;  // 0: none dropped
  std::uint8_t* checked = nullptr;
  StatementTraits* traits = nullptr;
  const std::string_view* texts = nullptr;

  bool Drops(std::uint32_t k) const {
    if (skipped == 0) return false;
    // The statement's text only when its traits are still to be checked:
    // the texts lie in a long table, and most are checked already.
    const std::uint8_t known = checked[k];
    return ((known != 0 ? known : TraitsAt(checked, traits, k, texts[k])) & skipped) != 0;
  }
};

// The skip rules of one search: which kinds of statement this turn excludes.
class SkipRules {
 public:
  explicit SkipRules(std::string_view message);

  // Whether judging a statement takes no more than its traits.
  bool Cheap() const { return gatedIdeas_.empty() && !ideasOnly_; }
  // The traits that make Skips true when judging is Cheap: a statement is
  // skipped exactly when it has one of them.
  std::uint8_t SkippedTraits() const {
    return static_cast<std::uint8_t>(kTraitSelfQuestion | (libido_ ? kTraitLibido : 0) | (self_ ? kTraitSelf : 0) |
                                     (love_ ? kTraitLove : 0));
  }

  bool Skips(std::string_view s, std::uint8_t traits) const;

 private:
  bool libido_ = false, love_ = false, self_ = false, ideasOnly_ = false;
  std::vector<Text> gatedIdeas_, ideas_;
};

}  // namespace zuq::search_parts
