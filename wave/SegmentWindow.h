#pragma once

#include <cstdint>

namespace zel {

// Sample counts and indices of a segment window. A time divided by the sampling time is
// truncated toward zero and only its low 32 bits are kept, as everywhere in the waveform.
inline uint32_t SamplesIn(int64_t time, uint32_t samplingTime) {
  return static_cast<uint32_t>(time / static_cast<int64_t>(samplingTime));
}

// The check every generator makes before its own: samplingTime <= period <= totalTime, with
// the sampling time widened without sign. A zero sampling time would divide by zero and is
// refused as well.
inline bool PeriodFits(int64_t totalTime, uint32_t samplingTime, int64_t period) {
  return samplingTime != 0 && period >= static_cast<int64_t>(samplingTime) && totalTime >= period;
}

}  // namespace zel
