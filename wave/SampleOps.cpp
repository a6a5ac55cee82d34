/*
 * Clears, combines and merges waveform sample buffers, where a generated segment is merged at a
 * time offset. ApplySegment and CountNonFiniteAfterSegment both get their index range from
 * SegmentRangeOf, so the count covers exactly the samples the apply would write. Combined repeats
 * CombineSamples' arithmetic for one pair of values, so a caller can count NaN or infinite results
 * before changing anything.
 */
#include "wave/SampleOps.h"

#include <cmath>

#include "wave/SegmentWindow.h"

namespace zel {

void ClearSamples(double* buffer, uint32_t count) {
  for (uint32_t j = 0; j < count; ++j) buffer[j] = 0.0;
}

void CombineSamples(double* destination, const double* source, uint32_t count,
                    CombineOp operation) {
  switch (operation) {
    case CombineOp::Replace:
      for (uint32_t j = 0; j < count; ++j) destination[j] = source[j];
      break;
    case CombineOp::Add:
      for (uint32_t j = 0; j < count; ++j) destination[j] += source[j];
      break;
    case CombineOp::Subtract:
      for (uint32_t j = 0; j < count; ++j) destination[j] -= source[j];
      break;
    case CombineOp::Multiply:
      for (uint32_t j = 0; j < count; ++j) destination[j] *= source[j];
      break;
  }
}

namespace {

// The samples a segment touches: `count` of them from index `first`.
struct SegmentRange {
  uint32_t first = 0;
  uint32_t count = 0;
};

// Example: totalTime 1000, samplingTime 10, editStart 950 and period 100 give n = 100, k = 95 and
// m = 10, and since 95 + 10 > 100 the segment is cut to m = 5.
SegmentRange SegmentRangeOf(int64_t totalTime, uint32_t samplingTime, int64_t editStart,
                            int64_t period) {
  // A zero sampling time gives an empty range here, before any division by it.
  if (samplingTime == 0) return {};
  const uint32_t n = SamplesIn(totalTime, samplingTime);
  const uint32_t k = SamplesIn(editStart, samplingTime);
  uint32_t m = SamplesIn(period, samplingTime);
  // A start at or past the end (or a negative one, whose low 32 bits are huge) would make
  // n - k wrap around; there is nothing to touch then.
  if (k >= n) return {};
  // The sum is widened to 64 bits so that a huge m cannot wrap past n.
  if (static_cast<uint64_t>(m) + k > n) m = n - k;
  return {k, m};
}

double Combined(double w, double g, CombineOp operation) {
  switch (operation) {
    case CombineOp::Replace:
      return g;
    case CombineOp::Add:
      return w + g;
    case CombineOp::Subtract:
      return w - g;
    case CombineOp::Multiply:
      return w * g;
  }
  // An unknown code returns the waveform value unchanged, as CombineSamples leaves the destination
  // alone.
  return w;
}

}  // namespace

void ApplySegment(double* samples, int64_t totalTime, uint32_t samplingTime, int64_t editStart,
                  int64_t period, const double* work, CombineOp operation) {
  const SegmentRange r = SegmentRangeOf(totalTime, samplingTime, editStart, period);
  // On an empty range the count is zero, so nothing is read or written.
  CombineSamples(samples + r.first, work, r.count, operation);
}

uint32_t CountNonFiniteAfterSegment(const double* samples, int64_t totalTime, uint32_t samplingTime,
                                    int64_t editStart, int64_t period, const double* work,
                                    CombineOp operation) {
  const SegmentRange r = SegmentRangeOf(totalTime, samplingTime, editStart, period);
  uint32_t count = 0;
  for (uint32_t j = 0; j < r.count; ++j) {
    // The work buffer is indexed from 0 while the samples start at r.first.
    if (!std::isfinite(Combined(samples[r.first + j], work[j], operation))) ++count;
  }
  return count;
}

}  // namespace zel
