// Program-wide flags of the application shell: they stand with the rest of
// the program-wide state.
#pragma once

#include "state/CommonState.h"
