// The information bar's time and voltage texts and the scale labels.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "view/ViewTexts.h"

namespace zel {
namespace {

// These are the same rows as the Qt test. The unit is a number from 0 to 3 cast to TimeUnit, and
// the decimals are the unit's digits minus zeros: mS at zeros 2 gives 6 − 2 = 4 decimals, as in
// "25.0000 mS".
TEST(ViewTextsTest, PositionTime) {
  const struct {
    const char* name;
    int64_t time;
    int unit, zeros;
    const char* text;
  } cases[] = {
      {"10 mS total, 1 uS sampling: cursor", 1234000, 2, 3, "1.234 mS"},
      {"10 mS total, 1 uS sampling: total", 10000000, 2, 3, "10.000 mS"},
      {"start", 0, 2, 3, "0.000 mS"},
      {"every decimal cut: no point", 5000, 1, 3, "5 uS"},
      {"nanoseconds", 300, 0, 2, "300 nS"},
      {"seconds, padded", 100, 3, 2, "0.0000001 S"},
      {"25 mS at 100 nS", 25000000, 2, 2, "25.0000 mS"},
      {"hours in seconds", 3600000000000, 3, 7, "3600.00 S"},
  };
  // The case name is streamed after the check, so a failure shows which row broke.
  for (const auto& c : cases)
    EXPECT_EQ(PositionTimeText(c.time, static_cast<TimeUnit>(c.unit), c.zeros), c.text) << c.name;
}

// The unit is picked from the magnitude, with 999 staying in nS and 5000 going to uS. For the
// smallest int64_t, 9223372036854775808 nS is cut, not rounded, to 7 decimals of seconds.
TEST(ViewTextsTest, IntervalTime) {
  const struct {
    const char* name;
    int64_t time;
    int zeros;
    const char* text;
  } cases[] = {
      {"300 nS at 100 nS", 300, 2, "300 nS"},
      {"negative", -300, 2, "-300 nS"},
      {"zero", 0, 2, "0 nS"},
      {"999 nS", 999, 2, "999 nS"},
      {"5 uS at 1 uS", 5000, 3, "5 uS"},
      {"-1.5 mS at 100 nS", -1500000, 2, "-1.5000 mS"},
      {"2 S at 1 uS", 2000000000, 3, "2.000000 S"},
      {"most negative stays defined", std::numeric_limits<int64_t>::min(), 2,
       "-9223372036.8547758 S"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntervalTimeText(c.time, c.zeros), c.text) << c.name;
}

// Each case gives the number of trailing decimal zeros in the sampling time: 1000 has 3, while
// 1500 and 419430400 have 2.
TEST(ViewTextsTest, SamplingZeroDigits) {
  const struct {
    int64_t sampling;
    int zeros;
  } cases[] = {{100, 2}, {1000, 3}, {1500, 2}, {419430400, 2}};
  for (const auto& c : cases) EXPECT_EQ(SamplingZeroDigits(c.sampling), c.zeros) << c.sampling;
}

// The time labels drop trailing zeros, so 12500000 nS becomes "12.5 mS". Voltage labels put + only
// on values above zero. Only the first three characters of VoltageText(1e300) are compared.
TEST(ViewTextsTest, LabelsAndVoltages) {
  const struct {
    std::string got;
    const char* want;
  } cases[] = {
      {TimeLabelText(0, TimeUnit::kMilliSeconds), "0 mS"},
      {TimeLabelText(12500000, TimeUnit::kMilliSeconds), "12.5 mS"},
      {TimeLabelText(500, TimeUnit::kMicroSeconds), "0.5 uS"},
      {VoltageLabelText(10), "+10.0V"},
      {VoltageLabelText(1), "+1.0V"},
      {VoltageLabelText(0), "0.0V"},
      {VoltageLabelText(-5), "-5.0V"},
      {VoltageText(0), "0.00 V"},
      {VoltageText(-1.5), "-1.50 V"},
      {VoltageText(10.125), "10.12 V"},
      {VoltageText(1e300).substr(0, 3), "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace zel
