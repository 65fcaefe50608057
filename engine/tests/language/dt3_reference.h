// A plain DT3 parse, written rule by rule, that the fast parse is held to.
#pragma once

#include "core/state.h"

namespace zuq::testing {

// StartDT3Parse as the rules describe it (a parse already running is left
// alone, without the message box).
void ReferenceDT3Parse(const Text& memoryText, const Text& trivialText, short level);

}  // namespace zuq::testing
