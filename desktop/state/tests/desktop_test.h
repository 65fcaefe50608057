// The base of the desktop tests' fixtures: each test starts from the
// program's shared state as a fresh program has it, whatever the tests
// before it left. The reset runs as the fixture is made, so a fixture's own
// SetUp (and its members' initialisers) build on it and cannot skip it.
#pragma once

#include <gtest/gtest.h>

#include "app/DesktopState.h"

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() { ResetAllDesktopState(); }
};
