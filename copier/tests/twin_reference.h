// The target file of a copy as found by listing the target folder again for
// every file. The tests hold the kept listing to it.
#pragma once

#include <string>

namespace vexa::copier::testing {

// The entry of `folder` that a file `name` is copied to.
std::string ReferenceTargetName(const std::string& folder, const std::string& name);

}  // namespace vexa::copier::testing
