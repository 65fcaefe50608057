// Steps that go on after a failure: start-up, the window loads and their
// handlers skip a failing statement and carry on with the next one.
#pragma once

#include <exception>

template <class F>
void Tolerant(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}
