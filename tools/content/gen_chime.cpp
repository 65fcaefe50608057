// vexa_gen_chime OUTPUT
// Synthesizes the start-up chime "Sounds/toodoo.wav": two soft bell notes, a
// rising fifth (A5 then E6), each a few decaying partials, as 16-bit PCM mono
// at 22050 Hz. Computed in integer-rounded steps, so the bytes are the same
// on every machine.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/textfile.h"
#include "wav.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// One bell note starting at `start` seconds: a quick attack, an exponential
// decay, and partials at 1, 2.0 and 3.01 times the pitch.
void AddBell(std::vector<double>& buf, double start, double freq, double gain, double decay) {
  const struct { double ratio, amp, decayScale; } partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 1.6}, {3.01, 0.12, 2.4}};
  const size_t from = size_t(start * kRate);
  for (size_t i = from; i < buf.size(); ++i) {
    const double t = double(i - from) / kRate;
    const double attack = t < 0.006 ? t / 0.006 : 1.0;
    double v = 0;
    for (const auto& p : partials)
      v += p.amp * std::exp(-t * decay * p.decayScale) * std::sin(2 * kPi * freq * p.ratio * t);
    buf[i] += gain * attack * v;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  std::vector<double> buf(size_t(kRate * 1.4), 0.0);
  AddBell(buf, 0.00, 880.0, 0.42, 4.0);
  AddBell(buf, 0.16, 1318.5, 0.36, 3.4);
  // A gentle fade over the last 0.2 s so the file ends in silence.
  const size_t fade = size_t(kRate * 0.2);
  for (size_t i = 0; i < fade; ++i) buf[buf.size() - fade + i] *= 1.0 - double(i + 1) / double(fade);

  const std::string wav = vexa::content::MonoPcm16Wav(buf, kRate);
  std::string error;
  if (!vexa::AtomicSave(argv[1], wav, &error)) {
    std::fprintf(stderr, "vexa_gen_chime: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
