// The Basic run time's random numbers, as VexaDesk's own code draws them:
// a 24-bit linear congruential generator (seed * 0x43FD43FD + 0xC39EC3,
// modulo 2^24) that starts at 0x50000 in every run unless Randomize reseeds
// it. Separate from the engine's C-runtime generator (base/msrand.h).
// UI thread only.
#pragma once

#include <cstdint>

namespace vexa::qt {

// Rnd(number): number > 0 (the usual call) gives the next value in [0, 1);
// 0 repeats the last value; a negative number restarts the sequence from a
// seed made of that number's bits, so Rnd(-n) is the same for the same n.
float Rnd(float number = 1.0f);
// Randomize: reseeds from the time of day (the virtual clock's time while a
// test has one). Randomize(n): mixes n's bits into the current seed, as the
// run time does.
void Randomize();
void Randomize(double number);

// For tests: the raw 24-bit seed.
std::uint32_t RndSeed();
void SetRndSeed(std::uint32_t seed);

// Int(Rnd * count) + low: a whole number from low to low + count - 1.
int RndInt(int low, int count);

}  // namespace vexa::qt
