// The reply choice: runs the statement search on the user message and picks
// the best-ranked candidate that is not one of the last 100 replies, keeps the
// reply history and counts the use of the chosen statement in the memory
// text. The paragraph helpers step through g_combinedMemory (statements
// separated by CR LF CR LF) one paragraph at a time.
//
// Use counter: a statement may end with " #[" count "]#" ("I like tea #[3]#").
// A tag is recognised when the first "#[" stands after the text's first
// character; its count text runs from there to the first "]#" (empty when
// "]#" is missing or comes first). The count is raised only where the
// statement stands between two line ends in g_memory.
#pragma once

#include <optional>
#include <string_view>

#include "core/state.h"

namespace zuq {

// Searches for g_inMessage (without ".", "?" and "!") and leaves the reply,
// tag removed, in g_response (empty when nothing was found). Also updates
// g_prevOutMessage and its two elders, g_lastRawOutMessages, the ring of
// recent replies and g_lastRelevance (the chosen candidate's score).
void GetResponse();

// The paragraph of g_combinedMemory that holds the 1-based `cursor` (its whole
// part); moves the cursor and g_memoryCursor to the paragraph's first
// character. Empty (cursor unchanged) when no separator follows the cursor or
// the cursor lies outside the text.
Text GetParagraphAtCursor(double& cursor);
// The paragraph before the one at g_memoryCursor, moving g_memoryCursor to it;
// empty at the start of the text.
Text GetPreviousParagraph();

// The count text of a statement's use-counter tag, or nothing when the
// statement carries no recognised tag.
std::optional<Text> UseCountText(std::string_view statement);
// Removes the use-counter tag from `statement` and raises its count in
// g_memory where "CR LF statement tag CR LF" stands (letter case ignored). A
// count that is not a number starts again at 1. No tag: nothing changes.
void CountStatementUse(Text& statement);

}  // namespace zuq
