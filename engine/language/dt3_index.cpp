/*
 * Cuts a text into sentences from its end backwards and tests words against the trivial list.
 * StepBack keeps no state but the caller's cursor, which must start at the text's size and be
 * handed back unchanged for each further step. TrivialPatterns reads g_dt3Trivials once, at the
 * first question, so later changes to the list go unseen by that object.
 */
#include "language/dt3_index.h"

#include <string.h>

#include <algorithm>

#include "core/helpers.h"

namespace zuq::dt3 {
namespace {

constexpr std::string_view kSeparator = "\r\n\r\n";

// text.rfind(kSeparator, from), found from CR to CR: a sentence holds none,
// where the search compared the separator at every character.
std::size_t SeparatorAtOrBefore(std::string_view text, std::size_t from) {
  if (text.size() < kSeparator.size()) return Text::npos;
  std::size_t end = std::min(from, text.size() - kSeparator.size()) + 1;  // where it may start: [0, end)
  while (end > 0) {
    const void* cr = memrchr(text.data(), '\r', end);
    if (!cr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
    if (text.substr(at, kSeparator.size()) == kSeparator) return at;
    // The rejected CR now lies outside the range, so each round shrinks it and the loop ends.
    end = at;
  }
  return Text::npos;
}

}  // namespace

bool StepBack(const Text& text, int& cursor, std::size_t& start, std::size_t& end) {
  if (cursor <= 1) return false;
  const std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(cursor), text.size());
  if (limit < kSeparator.size()) return false;
  // Text after the last separator is never yielded. With "A b", "C d" each followed by a separator
  // (14 characters), cursor 14 finds the separator at 10 and yields [7, 10), cursor 8; the next
  // call finds the one at 3 and yields [0, 3), cursor 1, which ends the walk.
  const std::size_t sep = SeparatorAtOrBefore(text, limit - kSeparator.size());
  if (sep == Text::npos) return false;
  // Dropping trailing control characters makes a run of blank lines count as one break, not as an
  // empty sentence that would end the walk early.
  std::size_t e = sep;
  while (e > 0 && static_cast<unsigned char>(text[e - 1]) < 32) --e;
  std::size_t s = 0;
  if (e >= kSeparator.size()) {
    const std::size_t before = SeparatorAtOrBefore(text, e - kSeparator.size());
    if (before != Text::npos) s = before + kSeparator.size();
  }
  // True only when nothing but control characters precedes the separator.
  if (s >= e) return false;
  start = s;
  end = e;
  cursor = static_cast<int>(s) + 1;
  return true;
}

bool TrivialPatterns::Matches(std::string_view word) {
  if (!read_) {
    read_ = true;
    for (const Text& pattern : g_dt3Trivials) {
      if (pattern.empty()) break;
      if (pattern.find_first_of("*?#[") == Text::npos) {
        plain_.Intern(pattern);
      } else {
        patterns_.push_back(pattern);
      }
    }
  }
  // The lookup settles plain words first; the others cost up to one MatchesPattern call per
  // wildcard pattern.
  if (plain_.Find(word) != kNone) return true;
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const Text& pattern) { return MatchesPattern(word, pattern); });
}

}  // namespace zuq::dt3
