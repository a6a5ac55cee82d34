#include "wave/Noise.h"

#include <bit>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "wave/NoiseTable.h"
#include "wave/SegmentWindow.h"

namespace zel {

namespace {

// The table of the last sigma used. It is kept (9.6 MB) because rebuilding it costs far more
// than drawing a whole waveform of noise; it is keyed by sigma's exact bits, since the table
// of a nearly equal sigma may differ in its last bits.
std::shared_ptr<const NoiseTable> TableFor(double sigma) {
  static std::mutex mutex;
  static std::shared_ptr<const NoiseTable> last;
  const std::lock_guard lock(mutex);
  if (!last || std::bit_cast<uint64_t>(last->Sigma()) != std::bit_cast<uint64_t>(sigma)) {
    last = std::make_shared<const NoiseTable>(sigma);
  }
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
  const std::shared_ptr<const NoiseTable> table = TableFor(sigma);
  // First the uniform values y of every sample, then their magnitudes, looked up in rising
  // order of |y|: the lookups then walk the 9.6 MB table from front to back instead of
  // jumping across it for every sample. A sample's value does not depend on the order. The
  // grouped copy is read and written in sequence; only the last step gathers.
  CrtRandom random = CrtRandom::FromClock(clock);
  std::vector<uint32_t> next(kBins + 1, 0);
  for (uint32_t i = 0; i < n; ++i) {
    const int r1 = random.Next();
    const int r2 = random.Next();
    const double u = r1 * 32768.0 + r2;
    // The factor keeps |y| below 0.5, inside the table.
    const double y = (u / 1073741823.0 - 0.5) * 0.99999999;
    buffer[i] = y;
    ++next[Bin(y) + 1];
  }
  for (uint32_t b = 0; b < kBins; ++b) next[b + 1] += next[b];
  const auto sorted = std::make_unique_for_overwrite<double[]>(n);
  const auto place = std::make_unique_for_overwrite<uint32_t[]>(n);
  // sorted holds the values bin by bin, place[i] where value i went.
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = next[Bin(buffer[i])]++;
    sorted[k] = buffer[i];
    place[i] = k;
  }
  for (uint32_t k = 0; k < n; ++k) {
    const double y = sorted[k];
    const double magnitude = table->Magnitude(std::fabs(y));
    sorted[k] = y < 0 ? -magnitude : magnitude;
  }
  for (uint32_t i = 0; i < n; ++i) buffer[i] = sorted[place[i]];
  return true;
}

}  // namespace zel
