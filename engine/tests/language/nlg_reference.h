// A plain NLG table build, step by step as the rules give it: every pair
// counted by a search of every statement, and a line written unless the
// table text so far holds it. The tests hold the fast build to it.
#pragma once

#include "core/state.h"

namespace zuq::testing {

// ProcessNLGWeightsCore as the rules describe it, draining the host's queue
// once per statement searched and once per pair.
void ReferenceProcessNLGWeights(int type);

}  // namespace zuq::testing
