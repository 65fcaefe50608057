// The Basic run time's Like operator with binary comparison: a whole-text,
// case-sensitive pattern match. In the pattern "*" matches any run of
// characters (also none), "?" one character, "#" one digit, "[list]" one
// character of the list (ranges such as "a-z" allowed) and "[!list]" one
// character not in it; every other character matches itself, so "[?]",
// "[*]", "[#]" and "[[]" match those characters literally.
//
// Inside a list a "-" first or last is a literal, "!" is literal unless it
// comes first, and "[]" matches nothing at all (it is skipped). A pattern the
// run time would refuse (an unclosed "[", a range that runs backwards)
// matches no text: callers that build patterns from user text get "no match"
// instead of an error.
#pragma once

#include <QString>

namespace vexa::qt {

bool Like(const QString& text, const QString& pattern);
// False for a pattern the run time would refuse (see above).
bool IsValidLikePattern(const QString& pattern);

}  // namespace vexa::qt
