/*
 * Finds words of two fixed lists and first-person forms in texts, draws the turn's gates, swaps
 * short answers for earlier replies and cuts out text between markers. Each list becomes a WordSet
 * on first use and is only read after that; KindScan folds the first byte pairs of both sets and
 * of the first-person forms into one table, so that a single pass answers all three questions.
 * CheckInMessage, BehaviourGate and CheckYes leave their results in globals. CheckYes may
 * overwrite g_inMessage, so whatever needs the user's own wording has to read it earlier.
 */
#include "core/checks.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/msrand.h"
#include "core/helpers.h"

namespace zuq {

namespace {

// Spaces are part of a word: " ass " is not found in "class ", nor at the very start of a text,
// where no space comes before it.
constexpr std::string_view kLibidoWords[] = {
    "cock", "pussy",   "penis", "vagina", "cum",    "fuck",   "sex",   "suck", "pump",  "horny",
    "tits", "naughty", "dick",  " anal",  "orgasm", "nipple", " ass ", "clit", "dildo",
};

constexpr std::string_view kLoveWords[] = {
    "love",    "care", "together", "baby",    "rose",     "kiss", "hand",
    "massage", "neck", "romantic", "romance", "give you", " hug",
};

// Whether a text holds any of a fixed set of words, found in one pass over
// the text (a search asks it of every statement of a long memory): only at a
// place whose two bytes begin some word are the words that begin there tried.
class WordSet {
 public:
  // Every word has two bytes or more.
  template <std::size_t N>
  explicit WordSet(const std::string_view (&words)[N]) {
    for (std::string_view w : words) pairs_.set(PairAt(w, 0));
    // A counting sort by first byte. Counts go one slot up, so that after the running sum the
    // words of byte c lie in [begin_[c], begin_[c + 1]). In the love list only " hug" and "baby"
    // sort below 'c', so "care" gets the range [2, 3).
    for (std::string_view w : words) ++begin_[static_cast<unsigned char>(w[0]) + 1];
    for (std::size_t b = 0; b < 256; ++b) begin_[b + 1] += begin_[b];
    words_.resize(N);
    // Placing words moves the starts on, so it works on a copy and begin_ keeps the ranges that
    // StartsAt reads.
    std::array<std::uint16_t, 257> fill = begin_;
    for (std::string_view w : words) words_[fill[static_cast<unsigned char>(w[0])]++] = w;
  }

  bool FoundIn(std::string_view text) const {
    for (std::size_t at = 0; at + 1 < text.size(); ++at)
      if (pairs_[PairAt(text, at)] && StartsAt(text, at)) return true;
    return false;
  }

  // Whether some word starts at text[at], whose two bytes there begin one.
  bool StartsAt(std::string_view text, std::size_t at) const {
    const auto first = static_cast<unsigned char>(text[at]);
    for (std::size_t k = begin_[first]; k < begin_[first + 1]; ++k) {
      const std::string_view w = words_[k];
      if (w.size() > text.size() - at) continue;
      // The range chosen by `first` already proves the first byte equal.
      std::size_t same = 1;
      while (same < w.size() && text[at + same] == w[same]) ++same;
      if (same == w.size()) return true;
    }
    return false;
  }

  // Whether the two bytes begin some word.
  bool Begins(std::size_t pair) const { return pairs_[pair]; }

  // Needs at + 1 < s.size(). "ab" gives 0x6162; the casts keep bytes from 0x80 up from turning
  // negative and indexing outside the tables.
  static std::size_t PairAt(std::string_view s, std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(s[at])) << 8 | static_cast<unsigned char>(s[at + 1]);
  }

 private:
  std::bitset<1 << 16> pairs_;              // the words' first two bytes
  std::array<std::uint16_t, 257> begin_{};  // by first byte: where its words start in words_
  // Views, not copies: the words' text must outlive the set, as the constexpr lists do.
  std::vector<std::string_view> words_;
};

const WordSet& LoveWords() {
  static const WordSet words(kLoveWords);
  return words;
}

const WordSet& LibidoWords() {
  static const WordSet words(kLibidoWords);
  return words;
}

// KindsOf's pass: by the two bytes at a place, what may begin there.
class KindScan {
 public:
  KindScan() : libido_(LibidoWords()), love_(LoveWords()) {
    for (std::size_t pair = 0; pair < begins_.size(); ++pair) {
      const std::size_t first = pair >> 8, second = pair & 0xFF;
      std::uint8_t kinds = 0;
      if (libido_.Begins(pair)) kinds |= kLibido;
      if (love_.Begins(pair)) kinds |= kLove;
      // "I" anywhere, "my" and "My"; " me" as " me ", " me?" or " me.".
      if (first == 'I' || ((first == 'm' || first == 'M') && second == 'y')) kinds |= kSelf;
      if (first == ' ' && second == 'm') kinds |= kMe;
      begins_[pair] = kinds;
    }
  }

  TextKinds Of(std::string_view text) const {
    TextKinds kinds;
    const std::size_t n = text.size();
    for (std::size_t at = 0; at + 1 < n; ++at) {
      const std::uint8_t may = begins_[WordSet::PairAt(text, at)];
      if (may == 0) continue;
      // " me" counts only with one of the three bytes after it, so a text that ends in " me" does
      // not match, and neither does " men".
      if ((may & kSelf) != 0 || ((may & kMe) != 0 && at + 3 < n && text[at + 2] == 'e' &&
                                 (text[at + 3] == ' ' || text[at + 3] == '?' || text[at + 3] == '.')))
        kinds.self = true;
      if ((may & kLibido) != 0 && !kinds.libido) kinds.libido = libido_.StartsAt(text, at);
      if ((may & kLove) != 0 && !kinds.love) kinds.love = love_.StartsAt(text, at);
      if (kinds.self && kinds.libido && kinds.love) return kinds;
    }
    // The loop looks at pairs and never takes the last byte as a first one, so a closing "I", or a
    // text that is just "I", is caught here.
    if (n > 0 && text[n - 1] == 'I') kinds.self = true;
    return kinds;
  }

