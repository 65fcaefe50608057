// Small reads of the memory text.
#pragma once

#include <QString>

// From a random place of MemoryText: the entry between the next blank line
// (CR LF CR LF) and the one after it; empty when there is no second one.
QString GetRandomMemoryEntry();
