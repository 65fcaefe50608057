#include "qt/basicrnd.h"

#include <QTime>

#include "qt/clock.h"

#include <cmath>
#include <cstring>

namespace vexa::qt {
namespace {

std::uint32_t g_seed = 0x50000;
float g_last = 0.0f;

float Step() {
  g_seed = (g_seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  g_last = float(g_seed) / 16777216.0f;
  return g_last;
}

}  // namespace

float Rnd(float number) {
  if (number == 0.0f) return g_last;
  if (number < 0.0f) {
    std::uint32_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    g_seed = (bits + (bits >> 24)) & 0xFFFFFFu;
  }
  return Step();
}

void Randomize(double number) {
  std::uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  std::uint32_t hi = std::uint32_t(bits >> 32);
  hi ^= hi >> 16;
  g_seed = (g_seed & 0xFF0000FFu) | ((hi & 0xFFFFu) << 8);
}

void Randomize() {
  // The run time's Timer: seconds since midnight, as a single; under a
  // test's virtual clock its time stands for the time of day, so a reseeded
  // draw repeats from run to run.
  const VirtualClock* virtualClock = VirtualClock::Current();
  const qint64 ms = virtualClock ? virtualClock->Now() % 86400000 : QTime::currentTime().msecsSinceStartOfDay();
  const float seconds = float(ms) / 1000.0f;
  Randomize(double(seconds));
}

std::uint32_t RndSeed() { return g_seed; }
void SetRndSeed(std::uint32_t seed) { g_seed = seed & 0xFFFFFFu; }

int RndInt(int low, int count) { return int(std::floor(Rnd() * float(count))) + low; }

}  // namespace vexa::qt
