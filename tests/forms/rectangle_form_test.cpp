/*
 * Tests RectangleForm, whose cycle consists of a rising edge t1, a high time t2, a falling edge t3
 * and a low time t4 between the levels v1 and v2. The start of the cycle is given either as a time
 * t0 or as a voltage on the rising edge. The fixture uses a 10 ms period sampled every 1 µs, so
 * one µs in the time fields is one sample. The tests pin down the field ranges, the rule that
 * Create needs a non-zero cycle and distinct levels, the conversion between start time and start
 * voltage in both directions, and how repeats lay out the segment. Two tests feed stored settings
 * straight into the form, one for a new document and one with times at the ends of the int64
 * range.
 */
#include <gtest/gtest.h>

#include <string>

#include "forms/RectangleForm.h"
#include "tests/forms/FormBed.h"

namespace zel {
namespace {

using namespace rectangle_ids;

// Both values are in ns, so one period is 10'000 samples.
constexpr int64_t kT = 10'000'000;  // 10 ms
constexpr uint32_t kS = 1000;       // 1 µs

// A rectangle form in µs: period 10 ms, t1 = 0, t2 = 500, t3 = 0, t4 = 500, v1 = 1, v2 = -1,
// t0 = 0, one repeat.
class RectangleFormTest : public ::testing::Test {
 protected:
  // Choosing the rise unit first also sets the other time lists, so every time below is in µs.
  RectangleFormTest() : bed_(kT, kS), form_(bed_.inputs) {
    EXPECT_TRUE(form_.Open());
    form_.SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMilliSeconds);
    form_.SetText(frame_ids::kPeriod, "10");
    form_.SetSelection(kRiseUnit, TimeUnit::kMicroSeconds);  // every other time list follows
    Times("0", "500", "0", "500");
    form_.SetText(kHighLevel, "1");
    form_.SetText(kLowLevel, "-1");
    form_.SetText(kStartTime, "0");
  }

  // Sets all four cycle times in the order rise, high, fall, low.
  void Times(const std::string& t1, const std::string& t2, const std::string& t3,
             const std::string& t4) {
    form_.SetText(kRise, t1);
    form_.SetText(kHigh, t2);
    form_.SetText(kFall, t3);
    form_.SetText(kLow, t4);
  }

  FormBed bed_;
  RectangleForm form_;
};

TEST_F(RectangleFormTest, EdgeAndLevelTimeRanges) {
  EXPECT_EQ(form_.Low().unit, TimeUnit::kMicroSeconds);
  EXPECT_EQ(form_.StartTime().unit, TimeUnit::kMicroSeconds);
  EXPECT_TRUE(form_.CreateEnabled());
  struct Case {
    int id;
    std::string text;
    bool valid;
  };
  // An edge is either 0 or at least 2 samples long, so 1 µs is refused and 2 µs is accepted. An
  // edge may be as long as the 10'000 µs period but not longer. High and low times must be whole
  // samples and not negative.
  const Case cases[] = {
      {kRise, "1", false},   {kRise, "2", true}, {kRise, "0", true},     {kRise, "10001", false},
      {kFall, "1", false},   {kFall, "2", true}, {kFall, "10000", true}, {kHigh, "1", true},
      {kHigh, "0.5", false}, {kLow, "1", true},  {kLow, "-1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
    form_.SetText(c.id, c.text);
    EXPECT_EQ(form_.FieldByEdit(c.id)->valid, c.valid);
    EXPECT_EQ(form_.FieldByEdit(c.id)->markShown, !c.valid);
    EXPECT_EQ(form_.CreateEnabled(), c.valid);
    // The valid times are restored after each case, so every case is judged on its own.
    Times("0", "500", "0", "500");
  }
}

TEST_F(RectangleFormTest, ZeroCycleOrEqualLevelsKeepCreateDisabled) {
  // Every field is valid on its own, but a cycle of zero length still keeps Create disabled.
  Times("0", "0", "0", "0");
  EXPECT_TRUE(form_.Rise().valid && form_.High().valid && form_.Fall().valid && form_.Low().valid);
  EXPECT_FALSE(form_.CreateEnabled());
  Times("0", "500", "0", "500");

  // "1.0" and "1" are the same level, and both level fields show the mark.
  form_.SetText(kHighLevel, "1.0");
  form_.SetText(kLowLevel, "1");
  EXPECT_TRUE(form_.HighLevel().markShown);
  EXPECT_TRUE(form_.LowLevel().markShown);
  EXPECT_FALSE(form_.CreateEnabled());
}

TEST_F(RectangleFormTest, StartTimeStaysInsideOneCycle) {
  // The cycle here is 0 + 500 + 0 + 500 = 1000 µs, and t0 must lie strictly inside ±1000.
  const std::pair<std::string, bool> cases[] = {
      {"1000", false}, {"999.999", true}, {"-1000", false}, {"-999.999", true}};
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    form_.SetText(kStartTime, text);
    EXPECT_EQ(form_.StartTime().valid, valid);
    // A refused start time empties the derived voltage field without marking it.
    EXPECT_EQ(form_.StartVoltage().text.empty(), !valid);
    EXPECT_FALSE(form_.StartVoltage().markShown);
    EXPECT_EQ(form_.CreateEnabled(), valid);
  }
}

TEST_F(RectangleFormTest, StartTimeShowsTheVoltageThere) {
  struct Case {
    std::string t1, t2, t3, t4, t0;
    std::string v0;
  };
  // With t1 = 100, t2 = 400, t3 = 100 and t4 = 400, the cycle is 1000 µs. At t0 = 25, a quarter of
  // the way up from -1 to 1 gives -0.5. At 550, 50 µs into the 100 µs fall gives 0. At -350,
  // adding 1000 gives 650, which is past the fall at 500 to 600 and so on the low level.
  const Case cases[] = {
      {"0", "500", "0", "500", "-500", "-1.000"},  // t0 = -t4: the low level
      {"0", "500", "0", "500", "250", "1.000"},    // t1 + t2 / 2: the high level
      {"100", "400", "100", "400", "0", "-1.000"},
      {"100", "400", "100", "400", "25", "-0.500"},    // a quarter up the rising edge
      {"100", "400", "100", "400", "550", "0.000"},    // half down the falling edge
      {"100", "400", "100", "400", "-350", "-1.000"},  // cycle position 650, t3 done
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t0);
    Times(c.t1, c.t2, c.t3, c.t4);
    form_.SetText(kStartTime, c.t0);
    EXPECT_EQ(form_.StartVoltage().text, c.v0);
  }
}

