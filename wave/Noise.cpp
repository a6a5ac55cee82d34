#include "wave/Noise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "wave/NoiseTable.h"
#include "wave/SegmentWindow.h"

namespace zel {

namespace {

// The table of the last sigma used. It is kept (up to 10.6 MB) because rebuilding it costs
// far more than drawing a whole waveform of noise; it is keyed by sigma's exact bits, since
// the table of a nearly equal sigma may differ in its last bits. A new sigma rebuilds it in
// the same storage, and a larger value than it covers extends it, unless a call in progress
// still reads it; such a call gets a table of its own.
std::shared_ptr<const NoiseTable> TableFor(double sigma, double largest) {
  static std::mutex mutex;
  static std::shared_ptr<NoiseTable> last;
  const std::lock_guard lock(mutex);
  const bool same =
      last && std::bit_cast<uint64_t>(last->Sigma()) == std::bit_cast<uint64_t>(sigma);
  if (same && last->Covers(largest)) return last;
  if (!last || last.use_count() > 1) {
    last = std::make_shared<NoiseTable>(sigma);
  } else if (!same) {
    last->Rebuild(sigma);
  }
  last->Cover(largest);
  return last;
}

// A sample's uniform value y from its 30-bit number u (two numbers of the generator): y rises
// with u.
double Uniform(uint32_t u) {
  // The factor keeps |y| below 0.5, inside the table.
  return (static_cast<double>(u) / 1073741823.0 - 0.5) * 0.99999999;
}

// The samples are grouped coarsely by |y| (a counting sort into 65536 bins over the distance
// of u from the middle of its range), which is all the table walk needs: the lookups of one
// bin touch a few neighbouring table entries.
constexpr uint32_t kBins = 1u << 16;

uint32_t Bin(uint32_t u) {
  // Without a branch on the side of the middle, which is as likely as not.
  return static_cast<uint32_t>(std::abs(static_cast<int32_t>(u) - (1 << 29))) >> 13;  // 0 .. kBins
}

// The numbers u of the n samples in order, as (index, u), from a copy of the generator.
template <typename Visit>
void EachNumber(CrtRandom random, uint32_t n, Visit visit) {
  const auto number = [](int r1, int r2) {
    return static_cast<uint32_t>(r1) * 32768u + static_cast<uint32_t>(r2);
  };
  uint32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const std::array<int, 4> r = random.NextFour();
    visit(i, number(r[0], r[1]));
    visit(i + 1, number(r[2], r[3]));
  }
  if (i < n) {
    const int r1 = random.Next();
    visit(i, number(r1, random.Next()));
  }
}

// The work arrays of a thread's calls, kept for the next call: fresh ones would be faulted in
// page by page on every call.
struct Scratch {
  std::vector<uint32_t> next = std::vector<uint32_t>(kBins + 2);
  std::unique_ptr<double[]> sorted;
  std::unique_ptr<uint32_t[]> origin;
  uint32_t capacity = 0;
};

Scratch& ScratchFor(uint32_t n) {
  thread_local Scratch scratch;
  if (scratch.capacity < n) {
    scratch.sorted = std::make_unique_for_overwrite<double[]>(n);
    scratch.origin = std::make_unique_for_overwrite<uint32_t[]>(n);
    scratch.capacity = n;
  }
  return scratch;
}

}  // namespace

bool MakeNoise(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t period,
               double sigma, const Clock& clock) {
  if (!PeriodFits(totalTime, samplingTime, period)) return false;
  if (!(sigma >= 0.0)) return false;
  const uint32_t n = SamplesIn(period, samplingTime);
  // First the uniform numbers u of every sample are counted by bin, then drawn again and their
  // values y grouped by bin with the sample each belongs to, then their magnitudes are looked
  // up in rising order of |y|: the lookups then walk the 9.6 MB table from front to back instead
  // of jumping across it for every sample, and the table need only be built as far as the
  // largest |y|. A sample's value does not depend on the order. Drawing twice costs less than
  // keeping the numbers.
  // The clock is read once: both passes draw the same numbers.
  const CrtRandom generator = CrtRandom::FromClock(clock);
  Scratch& scratch = ScratchFor(n);
  uint32_t* const next = scratch.next.data();
  std::fill(scratch.next.begin(), scratch.next.end(), 0u);
  uint32_t lowest = UINT32_MAX, highest = 0;
  EachNumber(generator, n, [&](uint32_t, uint32_t u) {
    ++next[Bin(u) + 1];
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  });
  if (n == 0) return true;
  for (uint32_t b = 0; b <= kBins; ++b) next[b + 1] += next[b];
  // The largest |y| belongs to the lowest or the highest number.
  const std::shared_ptr<const NoiseTable> table =
      TableFor(sigma, std::max(std::fabs(Uniform(lowest)), std::fabs(Uniform(highest))));
  // sorted holds the uniform values bin by bin, origin[k] the sample sorted[k] belongs to.
  double* const sorted = scratch.sorted.get();
  uint32_t* const origin = scratch.origin.get();
  EachNumber(generator, n, [&](uint32_t i, uint32_t u) {
    const uint32_t k = next[Bin(u)]++;
    sorted[k] = Uniform(u);
    origin[k] = i;
  });
  // The sign is y's sign bit laid over the magnitude, which is what negating it for a
  // negative y does (y is never -0): a branch on the sign would be mispredicted half the time.
  constexpr uint64_t kSignBit = uint64_t{1} << 63;
  for (uint32_t k = 0; k < n; ++k) {
    const double y = sorted[k];
    const double magnitude = table->Magnitude(std::fabs(y));
    buffer[origin[k]] = std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) ^
                                              (std::bit_cast<uint64_t>(y) & kSignBit));
  }
  return true;
}

}  // namespace zel
