#include "language/grammar.h"

#include <array>
#include <string_view>

#include "base/cp1252.h"
#include "core/helpers.h"

namespace zuq {

namespace {

bool IsLetter(char c) { return vexa::Cp1252IsAlpha(c); }

// True when `sought`, standing at `pos` of `text`, is not joined to further
// letters at an end where it begins or ends with a letter. An end that is a
// blank or a mark needs no boundary: " I." matches in "so I.e.".
bool AtWordBounds(std::string_view text, std::size_t pos, std::string_view sought) {
  if (IsLetter(sought.front()) && pos > 0 && IsLetter(text[pos - 1])) return false;
  const std::size_t end = pos + sought.size();
  if (IsLetter(sought.back()) && end < text.size() && IsLetter(text[end])) return false;
  return true;
}

bool EndsWith(std::string_view text, std::size_t end, std::string_view tail) {
  return !tail.empty() && end >= tail.size() && text.substr(end - tail.size(), tail.size()) == tail;
}

// First occurrence of `sought` at or after `from` that stands at word bounds
// and does not directly follow `notAfter`.
std::size_t FindAtBounds(std::string_view text, std::string_view sought, std::size_t from,
                         std::string_view notAfter = {}) {
  for (std::size_t pos = text.find(sought, from); pos != std::string_view::npos;
       pos = text.find(sought, pos + 1)) {
    if (AtWordBounds(text, pos, sought) && !EndsWith(text, pos, notAfter)) return pos;
  }
  return std::string_view::npos;
}

// Case-sensitive replace of every bounded occurrence, left to right; the
// inserted text is not searched again.
void ReplaceWordsExact(Text& text, std::string_view sought, std::string_view replacement) {
  std::size_t pos = 0;
  while ((pos = FindAtBounds(text, sought, pos)) != Text::npos) {
    text.replace(pos, sought.size(), replacement);
    pos += replacement.size();
  }
}

// The case-insensitive replace of the engine's ReplaceNoCase, restricted to
// occurrences at word bounds: the search runs on a lower-case working copy
// that receives the replacement as passed, and resumes at the start of each
// inserted replacement unless the replacement holds the key itself.
// `notAfter` (lower case) names a text that must not stand right before an
// occurrence.
void ReplaceWordsNoCase(Text& text, std::string_view sought, std::string_view replacement,
                        std::string_view notAfter = {}) {
  if (sought.empty()) return;
  Text work = LowerCopy(text);
  const Text key = LowerCopy(sought);
  const bool keyInReplacement = Text(replacement).find(key) != Text::npos;
  std::size_t pos = 0;
  while ((pos = FindAtBounds(work, key, pos, notAfter)) != Text::npos) {
    text.replace(pos, sought.size(), replacement);
    work.replace(pos, sought.size(), replacement);
    if (keyInReplacement) pos += replacement.size();
  }
}

bool ContainsWord(std::string_view text, std::string_view sought) {
  return FindAtBounds(text, sought, 0) != std::string_view::npos;
}

struct Pair {
  std::string_view from;
  std::string_view to;
};

// Applied in this order; later pairs see what earlier ones made.
constexpr std::array<Pair, 26> kGrammarPairs{{
    {"I really are", "I really am"},
    {"I are", "I am"},
    {"Am you", "Are you"},
    {"I?", "me?"},
    {"don't me", "don't I"},
    {"dont me", "dont I"},
    {" I.", " me."},
    {"for I am", "for me are"},
    {"with I", "with me"},
    {"with me am", "with me is"},
    {"I were", "I was"},
    {"me want", "I want"},
    {"give I", "give me"},
    {"lets I", "lets me"},
    {"i'm", "I'm"},
    {". Me", ". I"},
    {"me like", "I like"},
    {"were a", "was a"},
    {"you was", "you were"},
    {"You was", "You were"},
    {"get I", "get me"},
    {"me are", "I am"},
    {". you ", ". You "},
    {" like me ", " like I "},
    {" fuck I ", " fuck me "},
    {"Me ", "I "},
}};

constexpr std::array<std::string_view, 3> kSentenceMarks{". ", "? ", "! "};

bool IsBlank(char c) { return c == ' '; }

}  // namespace

Text FixGrammar(Text& text) {
  for (const Pair& pair : kGrammarPairs) ReplaceWordsExact(text, pair.from, pair.to);

  // Only the character after the first mark decides which occurrences are
  // raised; a mark at the very start of the text raises nothing.
  for (std::string_view mark : kSentenceMarks) {
    const std::size_t first = text.find(mark);
    if (first == Text::npos || first == 0) continue;
    const std::size_t next = first + mark.size();
    if (next >= text.size()) continue;  // mark + "" is the mark itself
    Text plain(mark);
    plain += text[next];
    Text raised(mark);
    raised += UpperCopy(std::string_view(&text[next], 1));
    std::size_t pos = 0;
    while ((pos = text.find(plain, pos)) != Text::npos) {
      text.replace(pos, plain.size(), raised);
      pos += raised.size();
    }
  }
  return text;
}

void FixYouAndI(Text& text) {
  if (ContainsWord(text, "me and you")) ReplaceWordsNoCase(text, "me and you", "you and I");
  // The "I" that closes a "you and I" (as the first step leaves "me and you
  // and me and you") does not open an "I and you".
  if (ContainsWord(text, "I and you"))
    ReplaceWordsNoCase(text, "I and you", "you and I", "you and ");
  if (ContainsWord(text, "I.")) ReplaceWordsNoCase(text, "I.", "me.");
  if (ContainsWord(text, "you and I am")) ReplaceWordsNoCase(text, "you and I am", "you and I are");
}

void CapitalizeFirstLetter(Text& text) {
  if (text.empty()) return;
  const Text first = UpperCopy(std::string_view(text.data(), 1));
  text.replace(0, 1, first);
}

void EnsureEndPunctuation(Text& text) {
  if (text.empty()) return;
  text = TrimWhitespace(text);
  const bool endsWithStop = !text.empty() && text.back() == '.';
  if (!endsWithStop && text.find('?') == Text::npos) text += '.';
}

void FinishSentence(Text& text) {
  if (text.empty()) return;
  CapitalizeFirstLetter(text);
  EnsureEndPunctuation(text);
}

void JoinWords2(Text& text) {
  const Text trimmed = TrimWhitespace(text);
  Text out;
  out.reserve(trimmed.size());
  for (std::size_t k = 0; k < trimmed.size(); ++k) {
    const char c = trimmed[k];
    const char next = k + 1 < trimmed.size() ? trimmed[k + 1] : '\0';
    if (IsBlank(c) && IsBlank(next)) continue;
    if (IsBlank(c) && (next == ',' || next == '.' || next == '?' || next == '!')) {
      out += next;
      ++k;
      continue;
    }
    out += c;
  }
  text = std::move(out);
}

void JoinWords(Text& text) {
  JoinWords2(text);

  // One flag serves double quotes and apostrophes alike. Positions always
  // refer to the text as it stands after any deletion.
  bool open = false;
  auto closeMark = [&](std::size_t k) {
    open = false;
    if (k > 0 && IsBlank(text[k - 1])) text.erase(k - 1, 1);
  };
  auto openMark = [&](std::size_t k) {
    open = true;
    if (k + 1 < text.size() && IsBlank(text[k + 1])) text.erase(k + 1, 1);
  };
  auto inWord = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };

  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '"') {
      if (open) closeMark(k);
      else openMark(k);
    }
    if (k >= text.size() || text[k] != '\'') continue;
    const std::size_t last = text.size() - 1;
    if (k == 0) {
      if (open) open = false;
      else openMark(k);
    } else if (k == last) {
      if (open) closeMark(k);
      else open = true;
    } else if (inWord(text[k - 1]) && inWord(text[k + 1])) {
      // an apostrophe inside a word: "don't", "rock'n'roll"
    } else if (open) {
      closeMark(k);
    } else {
      openMark(k);
    }
  }
}

}  // namespace zuq
