// The type information of IZUQAiEngine: GetIDsOfNames and Invoke of the
// engine object, built from the one member list of the interface header.
#pragma once

#include "zuqai.h"

namespace zuq::server {

// The interface's type information. It lives as long as the library; its
// AddRef and Release do not count.
ITypeInfo* EngineTypeInfo();

}  // namespace zuq::server
