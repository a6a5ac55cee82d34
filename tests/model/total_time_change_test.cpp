/*
 * Checks the total-time change model. ParseChangedTotalTime reads a number in a chosen unit and
 * turns it into a wanted total time for a given sampling time, clamping it to the range
 * ChangeLimits gives. TotalTimeChangeCandidates then offers up to three rows, each with a total
 * time, sampling time, sample count and deviation, plus the selected row. Each test goes through
 * the parse step before the candidate step, and the limits test checks the clamp edges directly.
 */
#include <gtest/gtest.h>

#include <array>

#include "model/TimeQuantity.h"
#include "model/TotalTimeChange.h"

namespace zel {
namespace {

// Flattens the three rows into their display texts, so one EXPECT_EQ compares a whole candidate
// set, absent rows included.
std::array<TotalTimeRowTexts, 3> TextsOf(const TotalTimeCandidates& c) {
  return {RowTexts(c.rows[0]), RowTexts(c.rows[1]), RowTexts(c.rows[2])};
}

// A waveform of 250000 samples at 100 nS (25 mS) offered other total times.
TEST(TotalTimeChange, RowsAtOneHundredNanoseconds) {
  struct Case {
    const char* text;
    int unit;
    TotalTimeRowTexts row1;
    TotalTimeRowTexts row2;
  };
  // The rows show times in nanoseconds: 262144 samples × 100 give 26.2144 mS, the longest allowed,
  // so 30 mS and one hour both clamp to it. 1 nS and -5 S clamp to the shortest, 20 × 100 = 2 uS.
  // 12.34567 mS is 123456.7 samples, so it offers 123456 and 123457 samples. Their deviations are
  // relative to the wanted time, for example -0.00007 / 12.34567 × 100 ≈ -0.000567 %. An exact 20
  // mS gives a single row.
  const Case cases[] = {
      {"30",
       TimeUnitIndex(TimeUnit::kMilliSeconds),
       {"26.2144 mS", "100 nS", "262144", "0.000000000 %"},
       {}},
      {"12.34567",
       TimeUnitIndex(TimeUnit::kMilliSeconds),
       {"12.3456 mS", "100 nS", "123456", "-0.000567000 %"},
       {"12.3457 mS", "100 nS", "123457", "0.000243000 %"}},
      {"1", TimeUnitIndex(TimeUnit::kNanoSeconds), {"2 uS", "100 nS", "20", "0.000000000 %"}, {}},
      {"20",
       TimeUnitIndex(TimeUnit::kMilliSeconds),
       {"20 mS", "100 nS", "200000", "0.000000000 %"},
       {}},
      {"-5", TimeUnitIndex(TimeUnit::kSeconds), {"2 uS", "100 nS", "20", "0.000000000 %"}, {}},
      {"1", kHourUnit, {"26.2144 mS", "100 nS", "262144", "0.000000000 %"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto wanted = ParseChangedTotalTime(c.text, c.unit, 100);
    ASSERT_TRUE(wanted.has_value());
    const TotalTimeCandidates rows = TotalTimeChangeCandidates(*wanted, 100);
    // None of these cases fills the third row, and the first row is always the selected one.
    const std::array<TotalTimeRowTexts, 3> expected = {c.row1, c.row2, {}};
    EXPECT_EQ(TextsOf(rows), expected);
    EXPECT_EQ(rows.selectedRow, 0);
  }
}

// The limits follow the sampling time, and both rows stay within 20 … 262144 samples.
TEST(TotalTimeChange, LimitsFollowTheSamplingTime) {
  const int64_t longest = 419430400;
  // The longest total time is the sampling time × 262144: 419430400 × 262144 = 109951162777600.
  EXPECT_EQ(ChangeLimits(longest).longest, 109951162777600);
  EXPECT_EQ(ChangeLimits(3900).shortest, 78000);
  // 1 nS is below the shortest total time, 20 × 3900 = 78000, so the parse already returns the
  // clamped value.
  EXPECT_EQ(*ParseChangedTotalTime("1", TimeUnitIndex(TimeUnit::kNanoSeconds), 3900), 78000);
  EXPECT_EQ(*ParseChangedTotalTime("1", kHourUnit, 3900), 3900 * int64_t{262144});

  // Just below the longest total time the second row is exactly 262144 samples.
  const TotalTimeCandidates c = TotalTimeChangeCandidates(3900 * int64_t{262144} - 1, 3900);
  // 262144 × 3900 − 1 lies just below 262144 samples, so the rows round down to 262143 and up to
  // 262144. The upper row is still within the limit, so it stays present.
  EXPECT_EQ(c.rows[0].sampleCount, 262143);
  EXPECT_EQ(c.rows[1].sampleCount, 262144);
  EXPECT_TRUE(c.rows[1].present);
  EXPECT_FALSE(c.rows[2].present);
}

TEST(TotalTimeChange, RefusedTexts) {
  // Each text is refused: empty, not a number, a fraction of a nanosecond, a bare sign, or
  // exponent notation.
  for (const char* text : {"", "abc", "1.5", "-", "1e3"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(
        ParseChangedTotalTime(text, TimeUnitIndex(TimeUnit::kNanoSeconds), 100).has_value());
  }
  // Finer than a nanosecond before the minutes are multiplied out.
  EXPECT_FALSE(ParseChangedTotalTime("0.0000000001", kMinuteUnit, 100).has_value());
  // A sampling time of zero is refused whatever the text.
  EXPECT_FALSE(ParseChangedTotalTime("1", TimeUnitIndex(TimeUnit::kMilliSeconds), 0).has_value());
}

}  // namespace
}  // namespace zel
