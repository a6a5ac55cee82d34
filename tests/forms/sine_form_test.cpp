/*
 * Tests SineForm, which builds a sine of cycle t1 with a start given either as a delay t0 or as a
 * phase in degrees. The fixture uses a 10 ms period sampled every 1 µs and a 1000 µs cycle. The
 * tests pin down the field ranges and the delay-phase conversion with its rounding to whole ns.
 * They also check how the cycle and delay unit lists share a first choice, how repeats shorter
 * than the period fill the segment, what the result stores, and when a mode switch makes the
 * segment stale. Stored settings with times at the ends of the int64 range must open with Create
 * disabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "forms/SineForm.h"
#include "tests/forms/FormBed.h"

namespace zel {
namespace {

using namespace sine_ids;

// Both values are in ns, so one period is 10'000 samples and one µs is one sample.
constexpr int64_t kT = 10'000'000;  // 10 ms
constexpr uint32_t kS = 1000;       // 1 µs

// A sine form with period 10 ms, t1 1 ms, delay 0, amplitude 1, offset 0, one repeat.
class SineFormTest : public ::testing::Test {
 protected:
  SineFormTest() : bed_(kT, kS), form_(bed_.inputs) {
    EXPECT_TRUE(form_.Open());
    form_.SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMilliSeconds);
    form_.SetText(frame_ids::kPeriod, "10");
    // t0 is the delay field, which takes this unit because no unit was chosen for it yet.
    form_.SetSelection(kCycleUnit, TimeUnit::kMicroSeconds);  // t0 takes the same unit
    form_.SetText(kCycle, "1000");
    form_.SetText(kDelay, "0");
    form_.SetText(kAmplitude, "1");
  }

  FormBed bed_;
  SineForm form_;
};

TEST_F(SineFormTest, OwnFieldRanges) {
  struct Case {
    int id;
    std::string text;
    bool valid;
  };
  // A cycle needs at least 4 samples. After the first case t1 is 4 µs, so the delay must lie
  // strictly inside ±4 µs. The amplitude may be negative but its size must be at least 0.000001.
  // An offset with a leading plus sign is refused. The repeat count must be a whole number of at
  // least 1.
  const Case cases[] = {
      {kCycle, "3", false},  // 3 × s
      {kCycle, "4", true},   // 4 × s
      {kDelay, "4", false},  // t0 = t1 (t1 is 4 µs now)
      {kDelay, "3.999", true},
      {kDelay, "-4", false},
      {kDelay, "-3.999", true},
      {kAmplitude, "0.0000005", false},
      {kAmplitude, "-0.000001", true},
      {kAmplitude, "0.000001", true},
      {kOffset, "-12.5", true},
      {kOffset, "+1", false},
      {kRepeat, "0", false},
      {kRepeat, "", false},
      {kRepeat, "4294967294", true},
      {kRepeat, "1.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form_.SetText(c.id, c.text);
    const FormField* field = form_.FieldByEdit(c.id);
    EXPECT_EQ(field->valid, c.valid);
    EXPECT_EQ(field->markShown, !c.valid);
    EXPECT_EQ(form_.CreateEnabled(), c.valid);
    // Each field is restored to a valid value after its case, with the cycle kept at 4 µs so that
    // the delay bound stays ±4.
    form_.SetText(c.id, c.id == kCycle ? "4" : c.id == kDelay ? "0" : "1");
  }
  // An empty repeat count is refused, yet Repeat() reports 1 as its value.
  form_.SetText(kRepeat, "");
  EXPECT_EQ(form_.Repeat().value, 1u) << "a refused count counts as 1";
}

// With t1 = 0 the bound |t0| < t1 would reject every delay, but a delay of 0 is still accepted.
TEST_F(SineFormTest, ZeroDelayWithZeroCycleIsTheOneDelayAtTheLimit) {
  form_.SetText(kCycle, "0");
  EXPECT_TRUE(form_.Delay().valid);
  EXPECT_FALSE(form_.Cycle().valid);
}

TEST_F(SineFormTest, PhaseRangeInPhaseMode) {
  form_.SetMode(SineForm::kPhaseMode);
  // The phase must lie strictly inside ±360 degrees.
  const std::pair<std::string, bool> cases[] = {
      {"360", false}, {"-360", false}, {"359.999", true}, {"-359.999", true}, {"0", true}};
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    form_.SetText(kPhase, text);
    EXPECT_EQ(form_.Phase().valid, valid);
    EXPECT_EQ(form_.Phase().markShown, !valid);
    EXPECT_FALSE(form_.Delay().markShown) << "the derived field hides its mark";
    // A refused phase leaves the derived delay field empty rather than marked.
    EXPECT_EQ(form_.Delay().text.empty(), !valid);
    EXPECT_EQ(form_.CreateEnabled(), valid);
  }
}

TEST_F(SineFormTest, PhaseAndDelayConvertBothWays) {
  struct Case {
    std::string phase;
    std::string delayText;  // in µs
  };
  // t1 = 1 ms; the delay is rounded half away from zero to whole ns.
  const Case cases[] = {{"90", "-250"},     {"-90", "250"},     {"180", "-500"},
                        {"0.01", "-0.028"}, {"-0.01", "0.028"}, {"0.0001", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    form_.SetMode(SineForm::kPhaseMode);
    EXPECT_FALSE(form_.Delay().enabled);
    EXPECT_TRUE(form_.Phase().enabled);
    form_.SetText(kPhase, c.phase);
    EXPECT_EQ(form_.Delay().text, c.delayText);
    EXPECT_EQ(form_.Delay().unit, TimeUnit::kMicroSeconds);
    // Returning to delay mode keeps the delay that was derived from the phase.
    form_.SetMode(SineForm::kDelayMode);
    EXPECT_EQ(form_.Delay().text, c.delayText);
  }
  form_.SetMode(SineForm::kPhaseMode);
  form_.SetText(kPhase, "90");
  form_.SetMode(SineForm::kDelayMode);
  EXPECT_EQ(form_.Phase().text, "90.000");
  // A delay of 100 µs is a tenth of the cycle, so the phase is -36 degrees.
  form_.SetText(kDelay, "100");
  EXPECT_EQ(form_.Phase().text, "-36.000");
  form_.SetText(kDelay, "1000");  // refused: the phase field is emptied
  EXPECT_EQ(form_.Phase().text, "");
}

// The stored cycle is 1'000'000 ns shown in ms, and no delay unit is stored. Opening in phase mode
// derives the 90 degree delay and puts it in µs.
TEST(SineFormUnitsTest, PhaseModeChoosesADelayUnitWhenNoneWasChosen) {
  FormBed bed(kT, kS);
  CreationSettings settings;
  settings.sine.cycle = 1'000'000;
  settings.sine.cycleUnit = TimeUnit::kMilliSeconds;
  settings.sine.phaseMode = SineForm::kPhaseMode;
  settings.sine.startPhase = 90;
  bed.inputs.settings = settings;
  SineForm form(bed.inputs);
  ASSERT_TRUE(form.Open());
  EXPECT_EQ(form.Cycle().text, "1");
  EXPECT_EQ(form.Phase().text, "90.000");
  EXPECT_EQ(form.Delay().text, "-250");
  EXPECT_EQ(form.Delay().unit, TimeUnit::kMicroSeconds);
}

// Whichever of the cycle and delay lists is set first also sets the other, but only while the
// other has no unit yet.
TEST(SineFormUnitsTest, CycleAndDelayListsShareAFirstChoice) {
  FormBed bed(kT, kS);
  SineForm form(bed.inputs);
  ASSERT_TRUE(form.Open());
  form.SetSelection(kDelayUnit, TimeUnit::kMilliSeconds);
  EXPECT_EQ(form.Cycle().unit, TimeUnit::kMilliSeconds);
  form.SetSelection(kCycleUnit, TimeUnit::kMicroSeconds);
  EXPECT_EQ(form.Delay().unit, TimeUnit::kMilliSeconds) << "already chosen, so kept";
  EXPECT_EQ(form.Period().unit, TimeUnit::kNone) << "the period list takes no part";
}

// Phase 90 means a delay of -250 µs, so the wave starts at its crest: offset 1 plus amplitude 1
// gives 2. Sample 500 is half a cycle later, at the trough 0. Three 1000-sample cycles end at
// sample 2999, and the remaining samples of the 10'000-sample period are exactly 0.
TEST_F(SineFormTest, RepeatsShorterThanThePeriodLeaveZeroVolts) {
  form_.SetText(kOffset, "1");
  form_.SetText(kRepeat, "3");
  form_.SetMode(SineForm::kPhaseMode);
  form_.SetText(kPhase, "90");  // starts at the crest
  ASSERT_TRUE(form_.CreateSegment().created);
  const double* segment = form_.Segment();
  ASSERT_EQ(form_.SegmentSamples(), 10000u);
  EXPECT_DOUBLE_EQ(segment[0], 2.0);
  EXPECT_NEAR(segment[500], 0.0, 1e-12);  // trough of the first cycle
  EXPECT_DOUBLE_EQ(segment[2000], 2.0);
  EXPECT_NEAR(segment[2999], 1.0 + std::sin(2 * M_PI * (2999.0 / 1000 + 0.25)), 1e-12);
  for (uint32_t i = 3000; i < 10000; ++i) ASSERT_EQ(segment[i], 0.0) << i;
}

TEST_F(SineFormTest, ResultRemembersEveryField) {
  form_.SetText(kOffset, "0.5");
  form_.SetText(kRepeat, "2");
  form_.SetMode(SineForm::kPhaseMode);
  form_.SetText(kPhase, "-45");
  ASSERT_TRUE(form_.CreateSegment().created);
  ASSERT_TRUE(form_.ApplyToWaveform(CombineOp::Replace));
  const SineSettings stored = form_.Result().settings.sine;
  // The stored delay is 125'000 ns, because -45 degrees is +1/8 of the 1 ms cycle. After it come
  // the units for period, cycle and delay, then phase, amplitude, offset, repeat and mode.
  EXPECT_EQ(stored, (SineSettings{10'000'000, 1'000'000, 125'000, TimeUnit::kMilliSeconds,
                                  TimeUnit::kMicroSeconds, TimeUnit::kMicroSeconds, -45.0, 1.0, 0.5,
                                  2, SineForm::kPhaseMode}));
  // Replace writes the segment into the waveform, so sample 0 is the offset plus sin(-2π/8).
  EXPECT_DOUBLE_EQ(bed_.samples[0], 0.5 + std::sin(2 * M_PI * -0.125));
}

TEST_F(SineFormTest, ModeSwitchThatRoundsTheDelayTurnsTheSegmentStale) {
  // A 1 ns delay is a phase of -0.00036 degrees. In phase mode the delay is derived again from the
  // shown phase "-0.000", which gives 0, so the segment no longer matches the form.
  form_.SetText(kDelay, "0.001");  // phase -0.00036 shows as "-0.000"
  ASSERT_TRUE(form_.CreateSegment().created);
  form_.SetMode(SineForm::kPhaseMode);
  EXPECT_EQ(form_.Delay().text, "0");
  EXPECT_FALSE(form_.SegmentCurrent());

  // A 90 degree phase converts to exactly -250 µs and back, so the switch to delay mode changes
  // nothing the segment depends on.
  form_.SetText(kPhase, "90");
  ASSERT_TRUE(form_.CreateSegment().created);
  form_.SetMode(SineForm::kDelayMode);
  EXPECT_TRUE(form_.SegmentCurrent()) << "nothing the segment depends on changed";
}

// A remembered period and delay from a hostile file at the ends of their range open and are
// refused without arithmetic that overflows (the sanitizer build checks this).
TEST(SineFormHostileSettingsTest, TimesAtTheLimitsAreRefusedNotNegated) {
  // The period is valid, and only the cycle and delay take the extreme value. The form must open
  // with Create disabled.
  for (const int64_t time : {INT64_MIN, INT64_MIN + 1, INT64_MAX, int64_t{-1}}) {
    SCOPED_TRACE(time);
    FormBed bed(kT, kS);
    SineSettings& sine = bed.inputs.settings.sine;
    sine.period = kT;
    sine.periodUnit = sine.cycleUnit = sine.delayUnit = TimeUnit::kNanoSeconds;
    sine.cycle = sine.delay = time;
    sine.amplitude = 1;
    SineForm form(bed.inputs);
    ASSERT_TRUE(form.Open());
    EXPECT_FALSE(form.CreateEnabled());
  }
}

}  // namespace
}  // namespace zel
