/*
 * Steps a per-thread 32-bit state and returns its bits 16 to 30.
 */
#include "msrand.h"

#include <cstdint>

namespace vexa {
namespace {
thread_local std::uint32_t t_state = 1;
}

int MsRand() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFF);
}

void MsSrand(unsigned seed) { t_state = seed; }

}  // namespace vexa
