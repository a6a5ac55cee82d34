/*
 * Converts between nanosecond counts and exact decimal texts in nS, uS, mS and S by moving digits
 * in strings, never through floating point. Reading strips the point and appends zeros until the
 * digits count nanoseconds, then parses one integer. Writing inserts a point into the magnitude's
 * digits. kUnitDigits gives each unit's shift for both directions.
 */
#include "model/TimeQuantity.h"

#include "model/NumericText.h"

namespace zel {

namespace {

// Decimal digits below each unit: nS, uS, mS, S.
constexpr int kUnitDigits[kTimeUnitCount] = {0, 3, 6, 9};
const char* const kUnitTexts[kTimeUnitCount] = {"nS", "uS", "mS", "S"};

bool IsTableUnit(TimeUnit unit) {
  return TimeUnitIndex(unit) >= 0 && TimeUnitIndex(unit) < kTimeUnitCount;
}

// The magnitude's digits; the smallest int64 has no positive counterpart in int64.
std::string MagnitudeDigits(int64_t value) {
  // Negating in unsigned arithmetic gives the smallest int64 its magnitude, 9223372036854775808,
  // without signed overflow.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return std::to_string(magnitude);
}

// Puts a point before the last `fractionDigits` digits and drops trailing zeros after it.
std::string InsertPoint(std::string digits, int fractionDigits) {
  if (fractionDigits == 0) return digits;
  // Needs at least fractionDigits digits, which both writers ensure. For example, "1500" with 3
  // becomes "1.500" and then "1.5".
  digits.insert(digits.size() - fractionDigits, ".");
  while (digits.back() == '0') digits.pop_back();
  // A whole value loses its point too: "2000" with 3 becomes "2".
  if (digits.back() == '.') digits.pop_back();
  return digits;
}

}  // namespace

std::optional<TimeUnit> TimeUnitAt(int index) {
  // -1 is allowed and yields kNone.
  if (index < -1 || index >= kTimeUnitCount) return std::nullopt;
  return static_cast<TimeUnit>(index);
}

int TimeUnitDecimals(TimeUnit unit) {
  return IsTableUnit(unit) ? kUnitDigits[TimeUnitIndex(unit)] : 0;
}

bool TextToTime(const std::string& text, TimeUnit unit, int64_t& time) {
  // Completing a lone point would turn "." into 0; a time needs a digit typed.
  if (text.find_first_of("0123456789") == std::string::npos) return false;
  // ".5" becomes "0.5" and "5." becomes "5.0", so the point splitting below always has digits on
  // both sides.
  std::string s = NormalizeNumericText(text);
  if (!IsNumericText(s, true, true)) return false;
  bool negative = s.front() == '-';
  if (negative) s.erase(0, 1);
  int fractionDigits = 0;
  if (std::size_t point = s.find('.'); point != std::string::npos) {
    fractionDigits = static_cast<int>(s.size() - point - 1);
    s.erase(point, 1);
  }
  if (!IsTableUnit(unit)) return false;
  if (fractionDigits > kUnitDigits[TimeUnitIndex(unit)]) return false;
  // Shifts the digits to nanoseconds. "1.5" in uS gives "15" plus two zeros, 1500. "1.0001" in uS
  // has four fraction digits and was refused above.
  s.append(kUnitDigits[TimeUnitIndex(unit)] - fractionDigits, '0');
  if (negative) s.insert(0, "-");
  // An overlong digit string saturates here instead of failing.
  time = TextToInt64(s);
  return true;
}

TimeText TimeToText(int64_t time) {
  std::string digits = MagnitudeDigits(time);
  int d = static_cast<int>(digits.size());
  // The digit count picks the unit. 1500 has four digits, so it is written as "1.5" uS.
  TimeUnit unit = d <= 3   ? TimeUnit::kNanoSeconds
                  : d <= 6 ? TimeUnit::kMicroSeconds
                  : d <= 9 ? TimeUnit::kMilliSeconds
                           : TimeUnit::kSeconds;
  TimeText result;
  result.unit = unit;
  result.text = InsertPoint(digits, kUnitDigits[TimeUnitIndex(unit)]);
  if (time < 0) result.text.insert(0, "-");
  return result;
}

bool TimeToTextInUnit(int64_t time, TimeUnit unit, std::string& text) {
  text.clear();
  if (!IsTableUnit(unit)) return false;
  std::string digits = MagnitudeDigits(time);
  // For 1500 in S, leading is 4 - 9 = -5. Six zeros are padded, giving "0000001500" and then
  // "0.0000015".
  int leading = static_cast<int>(digits.size()) - kUnitDigits[TimeUnitIndex(unit)];
  // Always one digit before the point.
  if (leading < 1) digits.insert(0, static_cast<std::size_t>(1 - leading), '0');
  text = InsertPoint(digits, kUnitDigits[TimeUnitIndex(unit)]);
  if (time < 0) text.insert(0, "-");
  return true;
}

bool TimeUnitText(TimeUnit unit, std::string& text) {
  if (!IsTableUnit(unit)) {
    text = "？";
    return false;
  }
  text = kUnitTexts[TimeUnitIndex(unit)];
  return true;
}

}  // namespace zel
