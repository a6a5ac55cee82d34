#pragma once

#include <cstdint>
#include <span>

namespace zel {

// Interpolation between external values: "補間なし" holds each value until the next one,
// "直線補間" draws a straight line to the next one.
enum class Interpolation : int32_t { None = 0, Linear = 1 };

// The external data as sampled values on their own time axis.
struct ExternalData {
  std::span<const double> values;  // the loaded values, in order
  int64_t samplingTime = 0;        // e: ns between two values, > 0
};

// What the conversion is asked for.
struct ConversionRequest {
  int64_t start = 0;          // c: ns on the external time axis, 0 = the first value
  int64_t period = 0;         // ns of output, a multiple of the waveform's sampling time
  uint32_t samplingTime = 0;  // s: the waveform's, ns
  double amplitudeFactor = 1.0;
  double offset = 0.0;  // V
  int32_t interpolation = 0;
};

// Total time of the external data: count × e, held at the int64 maximum instead of
// overflowing for absurd sampling times.
int64_t ExternalTotalTime(uint32_t count, int64_t samplingTime);

// Resamples the external data onto the waveform's sampling time: period / s output
// samples, output sample i taken at external time c + i × s and scaled as value × a + o.
// Output samples past the end of the external data are 0. False (output untouched beyond
// its cleared part) when the request cannot be met: no values, e or s not positive, an
// unknown interpolation, c outside the data, or output too small for period / s samples.
bool ConvertExternalData(const ExternalData& data, const ConversionRequest& request,
                         std::span<double> output);

}  // namespace zel
