#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/TimeQuantity.h"

namespace zel {

// A time typed on the command line the way a dialog field takes it: the number text and its
// unit written right after it ("25mS", "1.5uS", "0 nS"), the unit in any letter case.
struct TimeArgument {
  std::string text;  // the number as typed, for the field
  TimeUnit unit = TimeUnit::kNanoSeconds;
  int64_t value = 0;  // ns
};

// Units "nS", "uS", "mS", "S"; false with a message for a missing or unknown unit or a
// number TextToTime refuses.
bool ParseTimeArgument(const std::string& arg, TimeArgument& out, std::string& error);

// The total time dialog's units: those four, then "M" (minutes, 4) and "H" (hours, 5). Only
// splits number and unit; the dialog's own parser reads the number.
bool SplitTotalTimeArgument(const std::string& arg, std::string& number, int& unit,
                            std::string& error);

// "25 mS (25000000 ns)": TimeToText with its unit, and the exact count of nanoseconds.
std::string DescribeTime(int64_t time);

}  // namespace zel
