#pragma once

#include <cstdint>

#include "base/Random.h"

namespace zel {

// Zero-mean Gaussian noise with standard deviation sigma (V), cut off just short of
// +-6 sigma, drawn from the C run-time generator seeded with the clock's second: two calls
// within the same second give the same samples. Refused for a negative (or NaN) sigma.
bool MakeNoise(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
               double sigma, const Clock& clock = SystemClock());

}  // namespace zel
