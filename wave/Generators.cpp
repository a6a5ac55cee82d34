#include "wave/Generators.h"

#include <algorithm>
#include <cmath>

#include "wave/SampleOps.h"
#include "wave/SegmentWindow.h"

namespace zel {

namespace {

// Samples covered by repeat cycles of the given length: min(n, repeat * cycle / s). The
// product of a large repeat count and a long cycle can exceed 64 bits, and its quotient can
// exceed 32 bits; either way it then covers the whole segment, so the minimum is taken on
// the full value instead of a wrapped one.
uint32_t RepeatedSamples(uint32_t n, uint32_t repeat, int64_t cycle, uint32_t samplingTime) {
  int64_t product = 0;
  if (__builtin_mul_overflow(static_cast<int64_t>(repeat), cycle, &product)) return n;
  const int64_t covered = product / static_cast<int64_t>(samplingTime);
  return covered < static_cast<int64_t>(n) ? static_cast<uint32_t>(covered) : n;
}

}  // namespace

bool MakeDc(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
            double value) {
  if (!PeriodFits(totalTime, samplingTime, period)) return false;
  const uint32_t n = SamplesIn(period, samplingTime);
  std::fill(buffer, buffer + n, value);
  return true;
}

bool MakeRamp(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
              double initial, double final) {
  if (!PeriodFits(totalTime, samplingTime, period)) return false;
  const uint32_t n = SamplesIn(period, samplingTime);
  const double step = (final - initial) / static_cast<double>(n);
  for (uint32_t i = 0; i < n; ++i) buffer[i] = static_cast<double>(i) * step + initial;
  return true;
}

bool MakeExponential(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
                     int64_t timeConstant, double initial, double final) {
  if (!PeriodFits(totalTime, samplingTime, period)) return false;
  const uint32_t n = SamplesIn(period, samplingTime);
  const double ts = static_cast<double>(samplingTime) / 1e9;
  const double tt = static_cast<double>(timeConstant) / 1e9;
  for (uint32_t i = 0; i < n; ++i) {
    buffer[i] = final + (initial - final) * std::exp(-(static_cast<double>(i) * ts) / tt);
  }
  return true;
}

bool MakeSine(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
              int64_t sinePeriod, int64_t delay, double amplitude, double offset, uint32_t repeat) {
  if (!PeriodFits(totalTime, samplingTime, period)) return false;
  if (sinePeriod < static_cast<int64_t>(samplingTime)) return false;
  const uint32_t total = SamplesIn(period, samplingTime);
  const uint32_t n = RepeatedSamples(total, repeat, sinePeriod, samplingTime);
  // Samples past the last repeat stay at 0 V, not at the offset.
  ClearSamples(buffer + n, total - n);
  const double w = 6.283185307179586 / static_cast<double>(sinePeriod);
  const double s = static_cast<double>(samplingTime);
  const double t0 = static_cast<double>(delay);
  for (uint32_t i = 0; i < n; ++i) {
    buffer[i] = offset + amplitude * std::sin((static_cast<double>(i) * s - t0) * w);
  }
  return true;
}

bool MakeRectangle(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
                   int64_t startTime, int64_t riseTime, int64_t highTime, int64_t fallTime,
                   int64_t lowTime, double highLevel, double lowLevel, uint32_t repeat) {
  if (!PeriodFits(totalTime, samplingTime, period)) return false;
  // Ends of the rise, the high part, the fall and the whole cycle; a sum that does not fit
  // in 64 bits is refused rather than wrapped.
  int64_t highStart = riseTime, fallStart = 0, lowStart = 0, cycle = 0;
  if (__builtin_add_overflow(highStart, highTime, &fallStart) ||
      __builtin_add_overflow(fallStart, fallTime, &lowStart) ||
      __builtin_add_overflow(lowStart, lowTime, &cycle)) {
    return false;
  }
  if (cycle < static_cast<int64_t>(samplingTime)) return false;
  if (!(-cycle < startTime && startTime < cycle)) return false;

  const uint32_t total = SamplesIn(period, samplingTime);
  const uint32_t n = RepeatedSamples(total, repeat, cycle, samplingTime);
  ClearSamples(buffer + n, total - n);

  // The position within the cycle, (i * s + t0) mod C in 0 .. C-1, kept by stepping instead
  // of dividing each time; unsigned sums of two values below C cannot overflow.
  const uint64_t c = static_cast<uint64_t>(cycle);
  const uint64_t advance = samplingTime % c;
  uint64_t position = static_cast<uint64_t>(startTime < 0 ? startTime + cycle : startTime);
  const double rise = static_cast<double>(riseTime);
  const double fall = static_cast<double>(fallTime);
  for (uint32_t i = 0; i < n; ++i) {
    const int64_t q = static_cast<int64_t>(position);
    if (q < highStart) {
      buffer[i] = lowLevel + (highLevel - lowLevel) / rise * static_cast<double>(q);
    } else if (q < fallStart) {
      buffer[i] = highLevel;
    } else if (q < lowStart) {
      buffer[i] = highLevel + (lowLevel - highLevel) / fall * static_cast<double>(q - fallStart);
    } else {
      buffer[i] = lowLevel;
    }
    position += advance;
    if (position >= c) position -= c;
  }
  return true;
}

}  // namespace zel