// The rising edge runs from v2 to v1 over the first 1000 µs, so t0 is found by linear
// interpolation. For v1 = -1 and v2 = 1, the voltage -0.5 lies 1.5 of the 2 V step from 1, which
// gives 0.75 × 1000 = 750. Voltages outside the span of the two levels are refused and leave the
// time field empty.
TEST_F(RectangleFormTest, StartVoltageGivesAPlaceOnTheRisingEdge) {
  Times("1000", "1000", "1000", "1000");
  form_.SetMode(RectangleForm::kVoltageMode);
  EXPECT_FALSE(form_.StartTime().enabled);
  EXPECT_TRUE(form_.StartVoltage().enabled);
  struct Case {
    std::string v1, v2, v0;
    bool valid;
    std::string t0;
  };
  const Case cases[] = {
      {"1", "-1", "0", true, "500"},    {"1", "-1", "-1", true, "0"},
      {"1", "-1", "1", true, "1000"},   {"1", "-1", "1.001", false, ""},
      {"-1", "1", "-0.5", true, "750"}, {"-1", "1", "1.5", false, ""},
      {"-1", "1", "-1.5", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v1 + " " + c.v2 + " " + c.v0);
    form_.SetText(kHighLevel, c.v1);
    form_.SetText(kLowLevel, c.v2);
    form_.SetText(kStartVoltage, c.v0);
    EXPECT_EQ(form_.StartVoltage().valid, c.valid);
    EXPECT_EQ(form_.StartTime().text, c.t0);
    EXPECT_FALSE(form_.StartTime().markShown);
    EXPECT_EQ(form_.CreateEnabled(), c.valid);
  }
}

// Each cycle is 1000 samples with t1 = t3 = 0, so each cycle is 500 samples at v1 and then 500 at
// v2. Three repeats fill 3000 of the 10'000 samples of the period, and the rest are 0 V.
TEST_F(RectangleFormTest, ThreeCyclesThenZeroVolts) {
  Times("0", "500", "0", "500");
  form_.SetText(kRepeat, "3");
  ASSERT_TRUE(form_.CreateSegment().created);
  const double* segment = form_.Segment();
  for (uint32_t i = 0; i < 3000; ++i) ASSERT_EQ(segment[i], i % 1000 < 500 ? 1.0 : -1.0) << i;
  for (uint32_t i = 3000; i < 10000; ++i) ASSERT_EQ(segment[i], 0.0) << i;

  // Starting at -500 enters the cycle at position 500, so sample 0 is low and sample 500 wraps to
  // position 0, which is high.
  form_.SetText(kStartTime, "-500");  // starts on the low level
  ASSERT_TRUE(form_.CreateSegment().created);
  EXPECT_EQ(form_.Segment()[0], -1.0);
  EXPECT_EQ(form_.Segment()[500], 1.0);
}

