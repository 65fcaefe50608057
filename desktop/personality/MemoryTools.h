// Single entries of a memory text, whose entries are separated by blank
// lines (CR LF CR LF). Positions are 1-based character positions owned by
// the caller's walk.
#pragma once

#include <QString>

// The entry of `text` that holds `position`, up to the next blank line;
// moves `position` to the entry's start. "" (position unchanged) when no
// blank line follows, or one starts right at the first character.
QString GetMemoryEntryAt(const QString& text, qsizetype& position);
// The entry before the one at `position`: steps back over the line breaks in
// front of the current entry to the previous entry and returns it, moving
// `position` to its start. "" once the walk reaches the text's first
// character.
QString GetPreviousMemoryEntry(const QString& text, qsizetype& position);
// An entry of MemoryText from a place drawn at random (the generator is
// seeded from the clock first); "" when none follows that place.
QString GetRandomMemoryEntry();
// The entry GetRandomMemoryEntry takes for the drawn place `r` (0 to the
// length - 1): the text between the first blank line at or after `r` and the
// next one that starts at least eight characters after it.
QString MemoryEntryAfter(const QString& text, qsizetype r);
