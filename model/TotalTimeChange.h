#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/TotalTimeCandidates.h"

namespace zel {

// Total times a waveform may be changed to while its sampling time stays: 20 to 262144
// samples of that sampling time.
struct TotalTimeChangeLimits {
  int64_t shortest = 0;
  int64_t longest = 0;
};
TotalTimeChangeLimits ChangeLimits(int64_t samplingTime);

// The wanted total time typed in `unit` ("M" and "H" read as seconds times 60 or 3600),
// clamped into the limits of the sampling time; nothing for a refused text.
std::optional<int64_t> ParseChangedTotalTime(const std::string& text, int unit,
                                             int64_t samplingTime);

// The counts nearest to a wanted total time (already clamped) at the sampling time: row 0 is
// the count that does not overshoot it, row 1 the next count when the time falls between
// two samples. Row 2 is never present.
TotalTimeCandidates TotalTimeChangeCandidates(int64_t wantedTotalTime, int64_t samplingTime);

}  // namespace zel
