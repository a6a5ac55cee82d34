/*
 * Handles changing a waveform's total time while its sampling time stays. The typed text is read
 * under the new-waveform rules and narrowed to 20…262144 samples of that sampling time. It then
 * yields one or two rows of whole sample counts around the wanted time.
 */
#include "model/TotalTimeChange.h"

#include <algorithm>

namespace zel {
namespace {

double ErrorPercent(int64_t total, int64_t wanted) {
  return static_cast<double>(total - wanted) * 100.0 / static_cast<double>(wanted);
}

}  // namespace

TotalTimeChangeLimits ChangeLimits(int64_t samplingTime) {
  // A sampling time of 1000 ns allows 20000 to 262144000 ns.
  return {kFewestSamples * samplingTime, kMostSamples * samplingTime};
}

std::optional<int64_t> ParseChangedTotalTime(const std::string& text, int unit,
                                             int64_t samplingTime) {
  if (samplingTime <= 0) return std::nullopt;
  // The new-waveform limits enclose these, so clamping once more narrows them correctly.
  const std::optional<int64_t> wanted = ParseWantedTotalTime(text, unit);
  if (!wanted) return std::nullopt;
  const TotalTimeChangeLimits limits = ChangeLimits(samplingTime);
  return std::clamp(*wanted, limits.shortest, limits.longest);
}

TotalTimeCandidates TotalTimeChangeCandidates(int64_t wantedTotalTime, int64_t samplingTime) {
  TotalTimeCandidates c;
  const int64_t n = wantedTotalTime / samplingTime;
  // For 2500 at 1000, n is 2 and r is 500. Row 0 is 2000 at -20 % and row 1 is 3000 at +20 %. With
  // r 0, row 0 alone is exact.
  const int64_t r = wantedTotalTime % samplingTime;
  const int64_t below = n * samplingTime;
  c.rows[0] = {true, below, samplingTime, n, r == 0 ? 0.0 : ErrorPercent(below, wantedTotalTime)};
  c.selectedRow = 0;
  if (r != 0) {
    const int64_t above = (n + 1) * samplingTime;
    c.rows[1] = {true, above, samplingTime, n + 1, ErrorPercent(above, wantedTotalTime)};
  }
  return c;
}

}  // namespace zel
