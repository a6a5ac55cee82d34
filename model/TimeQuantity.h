#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zel {

// A time quantity is a signed count of nanoseconds. Texts are exact decimals with a unit
// from the table below; no conversion here passes through floating point.
//
// The values are the places in the dialogs' unit lists and the unit words of the waveform
// file; a word read from a file keeps its value even outside the table.
enum class TimeUnit : int32_t {
  kNone = -1,         // "no value entered yet" in saved settings
  kNanoSeconds = 0,   // "nS"
  kMicroSeconds = 1,  // "uS"
  kMilliSeconds = 2,  // "mS"
  kSeconds = 3,       // "S"
};
inline constexpr int kTimeUnitCount = 4;

// The unit's place in a unit list; -1 for kNone.
constexpr int TimeUnitIndex(TimeUnit unit) {
  return static_cast<int>(unit);
}

// The unit at a place of a unit list, -1 giving kNone; nothing for any other place.
std::optional<TimeUnit> TimeUnitAt(int index);

// Digits after the point when a time is written in the unit (0, 3, 6, 9); 0 outside the table.
int TimeUnitDecimals(TimeUnit unit);

// A time written as number text plus the unit it is written in.
struct TimeText {
  std::string text;
  TimeUnit unit = TimeUnit::kNanoSeconds;
};

// Reads a decimal text in the given unit. Refuses malformed texts, unknown units and
// fractions finer than one nanosecond (never rounds); saturates at the int64 limits.
bool TextToTime(const std::string& text, TimeUnit unit, int64_t& time);

// Writes a time in the largest unit that leaves at least one digit before the point,
// without trailing zeros ("1.5" "uS" for 1500).
TimeText TimeToText(int64_t time);

// Writes a time in the given unit ("0.0000015" in "S" for 1500). False (and an empty
// text) for a unit outside the table, including TimeUnit::kNone.
bool TimeToTextInUnit(int64_t time, TimeUnit unit, std::string& text);

// The unit's text ("nS", "uS", "mS", "S"); "？" and false outside the table.
bool TimeUnitText(TimeUnit unit, std::string& text);

}  // namespace zel
