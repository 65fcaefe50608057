// The C run time's rand as the engine knows it: a per-thread linear
// congruential generator (0..32767) whose state starts at 1 on every thread.
#pragma once

namespace vexa {

int MsRand();
void MsSrand(unsigned seed);
constexpr int kMsRandMax = 32767;

}  // namespace vexa
