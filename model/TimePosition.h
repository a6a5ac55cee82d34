#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/TimeQuantity.h"

namespace zel {

// What a typed time is measured from.
enum TimeReference : int32_t {
  kFromStart = 0,
  kFromCursor = 1,
  kFromTimeMark = 2,
  kFromEnd = 3,
};

// What the caller of the time position dialog hands over, and the position it gets back
// after OK.
struct TimePositionRequest {
  uint32_t samplingTime = 0;  // ns
  uint32_t sampleCount = 0;
  uint32_t cursorPos = 0;
  uint32_t timeMarkPos = 0;
  uint32_t resultPos = 0;  // out
  int32_t reference = kFromStart;
  bool endPointAccepted = true;
};

// A typed time judged against a request: the time it names from the start point, whether
// that lies on the waveform, whether OK may take it, and the position written from each of
// the four references (empty while invalid; the time-mark text also while the time mark is
// not offered).
struct TimePositionEntry {
  bool valid = false;
  bool acceptable = false;
  int64_t resultTime = 0;
  std::array<std::string, 4> texts;

  bool operator==(const TimePositionEntry&) const = default;
};

// Reads `text` in `unit` (a leading minus points backwards) relative to `reference`.
TimePositionEntry EvaluateTimePosition(const TimePositionRequest& request, bool timeMarkOffered,
                                       int32_t reference, const std::string& text, TimeUnit unit);

// The sample at a time; a time between two samples selects the earlier one.
uint32_t PositionAtTime(int64_t time, uint32_t samplingTime);

}  // namespace zel
