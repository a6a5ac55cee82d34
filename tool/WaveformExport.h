#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zel {

// The sample formats of an exported WAV file.
enum class WavSampleFormat : uint8_t { S16, S24, F32 };

// A .npy file (format version 1) of one little-endian float64 array: the samples in volts.
std::string NpyFileBytes(std::span<const double> samples);

// A WAV file of one channel. Float samples are the volts as float32; integer samples are
// volts / fullScale times the largest code, rounded to nearest and clipped (never wrapped);
// a sample that is not finite becomes 0. The rate is 10^9 / samplingTime (ns) rounded to a
// whole Hz.
struct WavExport {
  std::string bytes;
  uint32_t rate = 0;
  bool rateRounded = false;
  int64_t clipped = 0;
  int64_t nonFinite = 0;
};
WavExport WavFileBytes(std::span<const double> samples, int64_t samplingTime,
                       WavSampleFormat format, double fullScale);

}  // namespace zel
