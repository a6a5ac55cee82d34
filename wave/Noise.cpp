#include "wave/Noise.h"

#include <bit>
#include <cmath>
#include <memory>
#include <mutex>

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

}  // namespace

bool MakeNoise(double* buffer, int64_t totalTime, uint32_t samplingTime, int64_t /*editStart*/,
               int64_t period, double sigma, const Clock& clock) {
  if (!PeriodFits(totalTime, samplingTime, period)) return false;
  if (!(sigma >= 0.0)) return false;
  const uint32_t n = SamplesIn(period, samplingTime);
  const std::shared_ptr<const NoiseTable> table = TableFor(sigma);
  CrtRandom random = CrtRandom::FromClock(clock);
  for (uint32_t i = 0; i < n; ++i) {
    const int r1 = random.Next();
    const int r2 = random.Next();
    const double u = r1 * 32768.0 + r2;
    // The factor keeps |y| below 0.5, inside the table.
    const double y = (u / 1073741823.0 - 0.5) * 0.99999999;
    const double magnitude = table->Magnitude(std::fabs(y));
    buffer[i] = y < 0 ? -magnitude : magnitude;
  }
  return true;
}

}  // namespace zel
