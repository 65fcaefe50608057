// Steps that go on after a failure: start-up, the window loads and their
// handlers skip a failing statement and carry on with the next one. What was
// skipped, and where, goes to the warning log of the subsystem the step
// belongs to.
#pragma once

#include <exception>

#include "common/SubsystemLog.h"

template <class F>
void Tolerant(F&& step, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  try {
    step();
  } catch (const std::exception& e) {
    qCWarning(SubsystemLog(file)).nospace()
        << "skipped a step at " << SubsystemPath(file) << ":" << line << ": " << e.what();
  }
}
