#include "wave/NoiseTable.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace zel {

NoiseTable::NoiseTable(double sigma)
    : values_(std::make_unique_for_overwrite<double[]>(kSize)),
      first_(std::make_unique_for_overwrite<uint32_t[]>(kBuckets + 1)) {
  Rebuild(sigma);
}

namespace {

// The areas under the curve of the steps from .. to - 1 of the trapezoidal sum, step j's in
// areas[j - from]. exp(-x1^2/2) of step j is exp(-x0^2/2) of step j + 1: both come from
// j * d / sigma.
void StepAreas(double* areas, uint32_t from, uint32_t to, double d, double c, double sigma) {
  const double x0 = static_cast<double>(from - 1) * d / sigma;
  double left = std::exp(-x0 * x0 * 0.5);
  for (uint32_t j = from; j < to; ++j) {
    const double x1 = static_cast<double>(j) * d / sigma;
    const double right = std::exp(-x1 * x1 * 0.5);
    areas[j - from] = (left + right) * c * 0.5;
    left = right;
  }
}

}  // namespace

void NoiseTable::Rebuild(double sigma) {
  sigma_ = sigma;
  // The expressions keep their order exactly: the table is not independent of sigma in its
  // last bits, and the samples must not depend on how the table was built.
  const double d = sigma * 6.0 / 1200000.0;
  const double c = d / (sigma * std::sqrt(6.283185307179586));
  step_ = d;
  double* const values = values_.get();
  uint32_t* const first = first_.get();
  // The table is the running sum of the steps' areas. The areas are computed a block at a
  // time before they are summed: the sum's additions form one chain, and a call to exp
  // inside it would send its running value through memory on every step. A second thread
  // computes the areas of the upper half meanwhile.
  constexpr uint32_t kHalf = kSize / 2;
  std::thread upper;
  try {
    upper = std::thread([=] { StepAreas(values + kHalf, kHalf, kSize, d, c, sigma); });
  } catch (const std::system_error&) {
    StepAreas(values + kHalf, kHalf, kSize, d, c, sigma);
  }
  // While the sum runs, first[b] collects the last index (below the last entry) whose value
  // falls in bucket b; an entry of bucket b is >= the edges of b and of every bucket below
  // it. Out-of-range values (NaN) go to the spare slot at kBuckets.
  std::fill_n(first, kBuckets + 1, 0u);
  values[0] = 0.0;
  bool rising = true;
  double value = 0.0;
  const auto sum = [&](const double* areas, uint32_t from, uint32_t to) {
    for (uint32_t j = from; j < to; ++j) {
      const double next = value + areas[j - from];
      rising &= next >= value;
      values[j] = next;
      const double scaled = next * kBucketScale;
      first[scaled < kBuckets ? static_cast<uint32_t>(scaled) : kBuckets] = j;
      value = next;
    }
  };
  constexpr uint32_t kBlock = 1024;
  double areas[kBlock];
  for (uint32_t from = 1; from < kHalf; from += kBlock) {
    const uint32_t to = std::min(from + kBlock, kHalf);
    StepAreas(areas, from, to, d, c, sigma);
    sum(areas, from, to);
  }
  if (upper.joinable()) upper.join();
  sum(values + kHalf, kHalf, kSize);
  indexed_ = rising;
  if (!rising) return;

  // The first index whose value reaches the edge of bucket b follows the last index of any
  // bucket below b; the walk stops at the last entry.
  uint32_t last = 0;
  for (uint32_t b = 0; b < kBuckets; ++b) {
    const uint32_t below = last;
    last = std::max(last, std::min(first[b], kSize - 2));
    first[b] = below + 1;
  }
  first[kBuckets] = kSize - 1;
}

uint32_t NoiseTable::Bisect(double a) const {
  uint32_t lo = 0, hi = kSize - 1;
  while (hi - lo >= 2) {
    const uint32_t mid = (lo + hi) / 2;
    if (a <= values_[mid]) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return lo;
}

}  // namespace zel
