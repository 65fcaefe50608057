// A plain statement search, written rule by rule with one substring search
// per score item and per statement, and ranked with the bubble sort the rules
// describe. The tests hold the fast search to it: same candidates, same
// scores, same order.
#pragma once

#include "core/state.h"

namespace zuq::testing {

void ReferenceFindStatement(Text message);

}  // namespace zuq::testing
