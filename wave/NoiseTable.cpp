#include "wave/NoiseTable.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace zel {

namespace {

// The areas under the curve of the steps from .. to - 1 of the trapezoidal sum, step j's in
// areas[j - from]. exp(-x1^2/2) of step j is exp(-x0^2/2) of step j + 1: both come from
// j * d / sigma, and the expressions keep their order exactly, since the table is not
// independent of sigma in its last bits.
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

// A little beyond the index at which the table reaches the value t in 0 .. 0.5 (the
// integral of the normal distribution up to x is erf(x / sqrt 2) / 2): only where to split
// the work.
uint32_t EstimatedIndex(double t) {
  double low = 0.0, high = 6.0;
  for (int k = 0; k < 40; ++k) {
    const double x = (low + high) / 2;
    (0.5 * std::erf(x / std::sqrt(2.0)) < t ? low : high) = x;
  }
  return static_cast<uint32_t>(
      std::min<double>(NoiseTable::kSize, high / 6.0 * NoiseTable::kSize * 1.001 + 64));
}

}  // namespace

NoiseTable::NoiseTable(double sigma)
    : values_(std::make_unique_for_overwrite<double[]>(kSize)),
      first_(std::make_unique_for_overwrite<uint32_t[]>(kBuckets + 1)) {
  Rebuild(sigma);
}

void NoiseTable::Rebuild(double sigma) {
  sigma_ = sigma;
  step_ = sigma * 6.0 / 1200000.0;
  area_ = step_ / (sigma * std::sqrt(6.283185307179586));
  values_[0] = 0.0;
  built_ = 1;
  rising_ = true;
  std::fill_n(first_.get(), kBuckets + 1, 0u);
  settled_ = 0;
  lastBelow_ = 0;
}

bool NoiseTable::Covers(double a) const {
  return rising_ ? settled_ >= IndexNeeded(a) : built_ == kSize;
}

void NoiseTable::Cover(double a) {
  if (Covers(a)) return;
  // The buckets below the one that holds the last built value are settled, so the values
  // must reach the bucket after the last one needed.
  const uint32_t needed = IndexNeeded(a);
  const auto reached = [&] { return rising_ && Bucket(values_[built_ - 1]) >= needed; };
  if (!reached()) Extend(std::max(built_, EstimatedIndex(std::min(a, 0.5))));
  constexpr uint32_t kBlock = 16384;
  while (built_ < kSize && !reached()) Extend(std::min(built_ + kBlock, kSize));
  if (!rising_) return;
  if (built_ == kSize) {
    Settle(kBuckets);
    first_[kBuckets] = kSize - 1;
    settled_ = kBuckets + 1;
  } else {
    Settle(Bucket(values_[built_ - 1]));
  }
}

void NoiseTable::Extend(uint32_t to) {
  const uint32_t from = built_;
  if (to <= from) return;
  // The table is the running sum of the steps' areas. The areas are computed a block at a
  // time before they are summed: the sum's additions form one chain, and a call to exp
  // inside it would send its running value through memory on every step. For a long stretch
  // a second thread computes the areas of its upper half meanwhile.
  uint32_t split = to;
  std::thread upper;
  if (to - from >= 65536) {
    split = from + (to - from) / 2;
    const auto work = [this, split, to] {
      StepAreas(values_.get() + split, split, to, step_, area_, sigma_);
    };
    try {
      upper = std::thread(work);
    } catch (const std::system_error&) {
      work();
    }
  }
  constexpr uint32_t kBlock = 1024;
  double areas[kBlock];
  for (uint32_t block = from; block < split; block += kBlock) {
    const uint32_t end = std::min(block + kBlock, split);
    StepAreas(areas, block, end, step_, area_, sigma_);
    Sum(areas, block, end);
  }
  if (upper.joinable()) upper.join();
  Sum(values_.get() + split, split, to);
}

// Turns the areas of the steps from .. to - 1 into the table's values, and notes each
// value's index in its bucket.
void NoiseTable::Sum(const double* areas, uint32_t from, uint32_t to) {
  double* const values = values_.get();
  uint32_t* const first = first_.get();
  double value = values[from - 1];
  bool rising = rising_;
  for (uint32_t j = from; j < to; ++j) {
    const double next = value + areas[j - from];
    rising &= next >= value;
    values[j] = next;
    first[Bucket(next)] = j;
    value = next;
  }
  rising_ = rising;
  built_ = to;
}

// Settles the buckets below the given one: the first index whose value reaches the edge of
// bucket b follows the last index of any bucket below b; the walk stops at the last entry.
void NoiseTable::Settle(uint32_t buckets) {
  uint32_t* const first = first_.get();
  uint32_t last = lastBelow_;
  for (uint32_t b = settled_; b < buckets; ++b) {
    const uint32_t below = last;
    last = std::max(last, std::min(first[b], kSize - 2));
    first[b] = below + 1;
  }
  lastBelow_ = last;
  settled_ = std::max(settled_, buckets);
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