 private:
  static constexpr std::uint8_t kLibido = 1, kLove = 2, kSelf = 4, kMe = 8;
  const WordSet& libido_;
  const WordSet& love_;
  std::array<std::uint8_t, 1 << 16> begins_{};
};

// One gate from its value and this turn's draw r (0..10).
void DrawGate(short value, short& gate) {
  // Drawn before the value is looked at: a negative value leaves its gate as it was but still uses
  // up a number, so the draws of later gates do not shift. For value 3 the gate is 1 when r is 0
  // to 6, 7 draws in 11; for value 9 only when r is 0.
  const int r = vexa::MsRand() % 11;
  if (value < 0) return;
  if (value == 0) {
    gate = 1;
  } else if (value == 1) {
    gate = r == 9 ? 0 : 1;
  } else if (value <= 9) {
    gate = r < 10 - value ? 1 : 0;
  } else {
    gate = 0;
  }
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

bool HasLoveWord(std::string_view text) { return LoveWords().FoundIn(text); }

bool HasLibidoWord(std::string_view text) { return LibidoWords().FoundIn(text); }

TextKinds KindsOf(std::string_view text) {
  static const KindScan scan;
  return scan.Of(text);
}

void CheckInMessage(std::string_view message) {
  g_inLibidoFlag = HasLibidoWord(message);
  g_inLoveFlag = HasLoveWord(message);
}

void BehaviourGate() {
  DrawGate(g_libidoValue, g_libidoGate);
  DrawGate(g_egoValue, g_egoGate);
  DrawGate(g_loveValue, g_loveGate);
  for (int k = 0; k < kIdeas; ++k) {
    if (g_ideaText[k].size() > 1) DrawGate(g_ideaValue[k], g_ideaGate[k]);
  }
}

void CheckYes() {
  if (g_rawOutMessage.empty()) return;
  const Text m = LowerCopy(g_inMessage);
  const std::size_t n = m.size();
  const Text& last = g_rawOutMessage;
  const Text& beforeLast = g_rawOutMessage2;

  // Every rule is tried against the same message; the last one that fires decides.
  const Text* target = nullptr;
  // The order of the calls below is their precedence: "yeah, i don't know" first picks the last
  // reply, then the one before it. Moving a rule can change the answer.
  auto rule = [&](bool fires, const Text& reply) {
    if (fires) target = &reply;
  };
  rule(Contains(m, "they") && Contains(m, "?"), last);
  rule(Contains(m, "tell me."), last);
  rule(Contains(m, "yeah"), last);
  rule(Contains(m, "i don't know"), beforeLast);
  rule(Contains(m, "yes") && n < 7, last);
  rule(Contains(m, "sure.") && n < 7, last);
  rule(Contains(m, "fine") && n < 7, last);
  rule(Contains(m, "yep") && n < 7, last);
  rule(Contains(m, "right") && n < 7, last);
  rule(Contains(m, "maybe") && n < 7, last);
  rule(Contains(m, "is true") && n < 12, last);
  rule(Contains(m, "ok") && n < 7, last);
  rule(Contains(m, "of course") && n < 11, last);
  rule(Contains(m, "no.") && n < 4, beforeLast);
  rule(Contains(m, "not true") && n < 10, beforeLast);
  rule(Contains(m, "not really") && n < 12, beforeLast);
  rule(Contains(m, "disagree") && n < 10, beforeLast);
  rule(Contains(m, "what") && Contains(m, "thinking") && n < 14, last);
  rule(Contains(m, " it.") && n < 11, last);
  // A missing word gives npos, which fails the test; "that" has to start within the first four
  // bytes, as in "is that".
  rule(m.find("that") <= 3, last);
  rule(m.find("this") <= 6, last);
  rule(Contains(m, "what do you mean"), last);
  rule(Contains(m, "hope so") && n < 12, last);

  // These questions override whatever the rules chose. Otherwise a question mark turns a chosen
  // reply into the one before the last, as for "yeah?", but does nothing when no rule fired.
  if ((Contains(m, "why?") && n < 7) || (Contains(m, "what?") && n < 7) || Contains(m, "do you think?")) {
    target = &last;
  } else if (target != nullptr && Contains(m, "?")) {
    target = &beforeLast;
  }
  if (target != nullptr) g_inMessage = *target;
}

Text GetBetween(std::string_view startMarker, std::string_view endMarker, std::string_view source) {
  std::size_t s = 0;
  if (!startMarker.empty()) {
    const std::size_t at = source.find(startMarker);
    s = (at == std::string_view::npos ? 0 : at) + startMarker.size();
  }
  std::size_t e = source.size();
  if (!endMarker.empty() && s <= source.size()) {
    const std::size_t at = source.find(endMarker, s);
    if (at != std::string_view::npos) e = at;
  }
  // Happens when the start marker is absent and longer than the source: s then lies past the end,
  // where substr would throw.
  if (e < s) return {};
  return TrimWhitespace(source.substr(s, e - s));
}

}  // namespace zuq
