// The DC, ramp and exponential forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "forms/DcForm.h"
#include "forms/ExponentialForm.h"
#include "forms/RampForm.h"
#include "tests/forms/FormBed.h"

namespace zel {
namespace {

// Times are in nanoseconds; each bed below holds a whole number of these samples.
constexpr uint32_t kS = 1000;  // 1 µs

// Sets the unit before the text, in µs, for every test here.
void SetPeriodUs(SegmentForm& form, const std::string& period) {
  form.SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMicroSeconds);
  form.SetText(frame_ids::kPeriod, period);
}

TEST(DcFormTest, AcceptsAnyDecimalValueAndAppliesIt) {
  const std::pair<std::string, double> cases[] = {
      {"-20", -20.0}, {"1.5E1", 15.0}, {"25D-1", 2.5}, {".5", 0.5}};
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    // 8000 ns at 1 µs gives 8 samples, all covered by the 8 µs segment.
    FormBed bed(8000, kS);
    DcForm form(bed.inputs);
    ASSERT_TRUE(form.Open());
    SetPeriodUs(form, "8");
    form.SetText(dc_ids::kValue, text);
    EXPECT_TRUE(form.CreateEnabled());
    ASSERT_TRUE(form.CreateSegment().created);
    ASSERT_TRUE(form.ApplyToWaveform(CombineOp::Replace));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bed.samples[i], value);
  }
}

TEST(RampFormTest, FourSamplesFromZeroToOneAddedToTheWaveform) {
  FormBed bed(4000, kS);
  // The first four samples are 1 V so that Add puts the ramp on top of them; sample 4 stays 0.
  std::fill_n(bed.samples.begin(), 4, 1.0);
  RampForm form(bed.inputs);
  ASSERT_TRUE(form.Open());
  SetPeriodUs(form, "4");
  form.SetText(level_ids::kInitial, "0");
  form.SetText(level_ids::kFinal, "1");
  ASSERT_TRUE(form.CreateSegment().created);
  ASSERT_TRUE(form.ApplyToWaveform(CombineOp::Add));
  // Four samples from 0 to 1 step by 1/4 and stop before the final value: 0, 0.25, 0.5, 0.75, each
  // plus 1; sample 4 lies past the segment.
  EXPECT_EQ(std::vector<double>(bed.samples.begin(), bed.samples.begin() + 5),
            (std::vector<double>{1.0, 1.25, 1.5, 1.75, 0.0}));
  // RampSettings holds the period in ns, its unit, then the initial and final values.
  EXPECT_EQ(form.Result().settings.ramp, (RampSettings{4000, TimeUnit::kMicroSeconds, 0.0, 1.0}));
}

// Ramp and exponential alike: equal values show both marks, whatever the texts.
TEST(TwoLevelFormTest, EqualValuesMarkBothFields) {
  struct Case {
    std::string initial, final;
    bool marks;
  };
  const Case cases[] = {
      {"2.5", "2.5", true}, {"2.5", "25D-1", true}, {"x", "0", true}, {"2.5", "2.4", false}};
  FormBed bed(8000, kS);
  RampForm ramp(bed.inputs);
  ExponentialForm exponential(bed.inputs);
  SegmentForm* forms[] = {&ramp, &exponential};
  for (SegmentForm* form : forms) {
    ASSERT_TRUE(form->Open());
    SetPeriodUs(*form, "8");
    form->SetSelection(exponential_ids::kTimeConstantUnit, TimeUnit::kMicroSeconds);
    // A valid time constant is set, so on the exponential form only the levels decide the marks.
    form->SetText(exponential_ids::kTimeConstant, "1");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(form->Caption()) + " " + c.initial + " " + c.final);
      form->SetText(level_ids::kInitial, c.initial);
      form->SetText(level_ids::kFinal, c.final);
      EXPECT_EQ(form->FieldByEdit(level_ids::kInitial)->markShown, c.marks);
      EXPECT_EQ(form->FieldByEdit(level_ids::kFinal)->markShown, c.marks);
      EXPECT_EQ(form->CreateEnabled(), !c.marks);
    }
  }
}

class ExponentialFormTest : public ::testing::Test {
 protected:
  // 1'000'000 ns = 1 ms at 1 µs gives 1000 samples, all covered by the 1000 µs segment; the time
  // constant gets a ns unit but no text yet.
  ExponentialFormTest() : bed_(1'000'000, kS), form_(bed_.inputs) {
    EXPECT_TRUE(form_.Open());
    SetPeriodUs(form_, "1000");
    form_.SetText(level_ids::kInitial, "0");
    form_.SetText(level_ids::kFinal, "5");
    form_.SetSelection(exponential_ids::kTimeConstantUnit, TimeUnit::kNanoSeconds);
  }

  FormBed bed_;
  ExponentialForm form_;
};

TEST_F(ExponentialFormTest, TimeConstantMustBePositive) {
  const std::pair<std::string, bool> cases[] = {
      {"0", false}, {"-1", false}, {"", false}, {"1", true}};
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    form_.SetText(exponential_ids::kTimeConstant, text);
    EXPECT_EQ(form_.TimeConstant().valid, valid);
    EXPECT_EQ(form_.CreateEnabled(), valid);
  }
  // With τ = 1 ns and 1 µs steps, exp(-1000) is far below double precision, so the second sample
  // already equals the final 5 V.
  ASSERT_TRUE(form_.CreateSegment().created);  // τ = 1 ns
  EXPECT_EQ(form_.Segment()[0], 0.0);
  EXPECT_EQ(form_.Segment()[1], 5.0);
}

TEST_F(ExponentialFormTest, TimeConstantEqualToThePeriodEndsNearSixtyThreePercent) {
  form_.SetSelection(exponential_ids::kTimeConstantUnit, TimeUnit::kMilliSeconds);
  form_.SetText(exponential_ids::kTimeConstant, "1");
  ASSERT_TRUE(form_.CreateSegment().created);
  EXPECT_EQ(form_.Segment()[0], 0.0);
  // Sample i lies at i µs, so with τ = 1 ms the last sample 999 is 5(1 - e^-0.999), just under 63%
  // of 5 V.
  EXPECT_NEAR(form_.Segment()[999], 5 * (1 - std::exp(-0.999)), 1e-12);
  EXPECT_NEAR(form_.Segment()[999], 3.16, 0.01);
  ASSERT_TRUE(form_.ApplyToWaveform(CombineOp::Replace));
  // ExponentialSettings holds the period and the time constant in ns, their units, then the
  // initial and final values.
  EXPECT_EQ(form_.Result().settings.exponential,
            (ExponentialSettings{1'000'000, 1'000'000, TimeUnit::kMicroSeconds,
                                 TimeUnit::kMilliSeconds, 0.0, 5.0}));
}

}  // namespace
}  // namespace zel
