#pragma once

#include <cstdint>

namespace zel {

// How a generated segment is merged into the waveform. The codes are the ones the dialogs'
// apply buttons pass; any other code leaves the waveform unchanged.
enum class CombineOp : int32_t {
  Replace = 0,   // w = g
  Add = 1,       // w = w + g
  Subtract = 2,  // w = w - g
  Multiply = 3,  // w = w * g
};

// Sets count samples to 0.0.
void ClearSamples(double* buffer, uint32_t count);

// Applies the operation to destination[j] with source[j] for j in 0 .. count-1.
void CombineSamples(double* destination, const double* source, uint32_t count, CombineOp operation);

// Merges the first period/samplingTime samples of the work buffer into the waveform from
// index editStart/samplingTime on, cut at the waveform's last sample (totalTime/samplingTime
// samples). An edit start at or beyond the end changes nothing.
void ApplySegment(double* samples, int64_t totalTime, uint32_t samplingTime, int64_t editStart,
                  int64_t period, const double* work, CombineOp operation);

// How many of the samples ApplySegment would write come out NaN or infinite.
uint32_t CountNonFiniteAfterSegment(const double* samples, int64_t totalTime, uint32_t samplingTime,
                                    int64_t editStart, int64_t period, const double* work,
                                    CombineOp operation);

}  // namespace zel
