#pragma once

#include <cstdint>
#include <string>

namespace zel {

// A time quantity is a signed count of nanoseconds. Texts are exact decimals with a unit
// from the table below; no conversion here passes through floating point.
using TimeUnit = int;
inline constexpr TimeUnit kNoTimeUnit = -1;   // "no value entered yet" in saved settings
inline constexpr TimeUnit kNanoSeconds = 0;   // "nS"
inline constexpr TimeUnit kMicroSeconds = 1;  // "uS"
inline constexpr TimeUnit kMilliSeconds = 2;  // "mS"
inline constexpr TimeUnit kSeconds = 3;       // "S"
inline constexpr int kTimeUnitCount = 4;

// A time written as number text plus the unit it is written in.
struct TimeText {
  std::string text;
  TimeUnit unit = kNanoSeconds;
};

// Reads a decimal text in the given unit. Refuses malformed texts, unknown units and
// fractions finer than one nanosecond (never rounds); saturates at the int64 limits.
bool TextToTime(const std::string& text, TimeUnit unit, int64_t& time);

// Writes a time in the largest unit that leaves at least one digit before the point,
// without trailing zeros ("1.5" "uS" for 1500).
TimeText TimeToText(int64_t time);

// Writes a time in the given unit ("0.0000015" in "S" for 1500). False (and an empty
// text) for a unit outside the table, including kNoTimeUnit.
bool TimeToTextInUnit(int64_t time, TimeUnit unit, std::string& text);

// The unit's text ("nS", "uS", "mS", "S"); "？" and false outside the table.
bool TimeUnitText(TimeUnit unit, std::string& text);

}  // namespace zel
