#include "wave/SampleOps.h"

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

void ApplySegment(double* samples, int64_t totalTime, uint32_t samplingTime, int64_t editStart,
                  int64_t period, const double* work, CombineOp operation) {
  if (samplingTime == 0) return;
  const uint32_t n = SamplesIn(totalTime, samplingTime);
  const uint32_t k = SamplesIn(editStart, samplingTime);
  uint32_t m = SamplesIn(period, samplingTime);
  // A start at or past the end (or a negative one, whose low 32 bits are huge) would make
  // n - k wrap around; there is nothing to touch then.
  if (k >= n) return;
  if (static_cast<uint64_t>(m) + k > n) m = n - k;
  CombineSamples(samples + k, work, m, operation);
}

}  // namespace zel
