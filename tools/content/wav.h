// The sound generators' file form: 16-bit PCM mono WAV, each sample clamped
// to [-1, 1] and rounded, so the bytes are the same on every machine.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vexa::content {

inline void PutLe16(std::string& out, std::uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}

inline void PutLe32(std::string& out, std::uint32_t v) {
  PutLe16(out, std::uint16_t(v & 0xFFFF));
  PutLe16(out, std::uint16_t(v >> 16));
}

inline std::string MonoPcm16Wav(const std::vector<double>& samples, int rate) {
  std::string pcm;
  for (double v : samples) {
    const long s = std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0);
    PutLe16(pcm, std::uint16_t(std::int16_t(s)));
  }
  std::string wav = "RIFF";
  PutLe32(wav, std::uint32_t(36 + pcm.size()));
  wav += "WAVEfmt ";
  PutLe32(wav, 16);
  PutLe16(wav, 1);  // PCM
  PutLe16(wav, 1);  // mono
  PutLe32(wav, std::uint32_t(rate));
  PutLe32(wav, std::uint32_t(rate * 2));
  PutLe16(wav, 2);
  PutLe16(wav, 16);
  wav += "data";
  PutLe32(wav, std::uint32_t(pcm.size()));
  return wav + pcm;
}

}  // namespace vexa::content