// The times are in ns and all zero, so the cycle is shorter than the 1 µs sample.
TEST_F(RectangleFormTest, CycleShorterThanTheSamplingTimeIsRefusedAtCreate) {
  form_.SetSelection(kRiseUnit, TimeUnit::kNanoSeconds);
  form_.SetSelection(kHighUnit, TimeUnit::kNanoSeconds);
  form_.SetSelection(kFallUnit, TimeUnit::kNanoSeconds);
  form_.SetSelection(kLowUnit, TimeUnit::kNanoSeconds);
  Times("0", "0", "0", "0");
  EXPECT_FALSE(form_.CreateEnabled());
  // CreateSegment may be called even while Create is disabled. It refuses and returns exactly one
  // message.
  const SegmentForm::CreateResult result = form_.CreateSegment();
  EXPECT_FALSE(result.created);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].text, "パラメータが不正です");
}

// The period here is 1 ms. With a rise of 100 µs from 0 V to 2 V, the start voltage 1 V lies
// halfway up, at 50 µs. The start time list was set to kNone, and the derived time takes µs in its
// place.
TEST(RectangleFormNewDocumentTest, VoltageModeWorksBeforeAStartTimeUnitWasChosen) {
  FormBed bed(kT, kS);
  RectangleForm form(bed.inputs);
  ASSERT_TRUE(form.Open());
  form.SetSelection(frame_ids::kPeriodUnit, TimeUnit::kMilliSeconds);
  form.SetText(frame_ids::kPeriod, "1");
  form.SetSelection(kRiseUnit, TimeUnit::kMicroSeconds);
  form.SetMode(RectangleForm::kVoltageMode);
  form.SetSelection(kStartTimeUnit, TimeUnit::kNone);
  form.SetText(kRise, "100");
  form.SetText(kHigh, "100");
  form.SetText(kFall, "0");
  form.SetText(kLow, "0");
  form.SetText(kHighLevel, "2");
  form.SetText(kLowLevel, "0");
  form.SetText(kStartVoltage, "1");
  EXPECT_EQ(form.StartTime().text, "50");
  EXPECT_EQ(form.StartTime().unit, TimeUnit::kMicroSeconds);
  ASSERT_TRUE(form.CreateSegment().created);
  // The segment begins at the start voltage.
  EXPECT_DOUBLE_EQ(form.Segment()[0], 1.0);
  ASSERT_TRUE(form.ApplyToWaveform(CombineOp::Replace));
  const RectangleSettings stored = form.Result().settings.rectangle;
  // t0 is stored in ns, 50 µs = 50'000, together with its unit, the voltage and the start mode.
  EXPECT_EQ(stored.t0, 50'000);
  EXPECT_EQ(stored.t0Unit, TimeUnit::kMicroSeconds);
  EXPECT_EQ(stored.voltage0, 1.0);
  EXPECT_EQ(stored.startMode, RectangleForm::kVoltageMode);
}

// Remembered times read from a hostile file, at the ends of their range, open and are
// refused without arithmetic that overflows (the sanitizer build checks this).
TEST(RectangleFormHostileSettingsTest, TimesAtTheLimitsAreRefusedNotNegated) {
  // Each value is stored for every time and every time unit is ns. The form must open, and Create
  // must stay disabled for each of them.
  for (const int64_t time : {INT64_MIN, INT64_MIN + 1, INT64_MAX, int64_t{-1}}) {
    SCOPED_TRACE(time);
    FormBed bed(kT, kS);
    RectangleSettings& r = bed.inputs.settings.rectangle;
    r.period = kT;
    r.periodUnit = r.t0Unit = r.t1Unit = r.t2Unit = r.t3Unit = r.t4Unit = TimeUnit::kNanoSeconds;
    r.t0 = r.t1 = r.t2 = r.t3 = r.t4 = time;
    r.voltage1 = 1;
    RectangleForm form(bed.inputs);
    ASSERT_TRUE(form.Open());
    EXPECT_FALSE(form.CreateEnabled());
  }
}

}  // namespace
}  // namespace zel
