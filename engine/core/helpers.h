// The engine's text and number helpers. Statements, tokens and file lines are
// compared byte for byte, so these helpers keep exact, fixed behaviour:
// 1-based positions (0 = not found), a blank in front of non-negative numbers
// turned into text, rounding half away from zero, CP-1252 letter case.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/state.h"

namespace zuq {

// True when the whole text matches the pattern (case-sensitive).
//   ?        any one character          #     one digit 0-9
//   *        any run, shortest first    [set] [!set]  one character in / not in set
// A set lists characters and ranges ("a-z", compared as signed 8-bit codes);
// a leading "-" ranges from code 0; "-" right before "]" fails every character
// not matched by an earlier member; a set that is never closed matches nothing.
bool MatchesPattern(std::string_view text, std::string_view pattern);
// The recursive matcher behind MatchesPattern.
bool MatchPatternCore(std::string_view text, std::string_view pattern);

// "%hd", "%d" and "%lg" conversions with one blank in front when the number is
// not negative (a NaN gets no blank). Independent of the process locale.
Text ShortToText(std::int16_t value);
Text LongToText(std::int32_t value);
Text DoubleToText(double value);

// The "%lg" input conversion applied to the start of the text; 0 when the text
// does not begin with a number. Independent of the process locale.
double TextToNumber(std::string_view text);
// TextToNumber rounded half away from zero ("-2.5" gives -3).
std::int32_t TextToRoundedInt(std::string_view text);
// The whole number nearest to the value, halves away from zero.
double RoundHalfAway(double value);
// The largest whole number not above the value.
double FloorValue(double value);

// rand() / 32767 in single precision: 0.0 to 1.0, both included.
float RandomFraction();

// 1-based position of the last occurrence of `sought` that ends within the
// first `start` characters (start < 0: the whole text); 0 when none. An empty
// sought text is found at limit + 1.
std::int32_t FindLast(std::string_view text, std::string_view sought, std::int32_t start);

// The first byte as 0..255; 0 for an empty text.
int FirstCharCode(std::string_view text);

Text LowerCopy(std::string_view text);
Text UpperCopy(std::string_view text);
// Without leading and trailing blanks, tabs, line ends, vertical tabs and form feeds.
Text TrimWhitespace(std::string_view text);

// Every occurrence of `sought`, in any letter case, replaced by `replacement`.
// The search resumes at the start of each inserted replacement, so "  " -> " "
// collapses a run of blanks; when the replacement itself contains the sought
// text, each occurrence is replaced once.
Text ReplaceNoCase(std::string_view text, std::string_view sought, std::string_view replacement);
// The 0-based place of the first exact occurrence of `sought` at or after
// `from`, or npos; as std::string_view::find, but it skips through a long
// text instead of stopping at every copy of the sought text's first byte.
std::size_t FindExact(std::string_view text, std::string_view sought, std::size_t from = 0);
// Every exact occurrence of `sought` replaced, left to right; inserted text is
// not searched again. An empty sought text leaves the text as it is.
Text ReplaceAll(std::string_view text, std::string_view sought, std::string_view replacement);

// The memory text with its blank lines in the CR LF CR LF form that memory
// readers expect (a text-mode round trip or a host may leave "\r\r" or "\n\n").
Text NormalizedMemoryText(std::string_view memory);

// Replaces the first exact occurrence of `sought` in `text` (an empty sought
// text counts as found at the start).
void ReplaceFirst(std::string_view sought, std::string_view replacement, Text& text);

// Lets the host handle its waiting events (throttled), so its windows stay
// responsive during long engine work.
void DrainMessageQueue();

}  // namespace zuq
