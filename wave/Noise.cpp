#include "wave/Noise.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

// The uniform values are grouped coarsely by |y| (a counting sort into 65536 bins over
// 0 .. 0.5), which is all the table walk needs: the lookups of one bin touch a few
// neighbouring table entries.
constexpr uint32_t kBins = 1u << 16;

uint32_t Bin(double y) {
  const double a = std::fabs(y);
  return a < 0.5 ? static_cast<uint32_t>(a * (2.0 * kBins)) : kBins - 1;
}

}  // namespace

bool MakeNoise(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t /*editStart*/,
               int64_t period, double sigma, const Clock& clock) {
  if (!PeriodFits(totalTime, samplingTime, period)) return false;
  if (!(sigma >= 0.0)) return false;
  const uint32_t n = SamplesIn(period, samplingTime);
  // First the uniform values y of every sample, then their magnitudes, looked up in rising
  // order of |y|: the lookups then walk the 9.6 MB table from front to back instead of
  // jumping across it for every sample, and the table need only be built as far as the
  // largest |y|. A sample's value does not depend on the order. The grouped copy is read in
  // sequence, and each result is written back where its value came from.
  std::vector<uint32_t> next(kBins + 1, 0);
  double largest = 0.0;
  const auto draw = [&](uint32_t i, int r1, int r2) {
    const double u = r1 * 32768.0 + r2;
    // The factor keeps |y| below 0.5, inside the table.
    const double y = (u / 1073741823.0 - 0.5) * 0.99999999;
    buffer[i] = y;
    ++next[Bin(y) + 1];
    largest = std::max(largest, std::fabs(y));
  };
  CrtRandom random = CrtRandom::FromClock(clock);
  uint32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const std::array<int, 4> r = random.NextFour();
    draw(i, r[0], r[1]);
    draw(i + 1, r[2], r[3]);
  }
  if (i < n) {
    const int r1 = random.Next();
    draw(i, r1, random.Next());
  }
  for (uint32_t b = 0; b < kBins; ++b) next[b + 1] += next[b];
  const std::shared_ptr<const NoiseTable> table = TableFor(sigma, largest);
  const auto sorted = std::make_unique_for_overwrite<double[]>(n);
  const auto origin = std::make_unique_for_overwrite<uint32_t[]>(n);
  // sorted holds the values bin by bin, origin[k] where sorted[k] came from.
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = next[Bin(buffer[i])]++;
    sorted[k] = buffer[i];
    origin[k] = i;
  }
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
