/*
 * Builds export files in memory as byte strings: a NumPy .npy float64 array and a one-channel WAV.
 * PutLe writes every multi-byte field little-endian, low byte first. WavFileBytes writes the RIFF
 * header, the fmt chunk, an optional fact chunk and the data, counting clipped and non-finite
 * samples as it goes.
 */
#include "tool/WaveformExport.h"

#include <bit>
#include <cmath>
#include <string_view>

namespace zel {
namespace {

void PutLe(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::string NpyFileBytes(std::span<const double> samples) {
  std::string dict = "{'descr': '<f8', 'fortran_order': False, 'shape': (" +
                     std::to_string(samples.size()) + ",), }";
  // Magic, version and the 2-byte length take 10 bytes; the data start on a 64-byte line.
  while ((10 + dict.size() + 1) % 64 != 0) dict += ' ';
  // The padding loop already counted this newline with its + 1: a 60-byte dict pads to 117, and
  // with the newline 10 + 118 = 128.
  dict += '\n';
  // The magic string and version 1.0; the explicit length of 8 keeps the zero byte.
  std::string out("\x93NUMPY\x01\x00", 8);
  PutLe(out, dict.size(), 2);
  out += dict;
  out.reserve(out.size() + samples.size() * 8);
  for (double v : samples) PutLe(out, std::bit_cast<uint64_t>(v), 8);
  return out;
}

WavExport WavFileBytes(std::span<const double> samples, int64_t samplingTime,
                       WavSampleFormat format, double fullScale) {
  WavExport w;
  const double rate = 1e9 / static_cast<double>(samplingTime);
  w.rate = static_cast<uint32_t>(std::llround(rate));
  // Set when 10^9 is not a whole multiple of samplingTime: 20833 ns gives 48000.77 Hz, which is
  // written as 48001.
  w.rateRounded = 1000000000 % samplingTime != 0;
  const bool isFloat = format == WavSampleFormat::F32;
  const int bytes = format == WavSampleFormat::S16 ? 2 : format == WavSampleFormat::S24 ? 3 : 4;
  // S24 and F32 both get 8388607 here, but F32 never reads it.
  const int64_t largest = format == WavSampleFormat::S16 ? 32767 : 8388607;
  const uint64_t dataBytes = samples.size() * static_cast<uint64_t>(bytes);
  // Float samples take the extended fmt chunk and a fact chunk, as the format asks.
  const uint32_t fmtBytes = isFloat ? 18 : 16;
  const uint32_t factBytes = isFloat ? 12 : 0;
  std::string& out = w.bytes;
  out.reserve(44 + 14 + dataBytes);
  out += "RIFF";
  // The RIFF size counts everything after this field: the WAVE tag (4), the fmt chunk, the fact
  // chunk, the data header (8) and the samples.
  PutLe(out, 4 + (8 + fmtBytes) + factBytes + 8 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, fmtBytes, 4);
  // Tag 3 means IEEE float and 1 means integer PCM. It is followed by one channel, the rate, bytes
  // per second, a block align of one sample and the bit depth.
  PutLe(out, isFloat ? 3 : 1, 2);
  PutLe(out, 1, 2);
  PutLe(out, w.rate, 4);
  PutLe(out, uint64_t{w.rate} * static_cast<uint64_t>(bytes), 4);
  PutLe(out, static_cast<uint64_t>(bytes), 2);
  PutLe(out, static_cast<uint64_t>(bytes) * 8, 2);
  if (isFloat) {
    PutLe(out, 0, 2);
    out += "fact";
    PutLe(out, 4, 4);
    PutLe(out, samples.size(), 4);
  }
  out += "data";
  PutLe(out, dataBytes, 4);
  for (double v : samples) {
    if (!std::isfinite(v)) ++w.nonFinite;
    if (isFloat) {
      PutLe(out, std::bit_cast<uint32_t>(static_cast<float>(v)), 4);
      continue;
    }
    int64_t code = 0;
    if (std::isfinite(v)) {
      // With S16 and fullScale 2.5, 1.25 V gives 16384 (16383.5 rounded), and 3 V gives 39320,
      // which clips to 32767; the lowest code is -32768.
      const double scaled = std::round(v / fullScale * static_cast<double>(largest));
      if (scaled > static_cast<double>(largest)) {
        code = largest;
        ++w.clipped;
      } else if (scaled < static_cast<double>(-largest - 1)) {
        code = -largest - 1;
        ++w.clipped;
      } else {
        code = static_cast<int64_t>(scaled);
      }
    }
    // A negative code becomes two's complement in uint64, and PutLe keeps only the low bytes, so
    // -1 in S24 is ff ff ff.
    PutLe(out, static_cast<uint64_t>(code), bytes);
  }
  return w;
}

}  // namespace zel
