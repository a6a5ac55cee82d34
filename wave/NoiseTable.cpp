#include "wave/NoiseTable.h"

#include <cmath>

namespace zel {

NoiseTable::NoiseTable(double sigma) : sigma_(sigma), values_(kSize) {
  // The expressions keep their order exactly: the table is not independent of sigma in its
  // last bits, and the samples must not depend on how the table was built.
  const double d = sigma * 6.0 / 1200000.0;
  const double c = d / (sigma * std::sqrt(6.283185307179586));
  step_ = d;
  values_[0] = 0.0;
  // exp(-x1^2/2) of entry j is exp(-x0^2/2) of entry j + 1: both come from j * d / sigma.
  const double x0 = 0.0 * d / sigma;
  double left = std::exp(-x0 * x0 * 0.5);
  bool rising = true;
  for (uint32_t j = 1; j < kSize; ++j) {
    const double x1 = static_cast<double>(j) * d / sigma;
    const double right = std::exp(-x1 * x1 * 0.5);
    values_[j] = values_[j - 1] + (left + right) * c * 0.5;
    rising = rising && values_[j] >= values_[j - 1];
    left = right;
  }
  if (!rising) return;

  // The edges rise with b and the values with their index, so one walk through the table
  // finds every bucket's first index (what a search per bucket would find).
  first_.resize(kBuckets + 1);
  uint32_t j = 1;
  for (uint32_t b = 0; b < kBuckets; ++b) {
    const double edge = static_cast<double>(b) / kBucketScale;
    while (j < kSize - 1 && values_[j] < edge) ++j;
    first_[b] = j;
  }
  first_[kBuckets] = kSize - 1;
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
