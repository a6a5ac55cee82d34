/*
 * Resamples loaded external values onto the waveform's sampling grid, scaling each value by the
 * amplitude factor and adding the offset. ExternalTotalTime gives the data's length on its own
 * time axis, and ConvertExternalData uses it to check the start and to stop writing where the data
 * ends.
 */
#include "import/ExternalConversion.h"

#include <limits>

#include "wave/SampleOps.h"

namespace zel {

int64_t ExternalTotalTime(uint32_t count, int64_t samplingTime) {
  if (samplingTime <= 0 || count == 0) return 0;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // The division tests count × samplingTime against the maximum without forming the product: with
  // count 3, only a samplingTime above max / 3 is clamped.
  if (samplingTime > kMax / count) return kMax;
  return samplingTime * count;
}

bool ConvertExternalData(const ExternalData& data, const ConversionRequest& request,
                         std::span<double> output) {
  const int64_t e = data.samplingTime;
  const int64_t s = request.samplingTime;
  const auto count = static_cast<uint32_t>(data.values.size());
  if (count == 0 || e <= 0 || s <= 0 || request.period < 0) return false;
  if (request.interpolation != static_cast<int32_t>(Interpolation::None) &&
      request.interpolation != static_cast<int32_t>(Interpolation::Linear)) {
    return false;
  }
  const int64_t total = ExternalTotalTime(count, e);
  const int64_t c = request.start;
  if (c < 0 || c >= total) return false;
  const int64_t n = request.period / s;
  if (n > static_cast<int64_t>(output.size())) return false;
  ClearSamples(output.data(), static_cast<uint32_t>(n));

  // The external data may end before the period does; the rest of the output stays 0.
  const int64_t span = request.period > total - c ? total - c : request.period;
  // Example: e 1000, s 400, c 2500, period 2000, three values. Total is 3000, n is 5, span is 500
  // and used is 1, so only output[0] is written.
  const int64_t used = span / s;
  const double a = request.amplitudeFactor;
  const double o = request.offset;
  const bool linear = request.interpolation == static_cast<int32_t>(Interpolation::Linear);
  for (int64_t i = 0; i < used; ++i) {
    const int64_t t = c + i * s;
    const int64_t k = t / e;
    if (k >= count) return false;
    const double v = data.values[k];
    if (!linear) {
      output[i] = v * a + o;
      continue;
    }
    double f = 0.0;
    if (k + 1 < count) {
      // The fraction of the step from value k to k+1: at t 1300 with e 1000, k is 1 and f is 0.3
      // of the difference. The last value has no successor and is held.
      f = static_cast<double>(t - k * e) / static_cast<double>(e) * (data.values[k + 1] - v);
    }
    output[i] = o + a * (v + f);
  }
  return true;
}

}  // namespace zel
