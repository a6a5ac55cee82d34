/*
 * Tests the waveform generators, which fill a caller's buffer from a total time, a sampling time s
 * and a period, all in the same ns units. A table-driven test first runs every generator over the
 * same windows. It checks which periods and sampling times are refused, that a refusal writes
 * nothing, and that an acceptance writes exactly period / s samples. The later tests check each
 * shape's own samples: levels, steps, delays, repeats and where writing stops. Buffers are
 * pre-filled with a sentinel or zero, so both stray and missing writes show.
 */
#include "wave/Generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "wave/Noise.h"

namespace zel {
namespace {

// Fill value for buffers; a slot still holding it after a call counts as not written.
constexpr double kSentinel = 77.0;
constexpr uint32_t kS = 1000;  // sampling time in ns

// Every generator with valid parameters of its own, so that only the window decides.
using Generator = std::function<bool(double*, int64_t T, uint32_t s, int64_t P)>;

// Name shown in failure traces, paired with a call that has the shape's own parameters bound.
struct NamedGenerator {
  const char* name;
  Generator make;
};

// The noise generator takes its seed from this clock, so a fixed value gives the same noise on
// every run.
const FixedClock kClock(1234567);

std::vector<NamedGenerator> AllGenerators() {
  return {
      {"Dc", [](double* b, int64_t T, uint32_t s, int64_t P) { return MakeDc(b, T, s, P, 2.5); }},
      {"Ramp",
       [](double* b, int64_t T, uint32_t s, int64_t P) { return MakeRamp(b, T, s, P, -1, 1); }},
      {"Exponential", [](double* b, int64_t T, uint32_t s,
                         int64_t P) { return MakeExponential(b, T, s, P, 5000, 1, 0); }},
      {"Sine", [](double* b, int64_t T, uint32_t s,
                  int64_t P) { return MakeSine(b, T, s, P, 4 * s, 0, 1, 0, 1000); }},
      {"Rectangle",
       [](double* b, int64_t T, uint32_t s, int64_t P) {
         // Start 0, no rise or fall, one s high and one s low: a two-sample square between 1 and
         // -1, repeated 1000 times.
         return MakeRectangle(b, T, s, P, 0, 0, s, 0, s, 1, -1, 1000);
       }},
      {"Noise", [](double* b, int64_t T, uint32_t s,
                   int64_t P) { return MakeNoise(b, T, s, P, 0.5, kClock); }},
  };
}

// One window: total time, sampling time and period in ns, and whether every generator must accept
// it.
struct WindowCase {
  const char* name;
  int64_t totalTime;
  uint32_t samplingTime;
  int64_t period;
  bool accepted;
};

// By these cases, a period is accepted when it lies between one sampling time and the total time,
// even off the sample grid. A zero sampling time is refused.
const WindowCase kWindows[] = {
    {"PeriodOneSample", 10 * kS, kS, kS, true},
    {"PeriodEqualsTotal", 10 * kS, kS, 10 * kS, true},
    {"PeriodOffTheGrid", 10 * kS, kS, 3 * kS + 999, true},
    {"PeriodBelowSamplingTime", 10 * kS, kS, kS - 1, false},
    {"PeriodZero", 10 * kS, kS, 0, false},
    {"PeriodNegative", 10 * kS, kS, -5 * kS, false},
    {"PeriodBeyondTotal", 10 * kS, kS, 10 * kS + 1, false},
    // The sampling time is compared unsigned-widened: a huge one is not negative.
    {"HugeSamplingTime", 10 * kS, 0xFFFFFFF0u, 5 * kS, false},
    {"ZeroSamplingTime", 10 * kS, 0, 5 * kS, false},
};

// Each accepted call writes exactly period / s samples; each refused one writes nothing.
TEST(GeneratorWindowTest, EveryGeneratorChecksTheWindow) {
  // Each window gets a fresh 16-slot buffer, more than the ten samples any accepted case writes,
  // so writes past the count are caught.
  for (const NamedGenerator& g : AllGenerators()) {
    for (const WindowCase& c : kWindows) {
      std::vector<double> buffer(16, kSentinel);
      const bool accepted = g.make(buffer.data(), c.totalTime, c.samplingTime, c.period);
      SCOPED_TRACE(std::string(g.name) + " " + c.name);
      ASSERT_EQ(accepted, c.accepted);
      // Integer division: PeriodOffTheGrid's 3999 / 1000 gives 3 samples written.
      const int64_t written = accepted ? c.period / c.samplingTime : 0;
      for (int64_t j = 0; j < static_cast<int64_t>(buffer.size()); ++j) {
        if (j < written) {
          EXPECT_NE(buffer[j], kSentinel) << "index " << j;
        } else {
          EXPECT_EQ(buffer[j], kSentinel) << "index " << j;
        }
      }
    }
  }
}

TEST(DcTest, WritesTheValue) {
  std::vector<double> buffer(4, kSentinel);
  // A period of 3 s gives three samples of -20, and the fourth slot keeps the sentinel.
  ASSERT_TRUE(MakeDc(buffer.data(), 100 * kS, kS, 3 * kS, -20.0));
  EXPECT_EQ(buffer, (std::vector<double>{-20.0, -20.0, -20.0, kSentinel}));
}

TEST(RampTest, StopsOneStepShortOfTheFinalValue) {
  std::vector<double> buffer(4);
  // The ramp steps (1 - 0) / 4 = 0.25 per sample from 0, so the final value 1.0 itself is never
  // written.
  ASSERT_TRUE(MakeRamp(buffer.data(), 100 * kS, kS, 4 * kS, 0.0, 1.0));
  EXPECT_EQ(buffer, (std::vector<double>{0.0, 0.25, 0.5, 0.75}));
}

TEST(ExponentialTest, StartsAtTheInitialValueAndApproachesTheFinal) {
  constexpr uint32_t n = 1000;
  std::vector<double> buffer(n);
  // The time constant equals the period.
  ASSERT_TRUE(MakeExponential(buffer.data(), n * kS, kS, n * kS, n * kS, 0.0, 5.0));
  // Sample 0 is exactly the initial value. The last sample lies n - 1 steps on, with tau = n * s,
  // so it reads 5 (1 - e^-(999/1000)), within 0.01 of 5 (1 - e^-1).
  EXPECT_EQ(buffer[0], 0.0);
  EXPECT_NEAR(buffer[n - 1], 5.0 * (1.0 - std::exp(-1.0)), 0.01);
  // Strictly rising at every step, as an approach from 0 toward 5 must be.
  for (uint32_t i = 1; i < n; ++i) ASSERT_GT(buffer[i], buffer[i - 1]);
}

TEST(SineTest, OneRepeatOfAQuarterPeriodLeavesTheRestAtZeroVolts) {
  constexpr uint32_t n = 40;
  std::vector<double> buffer(n, kSentinel);
  const double v1 = 3.0, v0 = 2.0;
  // The sine period is n / 4 = 10 samples with one repeat. Only samples 0 to 9 carry the offset
  // plus the sine, and samples 10 to 39 are 0 V, not the offset v0.
  ASSERT_TRUE(MakeSine(buffer.data(), n * kS, kS, n * kS, n / 4 * kS, 0, v1, v0, 1));
  for (uint32_t i = 0; i < n / 4; ++i) {
    EXPECT_NEAR(buffer[i], v0 + v1 * std::sin(2 * std::numbers::pi * i / (n / 4)), 1e-12) << i;
  }
  for (uint32_t i = n / 4; i < n; ++i) EXPECT_EQ(buffer[i], 0.0) << i;
}

TEST(SineTest, DelayPutsTheUpwardZeroCrossingAtTheDelay) {
  std::vector<double> buffer(20);
  // Period 8 samples, delayed by 3. Sample 3 is the upward zero crossing. Sample 5, a quarter
  // period later, is +1, and sample 1, a quarter period earlier, is -1.
  ASSERT_TRUE(MakeSine(buffer.data(), 20 * kS, kS, 20 * kS, 8 * kS, 3 * kS, 1.0, 0.0, 5));
  EXPECT_NEAR(buffer[3], 0.0, 1e-12);
  EXPECT_NEAR(buffer[5], 1.0, 1e-12);
  EXPECT_NEAR(buffer[1], -1.0, 1e-12);
}

struct SinePeriodCase {
  int64_t sinePeriod;
  bool accepted;
};

class SinePeriodTest : public ::testing::TestWithParam<SinePeriodCase> {};

// A period of exactly kS is accepted, and all four samples read the offset 0.5. Periods below one
// sample, zero or negative are refused and leave every sentinel in place.
TEST_P(SinePeriodTest, RefusesAPeriodShorterThanOneSample) {
  std::vector<double> buffer(4, kSentinel);
  const bool accepted =
      MakeSine(buffer.data(), 4 * kS, kS, 4 * kS, GetParam().sinePeriod, 0, 1.0, 0.5, 100);
  ASSERT_EQ(accepted, GetParam().accepted);
  // With t1 = s every sample lands on the same phase.
  for (double v : buffer) EXPECT_NEAR(v, accepted ? 0.5 : kSentinel, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Periods, SinePeriodTest,
                         ::testing::Values(SinePeriodCase{kS - 1, false}, SinePeriodCase{kS, true},
                                           SinePeriodCase{0, false},
                                           SinePeriodCase{-4 * int64_t{kS}, false}));

// written is the number of leading samples expected to hold the sine. With offset 5 and amplitude
// 1, each of these is at least 4, and every later sample must be exactly 0.
struct CoverageCase {
  const char* name;
  uint32_t repeat;
  int64_t sinePeriod;
  uint32_t written;
};

class SineCoverageTest : public ::testing::TestWithParam<CoverageCase> {};

// The repeats cover min(N, r * t1 / s) samples, whatever the size of r * t1.
TEST_P(SineCoverageTest, WritesTheRepeatsAndZeroAfter) {
  // 1000 samples of 100 ns, so the segment is 100000 ns long.
  constexpr uint32_t s = 100, n = 1000;
  std::vector<double> buffer(n, kSentinel);
  const CoverageCase& c = GetParam();
  ASSERT_TRUE(MakeSine(buffer.data(), n * s, s, n * s, c.sinePeriod, 0, 1.0, 5.0, c.repeat));
  for (uint32_t i = 0; i < n; ++i) {
    if (i < c.written) {
      ASSERT_GE(buffer[i], 4.0) << i;
    } else {
      ASSERT_EQ(buffer[i], 0.0) << i;
    }
  }
}

// ThreeOfTen covers 3 * 10000 / 100 = 300 samples. PartialSample gives 123.45, so 123 whole
// samples hold the sine and sample 123 is already 0. MoreThanTheSegment is cut at the 1000 samples
// available.
INSTANTIATE_TEST_SUITE_P(
    Repeats, SineCoverageTest,
    ::testing::Values(CoverageCase{"ThreeOfTen", 3, 10000, 300},
                      CoverageCase{"PartialSample", 1, 12345, 123},
                      CoverageCase{"MoreThanTheSegment", 1000, 10000, 1000},
                      // r * t1 / s = 2^32 + 5: its low 32 bits alone would give 5 samples.
                      CoverageCase{"QuotientBeyond32Bits", 1, 100 * ((int64_t{1} << 32) + 5), 1000},
                      // r * t1 does not fit in 64 bits.
                      CoverageCase{"ProductBeyond64Bits", 0xFFFFFFFFu, int64_t{3} << 40, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// Times are in units of s and are multiplied by kS when passed. expected lists the whole segment,
// one value per sample.
struct RectangleCase {
  const char* name;
  int64_t t0, t1, t2, t3, t4;  // in sampling times
  uint32_t repeat;
  std::vector<double> expected;
};

class RectangleTest : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(RectangleTest, WritesTheCycle) {
  const RectangleCase& c = GetParam();
  const auto n = static_cast<uint32_t>(c.expected.size());
  // One spare sentinel slot past the period catches a write beyond it. It is popped before the
  // comparison, so the write only shows as a mismatch.
  std::vector<double> buffer(n + 1, kSentinel);
  ASSERT_TRUE(MakeRectangle(buffer.data(), n * kS, kS, n * kS, c.t0 * kS, c.t1 * kS, c.t2 * kS,
                            c.t3 * kS, c.t4 * kS, 8.0, -4.0, c.repeat));
  buffer.pop_back();
  EXPECT_EQ(buffer, c.expected);
}

// The high and low levels, 8.0 and -4.0, that WritesTheCycle passes to every case.
constexpr double H = 8.0, L = -4.0;

// By these cases, t1 is the rise, t2 the high time, t3 the fall and t4 the low time, and the cycle
// is their sum. Sample 0 sits at cycle position t0, or cycle + t0 when t0 is negative. So -2 in a
// 5-sample cycle starts at position 3, the first low sample. The trapezoid rises in steps of (8 -
// -4) / 4 = 3.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RectangleTest,
    ::testing::Values(
        RectangleCase{"SquareStartsHigh", 0, 0, 3, 0, 2, 9, {H, H, H, L, L, H, H, H, L, L}},
        RectangleCase{"SquareStartsLowAtMinusT4", -2, 0, 3, 0, 2, 9, {L, L, H, H, H, L, L, H}},
        RectangleCase{"SquareStartsInsideTheCycle", 4, 0, 3, 0, 2, 9, {L, H, H, H, L, L}},
        RectangleCase{"Trapezoid", 0, 4, 2, 2, 2, 9, {-4, -1, 2, 5, H, H, H, 2, L, L, -4, -1}},
        RectangleCase{"TrapezoidNegativeStart", -3, 4, 2, 2, 2, 9, {2, L, L, -4, -1, 2}},
        // After the repeats the segment is 0 V, not the low level.
        RectangleCase{"RepeatsThenZero", 0, 0, 1, 0, 1, 3, {H, L, H, L, H, L, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Here t0 to t4 are in ns and passed unscaled, so values below one sampling time can be tried.
struct RectangleCheckCase {
  const char* name;
  int64_t t0, t1, t2, t3, t4;  // in ns
  bool accepted;
};

class RectangleCheckTest : public ::testing::TestWithParam<RectangleCheckCase> {};

// Calls with a one-sample rectangle in a ten-sample segment. A refused call must leave all ten
// sentinels untouched.
TEST_P(RectangleCheckTest, ChecksCycleAndStart) {
  const RectangleCheckCase& c = GetParam();
  std::vector<double> buffer(10, kSentinel);
  const bool accepted = MakeRectangle(buffer.data(), 10 * kS, kS, 10 * kS, c.t0, c.t1, c.t2, c.t3,
                                      c.t4, 1.0, -1.0, 1);
  EXPECT_EQ(accepted, c.accepted);
  if (!accepted) {
    EXPECT_EQ(buffer, std::vector<double>(10, kSentinel));
  }
}

constexpr int64_t kC = 5 * kS;  // cycle of the cases below: t2 = 3 s, t4 = 2 s
// Three of these summed exceed the int64 maximum, so a cycle built from them cannot be held in 64
// bits.
constexpr int64_t kHuge = std::numeric_limits<int64_t>::max() / 2;

// By these cases, t0 is accepted only strictly inside (-cycle, cycle). The cycle must be at least
// one sampling time: kS / 2 + kS / 2 = kS passes, and one ns less fails.
INSTANTIATE_TEST_SUITE_P(
    Checks, RectangleCheckTest,
    ::testing::Values(RectangleCheckCase{"StartAtCycle", kC, 0, 3 * kS, 0, 2 * kS, false},
                      RectangleCheckCase{"StartAtMinusCycle", -kC, 0, 3 * kS, 0, 2 * kS, false},
                      RectangleCheckCase{"StartJustInside", kC - 1, 0, 3 * kS, 0, 2 * kS, true},
                      RectangleCheckCase{"StartJustInsideBelow", 1 - kC, 0, 3 * kS, 0, 2 * kS,
                                         true},
                      RectangleCheckCase{"CycleOfOneSample", 0, 0, kS / 2, 0, kS / 2, true},
                      RectangleCheckCase{"CycleBelowOneSample", 0, 0, kS / 2, 0, kS / 2 - 1, false},
                      RectangleCheckCase{"AllTimesZero", 0, 0, 0, 0, 0, false},
                      RectangleCheckCase{"CycleBeyond64Bits", 0, kHuge, kHuge, kHuge, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zel
