#include "language/grammar.h"

#include <array>
#include <span>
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

// Conditions on what stands around an occurrence: none of `notAfter` right
// before it; one of `onlyAfter` right before it (or the start of the text or
// of a sentence, when `onlyAfter` holds "^"); one of `onlyBefore` right after
// it. An empty list asks nothing.
struct Around {
  std::span<const std::string_view> notAfter = {};
  std::span<const std::string_view> onlyAfter = {};
  std::span<const std::string_view> onlyBefore = {};
};

bool StartsWith(std::string_view text, std::size_t pos, std::string_view head) {
  return text.substr(pos).starts_with(head);
}

bool Fits(std::string_view text, std::size_t pos, std::size_t end, const Around& around) {
  for (std::string_view before : around.notAfter)
    if (EndsWith(text, pos, before)) return false;
  if (!around.onlyAfter.empty()) {
    bool any = false;
    for (std::string_view before : around.onlyAfter)
      any = any || (before == "^" ? pos == 0 || EndsWith(text, pos, ". ") || EndsWith(text, pos, "? ") ||
                                        EndsWith(text, pos, "! ")
                                  : EndsWith(text, pos, before));
    if (!any) return false;
  }
  if (!around.onlyBefore.empty()) {
    bool any = false;
    for (std::string_view after : around.onlyBefore) {
      // The word after must end there: "want" is no "wanted".
      const std::size_t stop = end + after.size();
      any = any || (StartsWith(text, end, after) && (stop >= text.size() || !IsLetter(text[stop])));
    }
    if (!any) return false;
  }
  return true;
}

// First occurrence of `sought` at or after `from` that stands at word bounds
// and fits what must and must not stand around it.
std::size_t FindAtBounds(std::string_view text, std::string_view sought, std::size_t from, const Around& around = {}) {
  for (std::size_t pos = text.find(sought, from); pos != std::string_view::npos; pos = text.find(sought, pos + 1)) {
    if (AtWordBounds(text, pos, sought) && Fits(text, pos, pos + sought.size(), around)) return pos;
  }
  return std::string_view::npos;
}

// Case-sensitive replace of every bounded occurrence, left to right; the
// inserted text is not searched again.
void ReplaceWordsExact(Text& text, std::string_view sought, std::string_view replacement, const Around& around = {}) {
  std::size_t pos = 0;
  while ((pos = FindAtBounds(text, sought, pos, around)) != Text::npos) {
    text.replace(pos, sought.size(), replacement);
    pos += replacement.size();
  }
}

// The case-insensitive replace of the engine's ReplaceNoCase, restricted to
// occurrences at word bounds: the search runs on a lower-case working copy
// that receives the replacement as passed, and resumes at the start of each
// inserted replacement unless the replacement holds the key itself. The
// texts of `around` are in lower case.
void ReplaceWordsNoCase(Text& text, std::string_view sought, std::string_view replacement, const Around& around = {}) {
  if (sought.empty()) return;
  Text work = LowerCopy(text);
  const Text key = LowerCopy(sought);
  const bool keyInReplacement = Text(replacement).find(key) != Text::npos;
  std::size_t pos = 0;
  while ((pos = FindAtBounds(work, key, pos, around)) != Text::npos) {
    text.replace(pos, sought.size(), replacement);
    work.replace(pos, sought.size(), replacement);
    if (keyInReplacement) pos += replacement.size();
  }
}

bool ContainsWord(std::string_view text, std::string_view sought) {
  return FindAtBounds(text, sought, 0) != std::string_view::npos;
}

// Words a person is the object of: an "I" right after one is "me".
constexpr std::string_view kObjectWords[] = {"to ",   "with ",  "for ",  "at ",   "about ", "from ",
                                             "of ",   "like ",  "love ", "miss ", "tell ",  "give ",
                                             "help ", "trust ", "need ", "want ", "than ",  "between "};
// Verbs that follow a subject "I" ("Me want cake" is "I want cake").
constexpr std::string_view kSubjectVerbs[] = {" am",    " want", " like",  " love", " think", " have",
                                              " will",  " can",  " know",  " need", " was",   " do",
                                              " don't", " feel", " would", " hope", " really"};
constexpr std::string_view kPlural[] = {"and ", "or "};
constexpr std::string_view kSubjunctive[] = {"if ", "If ", "wish ", "wished ", "though "};
constexpr std::string_view kSentenceStart[] = {"^"};
constexpr std::string_view kYouAnd[] = {"you and "};

struct Pair {
  std::string_view from;
  std::string_view to;
  Around around = {};
};

// Applied in this order; later pairs see what earlier ones made. Each mends
// a form that is wrong wherever it stands as written here: "Am I?", "so am
// I.", "they were a team", "you like me very much" and "makes me want" are
// English and stay.
const Pair kGrammarPairs[] = {
    {"I really are", "I really am", {kPlural}},
    {"I are", "I am", {kPlural}},
    {"Am you", "Are you"},
    {"I?", "me?", {{}, kObjectWords}},
    {"don't me", "don't I"},
    {"dont me", "dont I"},
    {"I.", "me.", {{}, kObjectWords}},
    {"with I", "with me"},
    {"with me am", "with me is"},
    {"I were", "I was", {kSubjunctive}},
    {"give I", "give me"},
    {"lets I", "lets me"},
    {"i'm", "I'm"},
    {". Me", ". I", {{}, {}, kSubjectVerbs}},
    {"you was", "you were"},
    {"You was", "You were"},
    {"get I", "get me"},
    {". you ", ". You "},
    {" fuck I ", " fuck me "},
    {"Me", "I", {{}, kSentenceStart, kSubjectVerbs}},
};

constexpr std::array<std::string_view, 3> kSentenceMarks{". ", "? ", "! "};

bool IsBlank(char c) { return c == ' '; }

}  // namespace

Text FixGrammar(Text& text) {
  for (const Pair& pair : kGrammarPairs) ReplaceWordsExact(text, pair.from, pair.to, pair.around);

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
  // Not after a word that takes an object: "with me and you" stays.
  const Around notAfterObjectWord{kObjectWords};
  if (ContainsWord(text, "me and you")) ReplaceWordsNoCase(text, "me and you", "you and I", notAfterObjectWord);
  // The "I" that closes a "you and I" (as the first step leaves "me and you
  // and me and you") does not open an "I and you".
  if (ContainsWord(text, "I and you")) ReplaceWordsNoCase(text, "I and you", "you and I", Around{kYouAnd});
  // Only an "I." that is the object of the word before it: "so am I." stays.
  if (ContainsWord(text, "I.")) ReplaceWordsNoCase(text, "I.", "me.", Around{{}, kObjectWords});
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
  auto inWord = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };

  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '"') {
      if (open)
        closeMark(k);
      else
        openMark(k);
    }
    if (k >= text.size() || text[k] != '\'') continue;
    const std::size_t last = text.size() - 1;
    if (k == 0) {
      if (open)
        open = false;
      else
        openMark(k);
    } else if (k == last) {
      if (open)
        closeMark(k);
      else
        open = true;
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
