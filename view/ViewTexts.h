#pragma once

#include <cstdint>
#include <string>

#include "model/TimeQuantity.h"

namespace zel {

// The number of trailing zero digits of a sampling time written in nanoseconds (3 for
// 1000 ns): decimals below that digit can never differ between positions.
int SamplingZeroDigits(int64_t samplingTime);

// A position's time in the unit of the total time, with as many decimals as the sampling
// time can produce, and the unit's name: "1.234 mS" for 1 234 000 ns in "mS" at 1000 ns.
std::string PositionTimeText(int64_t time, TimeUnit unit, int samplingZeroDigits);

// A signed time difference in the unit its size calls for ("nS" below 1000 ns, "uS" below
// 1 ms, "mS" below 1 s, else "S"), decimals cut as for PositionTimeText: "-5 uS".
std::string IntervalTimeText(int64_t time, int samplingZeroDigits);

// A time grid label: the exact time in the given unit and the unit's name ("12.5 mS").
std::string TimeLabelText(int64_t time, TimeUnit unit);

// A voltage value field: two decimals and " V" ("-1.25 V").
std::string VoltageText(double volts);

// A voltage scale label: "+10.0V" … "+1.0V", "0.0V", "-1.0V" … for whole volts.
std::string VoltageLabelText(double volts);

}  // namespace zel
