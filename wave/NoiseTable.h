#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>

namespace zel {

// The tabulated integral of the normal distribution from 0 up to just under 6 sigma that the
// noise generator inverts, with the step d in volts. The whole table costs 1.2 million
// exponentials, so it is built only as far as the lookups asked of it need (a waveform of
// noise rarely reaches beyond 5 sigma), and the generator keeps the last one and rebuilds it
// in place when sigma changes.
//
// The search for the interval of a uniform value is the plain bisection of the table, but
// started from a coarse index: when the table rises monotonically, any search that ends on
// the first entry >= a lands on the same interval as the bisection, and the index narrows
// that search to a few entries.
class NoiseTable {
 public:
  static constexpr uint32_t kSize = 1200000;

  // The table of sigma, with nothing built yet.
  explicit NoiseTable(double sigma);

  // Starts over with another sigma in the same storage.
  void Rebuild(double sigma);

  // Builds the table far enough for the lookups of every value up to a: the whole table for
  // a value outside 0 .. 0.5 (or NaN), and when the table does not rise monotonically
  // (sigma 0 or infinite gives NaN entries), since the plain bisection reads all of it.
  void Cover(double a);
  bool Covers(double a) const;

  double Sigma() const { return sigma_; }
  double Step() const { return step_; }
  // The entries built so far.
  std::span<const double> Values() const { return {values_.get(), built_}; }

  // The lower end lo of the interval values[lo] .. values[lo + 1] that holds a covered a. The
  // search inside a bucket does not branch on the values: the way a search over a random
  // value goes cannot be predicted, and each wrong guess costs more than a comparison.
  uint32_t Interval(double a) const {
    if (!rising_ || !(a >= 0.0)) return Bisect(a);
    const uint32_t b = Bucket(a);
    const uint32_t start = first_[b], end = first_[b + 1];
    // Most buckets hold at most two entries: count those below a. The entry at end (and
    // after it) is in a later bucket, above a, unless the walk stopped at the table's last
    // entry.
    if (end - start <= 2 && end < kSize - 1) {
      return start + static_cast<uint32_t>(values_[start] < a) +
             static_cast<uint32_t>(values_[start + 1] < a) - 1;
    }
    const double* first = values_.get() + start;
    uint32_t length = end - start;
    while (length > 1) {
      const uint32_t half = length / 2;
      first += half * static_cast<uint32_t>(first[half - 1] < a);
      length -= half;
    }
    if (length == 1) first += static_cast<uint32_t>(*first < a);
    return static_cast<uint32_t>(first - values_.get()) - 1;
  }

  // The noise magnitude for a covered uniform value a in 0 .. 0.5: the start of a's interval
  // plus the linear interpolation inside it.
  double Magnitude(double a) const {
    const uint32_t lo = Interval(a);
    const double f = (a - values_[lo]) / (values_[lo + 1] - values_[lo]);
    // A NaN f (a flat interval) falls to the lower end, as f >= 1 does.
    return f < 1 ? static_cast<double>(lo) * step_ + f * step_ : static_cast<double>(lo) * step_;
  }

 private:
  // The index's bucket of a value a >= 0 (or NaN, which falls in the last). Up to 3/8 the
  // buckets are 2^-19 wide (near the middle about one table entry each). Above, where the
  // curve flattens and the entries crowd together, a bucket is 1/8192 of a binade of the
  // distance 0.5 - a (exact there), read off its bits: a bucket then holds at most about 15
  // entries out to the end of the table, where even-width buckets would hold thousands. The
  // buckets rise with a, which is all the search needs.
  static uint32_t Bucket(double a) {
    if (a < kLinearEnd) return static_cast<uint32_t>(a * kLinearScale);
    const double r = 0.5 - a;
    if (!(r >= kSmallestDistance)) return kBuckets - 1;
    return kLinearBuckets + static_cast<uint32_t>((std::bit_cast<uint64_t>(0.5 - kLinearEnd) -
                                                   std::bit_cast<uint64_t>(r)) >>
                                                  kMantissaDropped);
  }
  static constexpr uint32_t kBuckets = 425985;

  static constexpr double kLinearEnd = 0.375;
  static constexpr double kLinearScale = 524288.0;
  static constexpr uint32_t kLinearBuckets = 196608;  // 0.375 * 2^19
  // 28 binades of 0.5 - a, from 2^-3 down to 2^-31 (the table ends about 2^-30 short of
  // 0.5), each in 2^13 buckets: a bucket number drops the mantissa's lower 52 - 13 bits.
  static constexpr int kMantissaDropped = 39;
  static constexpr double kSmallestDistance = 0x1p-31;
  static_assert(kBuckets == kLinearBuckets + (28 << 13) + 1);

  // The index entries first_[0 .. n - 1] that a lookup of a reads.
  static uint32_t IndexNeeded(double a) {
    return a >= 0.0 && a < 0.5 ? Bucket(a) + 2 : kBuckets + 1;
  }

  void Extend(uint32_t to);
  void Sum(const double* areas, uint32_t from, uint32_t to);
  void Settle(uint32_t buckets);
  uint32_t Bisect(double a) const;

  double sigma_ = 0.0;
  double step_ = 0.0;
  double area_ = 0.0;  // c: a step's area is (left + right) * c * 0.5
  std::unique_ptr<double[]> values_;
  uint32_t built_ = 0;  // values_[0 .. built_ - 1] are built
  bool rising_ = true;  // and rise monotonically
  // first_[b] is the first index >= 1 whose value lies in bucket b or above, and
  // first_[kBuckets] the last index, for b below settled_. Above, while the table grows,
  // first_[b] collects the last index whose value falls in bucket b; settled_ grows as the
  // built values pass the buckets.
  std::unique_ptr<uint32_t[]> first_;
  uint32_t settled_ = 0;
  uint32_t lastBelow_ = 0;  // the last index of any settled bucket
};

}  // namespace zel
