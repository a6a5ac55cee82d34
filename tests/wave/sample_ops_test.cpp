/*
 * Tests the sample operations. CombineSamples applies a combine code in place to each pair of
 * waveform and source samples, and ClearSamples zeroes a leading run. ApplySegment converts an
 * edit start and a period into a sample window, clips it to the waveform, and combines a work
 * buffer into it. Buffers start with marker values, so any write outside the expected range shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "wave/SampleOps.h"

namespace zel {
namespace {

struct CombineCase {
  int32_t code;
  std::vector<double> expected;
};

class CombineTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineTest, AppliesTheCodeToEverySample) {
  const std::vector<double> source = {4.0, -5.0, 0.5};
  std::vector<double> waveform = {1.0, 2.0, -3.0};
  CombineSamples(waveform.data(), source.data(), 3, static_cast<CombineOp>(GetParam().code));
  EXPECT_EQ(waveform, GetParam().expected);
}

// A count of 0 must leave the waveform untouched, for every code, including the unknown ones.
TEST_P(CombineTest, CountZeroChangesNothing) {
  const std::vector<double> source = {4.0};
  std::vector<double> waveform = {1.0};
  CombineSamples(waveform.data(), source.data(), 0, static_cast<CombineOp>(GetParam().code));
  EXPECT_EQ(waveform, std::vector<double>{1.0});
}

// For the first sample pair (waveform 1, source 4), codes 0 to 3 give the source, the sum, the
// difference and the product: 4, 5, -3 and 4. Codes 4, 99 and -1 leave the waveform as it was.
INSTANTIATE_TEST_SUITE_P(
    Codes, CombineTest,
    ::testing::Values(CombineCase{0, {4.0, -5.0, 0.5}}, CombineCase{1, {5.0, -3.0, -2.5}},
                      // The segment is taken from the waveform.
                      CombineCase{2, {-3.0, 7.0, -3.5}}, CombineCase{3, {4.0, -10.0, -1.5}},
                      CombineCase{4, {1.0, 2.0, -3.0}}, CombineCase{99, {1.0, 2.0, -3.0}},
                      CombineCase{-1, {1.0, 2.0, -3.0}}));

TEST(ClearSamplesTest, ClearsExactlyCount) {
  std::vector<double> buffer = {1.0, 2.0, 3.0};
  ClearSamples(buffer.data(), 0);
  EXPECT_EQ(buffer, (std::vector<double>{1.0, 2.0, 3.0}));
  ClearSamples(buffer.data(), 2);
  EXPECT_EQ(buffer, (std::vector<double>{0.0, 0.0, 3.0}));
}

struct SegmentCase {
  const char* name;
  int64_t totalTime;
  int64_t editStart;
  int64_t period;
  uint32_t firstTouched;
  uint32_t touched;
};

class ApplySegmentTest : public ::testing::TestWithParam<SegmentCase> {};

// The waveform sits in a larger buffer so that writes past its end would show.
TEST_P(ApplySegmentTest, ReplacesOnlyTheWindowInsideTheWaveform) {
  const SegmentCase& c = GetParam();
  constexpr uint32_t s = 1000;
  std::vector<double> samples(32, -1.0);
  std::vector<double> work(32);
  for (size_t j = 0; j < work.size(); ++j) work[j] = 100.0 + static_cast<double>(j);

  // work holds 100 + j, so each written sample shows which work index it came from. A touched
  // sample j must hold work[j - firstTouched].
  ApplySegment(samples.data(), c.totalTime, s, c.editStart, c.period, work.data(),
               CombineOp::Replace);

  for (uint32_t j = 0; j < samples.size(); ++j) {
    const bool inside = j >= c.firstTouched && j < c.firstTouched + c.touched;
    EXPECT_EQ(samples[j], inside ? work[j - c.firstTouched] : -1.0) << "index " << j;
  }
}

// With s = 1000 and ten samples, the first touched index is editStart / s, truncated: 2999 gives
// 2. The count is period / s, cut at the end: 7000 + 6000 reaches only 3 samples. A period under
// one sample, a start at or past the end, or a negative start touches nothing.
INSTANTIATE_TEST_SUITE_P(
    Windows, ApplySegmentTest,
    ::testing::Values(SegmentCase{"Inside", 10000, 2000, 3000, 2, 3},
                      SegmentCase{"WholeWaveform", 10000, 0, 10000, 0, 10},
                      SegmentCase{"CutAtTheEnd", 10000, 7000, 6000, 7, 3},
                      SegmentCase{"StartAtLastSample", 10000, 9000, 5000, 9, 1},
                      SegmentCase{"StartOffTheGridIsTruncated", 10000, 2999, 2000, 2, 2},
                      SegmentCase{"PeriodBelowOneSample", 10000, 2000, 999, 2, 0},
                      SegmentCase{"StartAtTheEnd", 10000, 10000, 2000, 0, 0},
                      SegmentCase{"StartPastTheEnd", 10000, 50000, 2000, 0, 0},
                      SegmentCase{"NegativeStart", 10000, -1000, 2000, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplySegmentTest, CombinesWithTheWaveform) {
  std::vector<double> samples = {1.0, 1.0, 1.0, 1.0};
  const std::vector<double> work = {0.25, 0.5};
  // Four samples of 100 ns, with a start of 100 and a period of 200. The work samples are
  // subtracted from samples 1 and 2, giving 1 - 0.25 and 1 - 0.5.
  ApplySegment(samples.data(), 400, 100, 100, 200, work.data(), CombineOp::Subtract);
  EXPECT_EQ(samples, (std::vector<double>{1.0, 0.75, 0.5, 1.0}));
}

}  // namespace
}  // namespace zel
