#include "view/ViewTexts.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace zel {

namespace {

std::string UnitName(TimeUnit unit) {
  std::string name;
  TimeUnitText(unit, name);
  return name;
}

// The digits of a magnitude in a unit: at least one digit before the point, the decimals
// the sampling time cannot produce cut off, and no point without decimals.
std::string MagnitudeDigits(uint64_t magnitude, TimeUnit unit, int samplingZeroDigits) {
  const int decimals = TimeUnitDecimals(unit);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < decimals + 1)
    digits.insert(0, decimals + 1 - digits.size(), '0');
  const int cut = std::min(std::max(samplingZeroDigits, 0), decimals);
  digits.resize(digits.size() - cut);
  const int kept = decimals - cut;
  if (kept > 0) digits.insert(digits.size() - kept, 1, '.');
  return digits;
}

uint64_t Magnitude(int64_t time) {
  return time < 0 ? uint64_t{0} - static_cast<uint64_t>(time) : static_cast<uint64_t>(time);
}

std::string FormatFixed(double value, int decimals) {
  // Room for the widest double written without an exponent (309 digits).
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

}  // namespace

int SamplingZeroDigits(int64_t samplingTime) {
  std::string text;
  TimeToTextInUnit(samplingTime, TimeUnit::kNanoSeconds, text);
  int zeros = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '0'; ++it) ++zeros;
  // A zero sampling time never occurs; it has no digit to keep.
  return text == "0" ? 0 : zeros;
}

std::string PositionTimeText(int64_t time, TimeUnit unit, int samplingZeroDigits) {
  const std::string sign = time < 0 ? "-" : "";
  return sign + MagnitudeDigits(Magnitude(time), unit, samplingZeroDigits) + " " + UnitName(unit);
}

std::string IntervalTimeText(int64_t time, int samplingZeroDigits) {
  const uint64_t magnitude = Magnitude(time);
  const TimeUnit unit = magnitude < 1000ULL         ? TimeUnit::kNanoSeconds
                        : magnitude < 1000000ULL    ? TimeUnit::kMicroSeconds
                        : magnitude < 1000000000ULL ? TimeUnit::kMilliSeconds
                                                    : TimeUnit::kSeconds;
  const std::string sign = time < 0 ? "-" : "";
  return sign + MagnitudeDigits(magnitude, unit, samplingZeroDigits) + " " + UnitName(unit);
}

std::string TimeLabelText(int64_t time, TimeUnit unit) {
  std::string text;
  TimeToTextInUnit(time, unit, text);
  return text + " " + UnitName(unit);
}

std::string VoltageText(double volts) {
  return FormatFixed(volts, 2) + " V";
}

std::string VoltageLabelText(double volts) {
  return (volts > 0.1 ? "+" : "") + FormatFixed(volts, 1) + "V";
}

}  // namespace zel
