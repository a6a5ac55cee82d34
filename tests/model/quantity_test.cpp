/*
 * Tests time quantities held as integer nanoseconds and their four units. It checks reading
 * decimal text in a given unit, choosing a unit and writing the value exactly, writing in a fixed
 * unit, naming units, and mapping list places to units. Values written by TimeToText must read
 * back unchanged through TextToTime.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "model/TimeQuantity.h"

namespace zel {
namespace {

// These are the results expected when a typed time falls outside the int64 range.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

struct TextToTimeCase {
  std::string text;
  TimeUnit unit;
  std::optional<int64_t> expected;  // nullopt: refused
};

// Results are in nanoseconds, e.g. "1.5" mS gives 1500000. Digits finer than one nanosecond are
// refused, not rounded: "1.0005" is exact in mS but not in uS. Times too large for int64 are
// clamped to kMax or kMin instead of being refused. kNone and values outside the four units are
// refused.
TEST(TextToTime, ReadsExactDecimalsAndRefusesEverythingElse) {
  const TextToTimeCase cases[] = {
      {"1.5", TimeUnit::kMilliSeconds, 1500000},
      {"1.5", TimeUnit::kNanoSeconds, std::nullopt},
      {".5", TimeUnit::kMicroSeconds, 500},
      {"-.5", TimeUnit::kMicroSeconds, -500},
      {"5.", TimeUnit::kSeconds, 5000000000},
      {"0.000000001", TimeUnit::kSeconds, 1},
      {"0.0000000001", TimeUnit::kSeconds, std::nullopt},
      {"1.0005", TimeUnit::kMilliSeconds, 1000500},
      {"1.0005", TimeUnit::kMicroSeconds, std::nullopt},
      {"0", TimeUnit::kNanoSeconds, 0},
      {"-0", TimeUnit::kSeconds, 0},
      {"007", TimeUnit::kMicroSeconds, 7000},
      {"3600", TimeUnit::kSeconds, 3600000000000},
      {"9223372036.854775807", TimeUnit::kSeconds, kMax},
      {"99999999999", TimeUnit::kSeconds, kMax},
      {"-99999999999", TimeUnit::kSeconds, kMin},
      {"1", TimeUnit::kNone, std::nullopt},
      {"1", static_cast<TimeUnit>(4), std::nullopt},
      {"--1", TimeUnit::kSeconds, std::nullopt},
      {"1-", TimeUnit::kSeconds, std::nullopt},
      {"-", TimeUnit::kSeconds, std::nullopt},
      {".", TimeUnit::kSeconds, std::nullopt},
      {"-.", TimeUnit::kNanoSeconds, std::nullopt},
      {"1.2.3", TimeUnit::kSeconds, std::nullopt},
      {"1e3", TimeUnit::kSeconds, std::nullopt},
      {"", TimeUnit::kSeconds, std::nullopt},
      {" 1", TimeUnit::kSeconds, std::nullopt},
      {"+1", TimeUnit::kSeconds, std::nullopt},
      {"1,5", TimeUnit::kMilliSeconds, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" unit " + std::to_string(TimeUnitIndex(c.unit)));
    // The preset differs from every expected time, so a time that was never written is caught.
    int64_t time = -12345;
    bool ok = TextToTime(c.text, c.unit, time);
    EXPECT_EQ(ok, c.expected.has_value());
    if (c.expected && ok) {
      EXPECT_EQ(time, *c.expected);
    }
  }
}

struct TimeToTextCase {
  int64_t value;
  std::string text;
  TimeUnit unit;
  std::string inMicro;
  std::string inSeconds;
};

// The chosen unit is the largest that is not bigger than the magnitude. For example 999 ns stays
// in nS, 100000 ns becomes "100" uS, and 419430400 ns becomes "419.4304" mS. Trailing zeros and a
// bare point are dropped, so 1000 ns is written as "1" and not "1.000".
TEST(TimeToText, ChoosesTheUnitAndWritesInAGivenUnit) {
  const TimeToTextCase cases[] = {
      {0, "0", TimeUnit::kNanoSeconds, "0", "0"},
      {999, "999", TimeUnit::kNanoSeconds, "0.999", "0.000000999"},
      {1000, "1", TimeUnit::kMicroSeconds, "1", "0.000001"},
      {1500, "1.5", TimeUnit::kMicroSeconds, "1.5", "0.0000015"},
      {25000000, "25", TimeUnit::kMilliSeconds, "25000", "0.025"},
      {419430400, "419.4304", TimeUnit::kMilliSeconds, "419430.4", "0.4194304"},
      {-2500, "-2.5", TimeUnit::kMicroSeconds, "-2.5", "-0.0000025"},
      {3600000000000, "3600", TimeUnit::kSeconds, "3600000000", "3600"},
      {100000, "100", TimeUnit::kMicroSeconds, "100", "0.0001"},
      {kMax, "9223372036.854775807", TimeUnit::kSeconds, "9223372036854775.807",
       "9223372036.854775807"},
      {kMin, "-9223372036.854775808", TimeUnit::kSeconds, "-9223372036854775.808",
       "-9223372036.854775808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TimeText t = TimeToText(c.value);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.unit, c.unit);
    std::string text;
    EXPECT_TRUE(TimeToTextInUnit(c.value, TimeUnit::kMicroSeconds, text));
    EXPECT_EQ(text, c.inMicro);
    EXPECT_TRUE(TimeToTextInUnit(c.value, TimeUnit::kSeconds, text));
    EXPECT_EQ(text, c.inSeconds);
    // Whatever is written reads back exactly.
    int64_t back = 0;
    EXPECT_TRUE(TextToTime(t.text, t.unit, back));
    EXPECT_EQ(back, c.value);
  }
}

// A refused unit also clears the output text, so callers never see a stale value. This holds for
// negative unit values as well.
TEST(TimeToText, RefusesUnitsOutsideTheTable) {
  for (TimeUnit unit : {TimeUnit::kNone, static_cast<TimeUnit>(4), static_cast<TimeUnit>(-7)}) {
    std::string text = "stale";
    EXPECT_FALSE(TimeToTextInUnit(1500, unit, text));
    EXPECT_EQ(text, "");
  }
}

// On refusal the name is set to a full-width question mark and the call returns false.
TEST(TimeUnitText, NamesTheFourUnits) {
  const char* expected[] = {"nS", "uS", "mS", "S"};
  std::string text;
  // The unit values from 0 up to kTimeUnitCount index the expected names in order.
  for (int unit = 0; unit < kTimeUnitCount; ++unit) {
    EXPECT_TRUE(TimeUnitText(static_cast<TimeUnit>(unit), text));
    EXPECT_EQ(text, expected[unit]);
  }
  EXPECT_FALSE(TimeUnitText(TimeUnit::kNone, text));
  EXPECT_EQ(text, "？");
  EXPECT_FALSE(TimeUnitText(static_cast<TimeUnit>(4), text));
  EXPECT_EQ(text, "？");
}

}  // namespace
// A unit list's places map onto the units and back; any other place names no unit.
TEST(TimeUnitAt, MapsListPlacesOntoUnits) {
  // Place -1 maps to kNone and places 0 to 3 map to the four units, smallest first. The decimals
  // are the fraction digits needed to show nanoseconds in that unit: 0, 3, 6 and 9.
  const struct {
    int index;
    std::optional<TimeUnit> unit;
    int decimals;
  } cases[] = {
      {-2, std::nullopt, 0},
      {-1, TimeUnit::kNone, 0},
      {0, TimeUnit::kNanoSeconds, 0},
      {1, TimeUnit::kMicroSeconds, 3},
      {2, TimeUnit::kMilliSeconds, 6},
      {3, TimeUnit::kSeconds, 9},
      {4, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(TimeUnitAt(c.index), c.unit);
    if (!c.unit) continue;
    EXPECT_EQ(TimeUnitIndex(*c.unit), c.index);
    EXPECT_EQ(TimeUnitDecimals(*c.unit), c.decimals);
  }
  // A unit outside the table gets no decimals.
  EXPECT_EQ(TimeUnitDecimals(static_cast<TimeUnit>(4)), 0);
}

}  // namespace zel
