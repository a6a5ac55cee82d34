#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zel::testing_support {

// A canonical WAV file written byte by byte (RIFF header, "fmt " and "data" chunks), so the
// reader is checked against the format itself and not against the library it uses.
inline void PutLittle(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

inline std::string WavHeader(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                             uint32_t dataBytes) {
  std::string out = "RIFF";
  PutLittle(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLittle(out, 16, 4);
  PutLittle(out, format, 2);  // 1: integer PCM, 3: IEEE float
  PutLittle(out, channels, 2);
  PutLittle(out, rate, 4);
  PutLittle(out, uint64_t{rate} * channels * bits / 8, 4);
  PutLittle(out, channels * bits / 8, 2);
  PutLittle(out, bits, 2);
  out += "data";
  PutLittle(out, dataBytes, 4);
  return out;
}

// 16-bit integer samples, channels interleaved.
inline std::string Wav16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
  std::string out = WavHeader(1, channels, rate, 16, static_cast<uint32_t>(samples.size() * 2));
  for (int16_t s : samples) PutLittle(out, static_cast<uint16_t>(s), 2);
  return out;
}

// 32-bit float samples, channels interleaved.
inline std::string WavFloat(uint16_t channels, uint32_t rate, const std::vector<float>& samples) {
  std::string out = WavHeader(3, channels, rate, 32, static_cast<uint32_t>(samples.size() * 4));
  for (float s : samples) {
    uint32_t bits = 0;
    std::memcpy(&bits, &s, 4);
    PutLittle(out, bits, 4);
  }
  return out;
}

}  // namespace zel::testing_support
