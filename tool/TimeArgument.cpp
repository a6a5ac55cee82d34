/*
 * Turns command-line time arguments into a number text and a unit, and times back into readable
 * text. Split scans to the first letter, trims trailing blanks from the number part and matches
 * the rest, ignoring case, against a unit table; the matching position becomes the unit.
 * ParseTimeArgument then passes the number to TextToTime, while SplitTotalTimeArgument stops after
 * the split.
 */
#include "tool/TimeArgument.h"

#include <array>
#include <cctype>

#include "model/NumericText.h"

namespace zel {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Splits at the first letter; the unit is looked up in `units` without regard to case.
template <std::size_t N>
bool Split(const std::string& arg, const std::array<const char*, N>& units, std::string& number,
           int& unit, std::string& error) {
  // Everything before the first letter is the number, so "1.5 uS" gives "1.5 " and "uS", and the
  // trailing blank is then dropped.
  std::size_t at = 0;
  while (at < arg.size() && !std::isalpha(static_cast<unsigned char>(arg[at]))) ++at;
  number = arg.substr(0, at);
  while (!number.empty() && number.back() == ' ') number.pop_back();
  const std::string name = Lower(arg.substr(at));
  std::string known;
  for (std::size_t i = 0; i < N; ++i) {
    if (name == Lower(units[i])) {
      unit = static_cast<int>(i);
      return true;
    }
    // The list of known units is used only for the error message, which is written only when no
    // unit matched and so the list is complete.
    known += (i ? ", " : "") + std::string(units[i]);
  }
  error = "\"" + arg + "\" needs a unit (" + known + ") right after the number";
  return false;
}

}  // namespace

bool ParseTimeArgument(const std::string& arg, TimeArgument& out, std::string& error) {
  static constexpr std::array<const char*, 4> kUnits = {"nS", "uS", "mS", "S"};
  int unit = 0;
  if (!Split(arg, kUnits, out.text, unit, error)) return false;
  out.unit = static_cast<TimeUnit>(unit);  // a place in kUnits
  // out.text keeps the number as typed, so a dialog field can show it unchanged, while the value
  // in ns comes from TextToTime with the chosen unit.
  if (!TextToTime(out.text, out.unit, out.value)) {
    error = "\"" + arg + "\" is not a time";
    return false;
  }
  return true;
}

bool SplitTotalTimeArgument(const std::string& arg, std::string& number, int& unit,
                            std::string& error) {
  static constexpr std::array<const char*, 6> kUnits = {"nS", "uS", "mS", "S", "M", "H"};
  return Split(arg, kUnits, number, unit, error);
}

std::string DescribeTime(int64_t time) {
  const TimeText text = TimeToText(time);
  std::string unit;
  TimeUnitText(text.unit, unit);
  return text.text + " " + unit + " (" + Int64ToText(time) + " ns)";
}

}  // namespace zel
