/*
 * Tests NoiseForm on a FormBed whose 1 ms period is sampled every 1 µs, so each segment holds 1000
 * samples. A FixedClock is passed to the form so that its noise can be drawn again with MakeNoise
 * and compared sample by sample. The cases pin down how the amplitude text is read: it is in mV,
 * rms and peak-to-peak differ by a factor of 6.6, and Sigma() is always the rms value in volts.
 * Switching the measure is checked to reinterpret the same text, and subtracting a noise segment
 * from the waveform is checked to be always refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/NoiseForm.h"
#include "tests/forms/FormBed.h"
#include "wave/Noise.h"

namespace zel {
namespace {

using namespace noise_ids;

// Both times are in ns, so kT / kS = 1'000'000 / 1000 = 1000 samples per period.
constexpr int64_t kT = 1'000'000;  // 1 ms
constexpr uint32_t kS = 1000;      // 1 µs
// The form and MakeNoise both take this clock, so they can produce the same noise for the same
// inputs.
const FixedClock kClock(1'700'000'000);

class NoiseFormTest : public ::testing::Test {
 protected:
  // Open must succeed before any field is set; "1000" in µs gives the same 1 ms period as kT.
  NoiseFormTest() : bed_(kT, kS), form_(bed_.inputs, kClock) {
    EXPECT_TRUE(form_.Open());
    form_.SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMicroSeconds);
    form_.SetText(frame_ids::kPeriod, "1000");
  }

  FormBed bed_;
  NoiseForm form_;
};

TEST_F(NoiseFormTest, AmplitudeInEitherMeasure) {
  struct Case {
    std::string text;
    int measure;
    bool valid;
    std::string converted;
    std::string convertedMeasure;
    double sigma;
  };
  // Trace of the first two cases: 10 mV rms × 6.6 = 66.000 mV p-p with sigma 0.010 V, and 66 mV
  // p-p / 6.6 = 10 mV rms, which is again sigma 0.01 V. The smallest valid value is 0.001 mV rms,
  // so 0.0065 p-p (about 0.000985 rms) is refused. kNoMeasure reads the number as rms but shows no
  // converted text.
  const Case cases[] = {
      {"10", NoiseForm::kRms, true, "66.000", "mV p-p", 0.01},
      {"66", NoiseForm::kPeakToPeak, true, "10.000", "mV rms", 0.01},
      {"0.001", NoiseForm::kRms, true, "0.007", "mV p-p", 0.000001},
      {"0.0009", NoiseForm::kRms, false, "0.006", "mV p-p", 0.0000009},
      {"0.0065", NoiseForm::kPeakToPeak, false, "0.001", "mV rms", 0.0065 / 6.6 / 1000},
      {"-1", NoiseForm::kRms, false, "-6.600", "mV p-p", -0.001},
      {"1,5", NoiseForm::kRms, false, "", "mV p-p", 0.0},
      {"5", NoiseForm::kNoMeasure, true, "", "", 0.005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form_.SetText(kAmplitude, c.text);
    form_.SetSelection(kMeasure, c.measure);
    EXPECT_EQ(form_.Amplitude().valid, c.valid);
    // The warning mark is shown exactly when the field is refused.
    EXPECT_EQ(form_.Amplitude().markShown, !c.valid);
    EXPECT_EQ(form_.ConvertedText(), c.converted);
    EXPECT_EQ(form_.ConvertedMeasureText(), c.convertedMeasure);
    // Sigma is still derived from refused but readable text (-1 gives -0.001), and it is 0 when
    // the text cannot be parsed, as with "1,5".
    EXPECT_DOUBLE_EQ(form_.Sigma(), c.sigma);
    // The period is valid in the fixture, so Create follows the amplitude field alone.
    EXPECT_EQ(form_.CreateEnabled(), c.valid);
  }
}

// A segment made from "66" as rms (sigma 0.066 V) stops matching the form once the same text is
// read as peak-to-peak, which is 10 mV rms.
TEST_F(NoiseFormTest, SwitchingTheMeasureTurnsTheSegmentStale) {
  form_.SetText(kAmplitude, "66");
  ASSERT_TRUE(form_.CreateSegment().created);
  EXPECT_DOUBLE_EQ(form_.Sigma(), 0.066);
  form_.SetSelection(kMeasure, NoiseForm::kPeakToPeak);
  EXPECT_FALSE(form_.SegmentCurrent());
  // Only the interpretation changes. The text the user typed is kept as it is.
  EXPECT_EQ(form_.Amplitude().text, "66");
  EXPECT_DOUBLE_EQ(form_.Sigma(), 0.01);
}

// Subtract stays disabled both before and after a segment exists, and applying it anyway fails and
// leaves the waveform untouched.
TEST_F(NoiseFormTest, SubtractIsNeverEnabled) {
  form_.SetText(kAmplitude, "10");
  EXPECT_FALSE(form_.ApplyEnabled(CombineOp::Subtract));
  ASSERT_TRUE(form_.CreateSegment().created);
  // Replace, Add and Multiply are enabled once a segment exists.
  EXPECT_TRUE(form_.ApplyEnabled(CombineOp::Replace));
  EXPECT_TRUE(form_.ApplyEnabled(CombineOp::Add));
  EXPECT_TRUE(form_.ApplyEnabled(CombineOp::Multiply));
  EXPECT_FALSE(form_.ApplyEnabled(CombineOp::Subtract));
  EXPECT_FALSE(form_.ApplyToWaveform(CombineOp::Subtract));
  EXPECT_EQ(bed_.samples[0], 0.0);
}

// 66 mV p-p is 10 mV rms, so the noise must match MakeNoise called with sigma 0.01 V and the same
// clock.
TEST_F(NoiseFormTest, CreateDrawsTheClocksNoiseAndRemembersSigma) {
  form_.SetText(kAmplitude, "66");
  form_.SetSelection(kMeasure, NoiseForm::kPeakToPeak);
  ASSERT_TRUE(form_.CreateSegment().created);
  std::vector<double> expected(MaxSamples, 0.0);
  ASSERT_TRUE(MakeNoise(expected.data(), kT, kS, kT, 0.01, kClock));
  // Only the first 1000 samples are compared, which is one 1 ms period at 1 µs per sample.
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 1000, form_.Segment()));
  ASSERT_TRUE(form_.ApplyToWaveform(CombineOp::Add));
  // The stored settings hold the period in ns with the chosen unit, and the amplitude as sigma in
  // volts rms.
  EXPECT_EQ(form_.Result().settings.noise,
            (NoiseSettings{1'000'000, TimeUnit::kMicroSeconds, 0.01}));
}

// A stored sigma of 0.0025 V opens as 2.500 mV rms, and 2.5 × 6.6 gives the 16.500 mV p-p shown
// beside it.
TEST(NoiseFormOpenTest, OpensWithSigmaInMillivoltsRms) {
  FormBed bed(kT, kS);
  bed.inputs.settings.noise.amplitude = 0.0025;
  NoiseForm form(bed.inputs, kClock);
  ASSERT_TRUE(form.Open());
  EXPECT_EQ(form.Amplitude().text, "2.500");
  EXPECT_EQ(form.Measure(), NoiseForm::kRms);
  EXPECT_EQ(form.ConvertedText(), "16.500");
}

}  // namespace
}  // namespace zel
