#include "core/helpers.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "base/cp1252.h"
#include "base/hooks.h"
#include "base/msrand.h"

namespace zuq {

namespace {

// Outcome of testing one character against a bracket set.
enum class SetResult { kIn, kOut, kNoMatch };

// Tests `c` against the set whose members start at `members` and end before
// the closing "]". A "-" ranges from the previous character (code 0 at the
// start) to the next one; a "-" right before "]" fails the match.
SetResult TestSet(signed char c, std::string_view members) {
  signed char previous = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto m = static_cast<signed char>(members[i]);
    if (m == '-') {
      if (i + 1 == members.size()) return SetResult::kNoMatch;
      const auto last = static_cast<signed char>(members[++i]);
      if (previous <= c && c <= last) return SetResult::kIn;
      previous = last;
      continue;
    }
    if (m == c) return SetResult::kIn;
    previous = m;
  }
  return SetResult::kOut;
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::int32_t ClampToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

Text WithBlank(bool blank, const char* first, const char* last) {
  Text out;
  out.reserve(static_cast<std::size_t>(last - first) + 1);
  if (blank) out.push_back(' ');
  out.append(first, last);
  return out;
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

namespace {

// Whether the one-character element of the pattern at `p` (anything but "*")
// accepts `c`; `next` becomes the index after the element. A set that is
// never closed accepts nothing.
bool ElementAccepts(std::string_view pattern, std::size_t p, char c, std::size_t& next) {
  const char pc = pattern[p];
  next = p + 1;
  switch (pc) {
    case '?': return true;
    case '#': return c >= '0' && c <= '9';
    case '[': {
      std::size_t start = p + 1;
      const bool negate = start < pattern.size() && pattern[start] == '!';
      if (negate) ++start;
      const std::size_t close = pattern.find(']', start);
      if (close == std::string_view::npos) return false;
      next = close + 1;
      const SetResult r = TestSet(static_cast<signed char>(c), pattern.substr(start, close - start));
      if (r == SetResult::kNoMatch) return false;
      return (r == SetResult::kIn) != negate;
    }
    default: return c == pc;
  }
}

}  // namespace

// Every element but "*" takes exactly one character, so when the pattern
// fails after a "*" only that last "*" needs to take one character more:
// earlier ones never have to be revisited. The match costs at most text
// length times pattern length, whatever the pattern holds; related words
// that the user typed go into patterns, so a run of "*" must not make it
// exponential.
bool MatchPatternCore(std::string_view text, std::string_view pattern) {
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t star = std::string_view::npos;  // index of the last "*" met
  std::size_t resume = 0;                     // where the text after that "*" starts
  while (t < text.size()) {
    std::size_t next = 0;
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && ElementAccepts(pattern, p, text[t], next)) {
      p = next;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchesPattern(std::string_view text, std::string_view pattern) { return MatchPatternCore(text, pattern); }

Text ShortToText(std::int16_t value) { return LongToText(value); }

Text LongToText(std::int32_t value) {
  char buffer[16];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return WithBlank(value >= 0, buffer, r.ptr);
}

Text DoubleToText(double value) {
  char buffer[64];
  // Same text as "%lg" in the C locale, whatever locale the host has set.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return WithBlank(!std::isnan(value) && value >= 0, buffer, r.ptr);
}

namespace {

// The value of a text that starts, after blanks, with a plain whole number
// of at most 15 digits (exact in a double) and nothing after it that could
// carry the number on ("." , an exponent, more digits, a hex "x"); nullopt
// for anything else. Most numbers the engine reads are such, and this reads
// them as strtod would, without a copy or the C library's locale.
std::optional<double> PlainWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlankByte(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t first = i;
  std::uint64_t value = 0;
  for (; i < text.size() && i - first < 15 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  if (i == first) return std::nullopt;
  if (i < text.size()) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == 'x' || c == 'X') return std::nullopt;
  }
  const auto magnitude = static_cast<double>(value);
  return negative ? -magnitude : magnitude;
}

}  // namespace

double TextToNumber(std::string_view text) {
  if (const std::optional<double> plain = PlainWholeNumber(text)) return *plain;
  // strtod needs a terminated string; the number ends at the first byte that
  // cannot belong to it, so a bounded copy is enough.
  const Text copy(text);
  char* end = nullptr;
  const double value = strtod_l(copy.c_str(), &end, CLocale());
  if (end == copy.c_str()) return 0;
  return value;
}

std::int32_t TextToRoundedInt(std::string_view text) {
  return static_cast<std::int32_t>(RoundHalfAway(TextToNumber(text)));
}

double RoundHalfAway(double value) { return value >= 0 ? ClampToInt32(value + 0.5) : ClampToInt32(value - 0.5); }

double FloorValue(double value) {
  const std::int32_t whole = ClampToInt32(value);
  if (value < 0 && static_cast<double>(whole) != value && whole > std::numeric_limits<std::int32_t>::min()) {
    return static_cast<double>(whole) - 1.0;
  }
  return whole;
}

float RandomFraction() { return static_cast<float>(vexa::MsRand()) / 32767.0f; }

std::int32_t FindLast(std::string_view text, std::string_view sought, std::int32_t start) {
  std::size_t limit = text.size();
  if (start >= 0 && static_cast<std::size_t>(start) < limit) limit = static_cast<std::size_t>(start);
  if (limit < sought.size()) return 0;
  const std::size_t at = text.substr(0, limit).rfind(sought);
  if (at == std::string_view::npos) return 0;
  return static_cast<std::int32_t>(at + 1);
}

int FirstCharCode(std::string_view text) { return text.empty() ? 0 : static_cast<unsigned char>(text.front()); }

Text LowerCopy(std::string_view text) { return vexa::Cp1252LowerCopy(text); }

Text UpperCopy(std::string_view text) { return vexa::Cp1252UpperCopy(text); }

Text TrimWhitespace(std::string_view text) {
  std::size_t last = text.size();
  while (last > 0 && IsBlankByte(text[last - 1])) --last;
  std::size_t first = 0;
  while (first < last && IsBlankByte(text[first])) ++first;
  return Text(text.substr(first, last - first));
}

namespace {

// Whether no other character lowers to one of the key's: then the text
// matches the key where its lowered copy would, and needs no copy (most
// keys are line breaks and punctuation, and the texts run to megabytes).
bool MatchesOnlyItself(std::string_view key) {
  static const std::array<bool, 256> kLowerOfOther = [] {
    std::array<bool, 256> of{};
    for (int b = 0; b < 256; ++b) {
      const auto lower = static_cast<unsigned char>(vexa::Cp1252Lower(static_cast<char>(b)));
      if (lower != b) of[lower] = true;
    }
    return of;
  }();
  return std::none_of(key.begin(), key.end(), [](char c) { return kLowerOfOther[static_cast<unsigned char>(c)]; });
}

}  // namespace

Text ReplaceNoCase(std::string_view text, std::string_view sought, std::string_view replacement) {
  if (sought.empty()) return Text(text);
  const Text key = LowerCopy(sought);
  const bool plain = MatchesOnlyItself(key);
  const Text loweredCopy = plain ? Text() : LowerCopy(text);
  const std::string_view lowered = plain ? text : std::string_view(loweredCopy);
  const std::size_t m = key.size();
  // When the replacement holds the key, searching resumes after it; otherwise
  // at its start, so the replacement and the text after it are searched again.
  const bool skipReplacement = replacement.find(key) != std::string_view::npos;

  // `out` is finished except its last `pending` bytes (the replacement just
  // inserted, kept as passed); `tail` indexes the untouched rest of the text.
  Text out;
  out.reserve(text.size());
  std::size_t pending = 0;
  std::size_t tail = 0;
  for (;;) {
    // An occurrence that starts inside the pending replacement comes first.
    std::size_t hit = std::string_view::npos;
    for (std::size_t s = out.size() - pending; s < out.size(); ++s) {
      const std::size_t inOut = out.size() - s;
      if (inOut >= m) continue;
      if (std::string_view(out).substr(s, inOut) != std::string_view(key).substr(0, inOut)) continue;
      const std::size_t inTail = m - inOut;
      if (lowered.size() - tail < inTail) continue;
      if (std::string_view(lowered).substr(tail, inTail) != std::string_view(key).substr(inOut)) continue;
      hit = s;
      break;
    }
    if (hit != std::string_view::npos) {
      // The occurrence reaches into the tail (the key is not inside the
      // pending replacement, else nothing would be pending).
      const std::size_t inOut = out.size() - hit;
      out.resize(hit);
      tail += m - inOut;
      out.append(replacement);
      pending = replacement.size();
      continue;
    }
    const std::size_t at = lowered.find(key, tail);
    if (at == Text::npos) {
      out.append(text.substr(tail));
      return out;
    }
    out.append(text.substr(tail, at - tail));
    out.append(replacement);
    tail = at + m;
    pending = skipReplacement ? 0 : replacement.size();
  }
}

void ReplaceFirst(std::string_view sought, std::string_view replacement, Text& text) {
  const std::size_t at = text.find(sought);
  if (at == Text::npos) return;
  text.replace(at, sought.size(), replacement);
}

void DrainMessageQueue() { vexa::PumpMessages(); }

std::size_t FindExact(std::string_view text, std::string_view sought, std::size_t from) {
  if (from > text.size() || sought.size() > text.size() - from) return std::string_view::npos;
  if (sought.empty()) return from;
  const void* hit = ::memmem(text.data() + from, text.size() - from, sought.data(), sought.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

Text ReplaceAll(std::string_view text, std::string_view sought, std::string_view replacement) {
  if (sought.empty()) return Text(text);
  Text out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(sought, from)) != std::string_view::npos; from = at + sought.size()) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
  }
  out.append(text.substr(from));
  return out;
}

Text NormalizedMemoryText(std::string_view memory) {
  return ReplaceAll(ReplaceAll(memory, "\r\r", "\r\n\r\n"), "\n\n", "\r\n\r\n");
}

}  // namespace zuq
