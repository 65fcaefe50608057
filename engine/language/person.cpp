#include "language/person.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "core/helpers.h"
#include "core/pos.h"
#include "core/tokenizers.h"
#include "language/grammar.h"

namespace zuq {

namespace {

constexpr int kSwitchSlots = 101;
constexpr int kSwapSlots = 1001;

constexpr std::array<std::string_view, 3> kNextWordsForI{"hope", "would", "can"};
constexpr std::array<std::string_view, 18> kPreviousWordsForI{
    "then", "Then", "When", "when", "well",    "if",      "why",   "think", "and",
    "sometimes", "because", "do", "am", "but", "that", "guess", "hope", "as"};
constexpr std::array<std::string_view, 16> kPreviousWordsForMe{
    "to",   "like", "love", "getting", "tell", "tells", "with",   "With",
    "loves", "help", "are", "let",     "make", "makes", "making", "inside"};
constexpr std::array<std::string_view, 2> kNextWordsForMe{"sometimes", "baby"};

template <std::size_t N>
bool InList(const std::array<std::string_view, N>& list, std::string_view word) {
  for (std::string_view w : list)
    if (w == word) return true;
  return false;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

bool StartsWithDigit(std::string_view word) {
  return !word.empty() && word.front() >= '0' && word.front() <= '9';
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && LowerCopy(a) == LowerCopy(b);
}

// The tokens of a word list end at its first empty slot.
std::size_t TokenCount(std::span<const Text> words) {
  std::size_t n = 0;
  while (n < words.size() && !words[n].empty()) ++n;
  return n;
}

// "I" or "me" for a "you" at position p: `previous` is already switched,
// `next` not yet (empty after the last token).
const char* ChooseIOrMe(std::size_t p, const Text& previous, const Text& next) {
  if (p > 0 && Contains(previous, "ing") && !Contains(previous, "som") && !Contains(previous, "any"))
    return "me";
  if (InList(kNextWordsForI, next)) return "I";
  if (p > 0 && InList(kPreviousWordsForI, previous)) return "I";
  if (p > 0 && InList(kPreviousWordsForMe, previous)) return "me";
  if (InList(kNextWordsForMe, next)) return "me";
  if (p == 0) return Contains(ExactWordFlags(next), 'C') ? "me" : "I";

  // A plural or third-person "s" comes off the previous word before its
  // codes are read; a lone "s" stays.
  Text stem = previous;
  if (stem.size() >= 2 && stem.back() == 's' && stem[stem.size() - 2] != 's') stem.pop_back();
  const Text prevCodes = ExactWordFlags(stem);
  const Text nextCodes = ExactWordFlags(next);
  if (Contains(nextCodes, 'V')) return "I";
  if (prevCodes.find_first_of("VitPCA") != Text::npos) return "me";
  if (Contains(nextCodes, 'C')) return "me";
  return "I";
}

enum class Flavour { kCore, kPersons };

// The shared rules of SwitchYouMeCore and SwitchPersons for one token.
void SwitchToken(Flavour flavour, std::span<Text> words, std::size_t p, const Text& builtSoFar,
                 bool& quoted) {
  const bool core = flavour == Flavour::kCore;
  // The list always holds the empty slot after the last token.
  Text& token = words[p];
  const Text& next = words[p + 1];
  const Text& previous = p > 0 ? words[p - 1] : words[words.size() - 1];

  if (core && (token == "\"" || token == "'")) quoted = !quoted;

  if (token == "are") {
    if (next == "you" && !Contains(builtSoFar, '?')) token = "am";
    return;
  }
  if (token == "am" && p > 0) {
    const char* self = core ? "i" : "I";
    if (!StartsWithDigit(previous) && previous != self) {
      token = "are";
    } else if (next == "you" && Contains(builtSoFar, '?')) {
      token = "are";
    }
    return;
  }
  if (!core && p == 0 && (token == "you" || token == "You")) {
    token = "I";
    return;
  }
  if (core && quoted) return;

  if (token == "yours") {
    token = "mine";
  } else if (token == "I am" || token == "I'm") {
    token = core ? "You are" : "you are";
  } else if (token == "mine" || (core && token == "Mine")) {
    token = "yours";
  } else if (token == "I") {
    token = "you";
  } else if (core && EqualsNoCase(token, "I've")) {
    token = "you've";
  } else if (core && EqualsNoCase(token, "you've")) {
    token = "I've";
  } else if (token == "me") {
    token = "you";
  } else if (token == "myself") {
    token = "yourself";
  } else if (core && token == "was") {
    token = "were";
  } else if (token == "yourself") {
    token = "myself";
  } else if (token == "you" || token == "You") {
    token = ChooseIOrMe(p, previous, next);
  } else if (token == "my" || token == "My") {
    token = "your";
  } else if (token == "your" || (core && token == "Your")) {
    token = "my";
  } else if (token == "you're" || (core && token == "You're")) {
    token = "I am";
  }
}

void SwitchWithNeighbours(Flavour flavour, Text& text) {
  if (text.empty()) return;
  std::vector<Text> slots(kSwitchSlots);
  std::span<Text> words(slots);
  if (flavour == Flavour::kCore) TokenizeSentence(text, words);
  else TokenizeSentence2(text, words);
  text.clear();
  words = words.first(TokenCount(words) + 1);  // keep the empty slot after the last token

  const std::size_t count = words.size() - 1;
  if (count > 0) {
    Text& first = words[0];
    const bool keep = flavour == Flavour::kCore ? (first == "I" || first == "you")
                                                : (first == "I" || first == "You");
    if (!keep) first = LowerCopy(first);
  }
  if (flavour == Flavour::kPersons) {
    if (count > 0 && words[0] == "i'm") words[0] = "I am";
    else if (count > 0 && words[0] == "i") words[0] = "I";
    for (std::size_t p = 0; p < count; ++p) {
      if (words[p] == "i") words[p] = "I";
      else if (words[p] == "i'm") words[p] = "I'm";
    }
  }

  bool quoted = false;
  for (std::size_t p = 0; p < count; ++p) {
    SwitchToken(flavour, words, p, text, quoted);
    text += ' ';
    text += words[p];
  }
  JoinWords(text);
  FixYouAndI(text);
}

}  // namespace

void SwitchYouMeCore(Text& text) {
  FixYouAndI(text);
  SwitchWithNeighbours(Flavour::kCore, text);
}

void SwitchPersons(Text& text) { SwitchWithNeighbours(Flavour::kPersons, text); }

void SwapPronounWords(Text& text) {
  if (text.empty()) return;
  std::vector<Text> slots(kSwapSlots);
  TokenizeSentence2(text, slots);
  text.clear();
  const std::size_t count = TokenCount(slots);
  if (count > 0 && slots[0] != "I" && slots[0] != "You") slots[0] = LowerCopy(slots[0]);

  for (std::size_t p = 0; p < count; ++p) {
    Text& token = slots[p];
    if (token == "yours" || token == "Yours") token = "mine";
    else if (token == "mine" || token == "Mine") token = "yours";
    else if (token == "I") token = "you";
    else if (token == "me" || token == "Me") token = "you";
    else if (token == "myself" || token == "Myself") token = "yourself";
    else if (token == "yourself" || token == "Yourself") token = "myself";
    else if (token == "you" || token == "You") token = "me";
    else if (token == "my" || token == "My") token = "your";
    else if (token == "your" || token == "Your") token = "my";
    else if (token == "you're" || token == "You're") token = "I am";
    text += ' ';
    text += token;
  }
  JoinWords(text);
}

Text SwitchYouMeForInterface(Text text) {
  SwitchYouMeCore(text);
  SwapPronounWords(text);
  SwitchPersons(text);
  CapitalizeFirstLetter(text);
  EnsureEndPunctuation(text);
  FixGrammar(text);
  return text;
}

Text SwitchYouMeForExport(Text text) {
  SwitchYouMeCore(text);
  CapitalizeFirstLetter(text);
  EnsureEndPunctuation(text);
  return text;
}

}  // namespace zuq
