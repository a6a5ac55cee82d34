/*
 * Drives the rectangle dialog's nine fields: the times t1…t4, the levels v1 and v2, the start time
 * t0 or the start voltage v0, and the repeat count. On each change ValidateOwnFields checks every
 * field. Depending on the mode, it then derives v0 from t0 (VoltageAt) or t0 from v0 on the rising
 * edge, and shows the derived value as text. Before creation ParseOwnFields re-reads all the
 * texts, FinalCheck demands a cycle of at least one sample, and Generate hands everything to
 * MakeRectangle. LoadOwnFields and StoreOwnSettings move the fields and the mode to and from
 * RectangleSettings.
 */
#include "forms/RectangleForm.h"

#include <cmath>

#include "wave/Generators.h"

namespace zel {

using namespace rectangle_ids;

namespace {

// Invalid fields may hold saturated times; their sum must not overflow.
int64_t SaturatingSum(std::initializer_list<int64_t> terms) {
  int64_t sum = 0;
  for (int64_t term : terms) {
    // On overflow the sign of the term being added picks the bound, so INT64_MAX plus 1 gives
    // INT64_MAX; the remaining terms are not added.
    if (__builtin_add_overflow(sum, term, &sum)) return term > 0 ? INT64_MAX : INT64_MIN;
  }
  return sum;
}

}  // namespace

RectangleForm::RectangleForm(const DialogInputs& inputs) : SegmentForm(inputs) {
  WireField(rise_, kRise, kRiseUnit, kRiseMark);
  WireField(high_, kHigh, kHighUnit, kHighMark);
  WireField(fall_, kFall, kFallUnit, kFallMark);
  WireField(low_, kLow, kLowUnit, kLowMark);
  WireField(highLevel_, kHighLevel, 0, kHighLevelMark);
  WireField(lowLevel_, kLowLevel, 0, kLowLevelMark);
  WireField(startTime_, kStartTime, kStartTimeUnit, kStartTimeMark);
  WireField(startVoltage_, kStartVoltage, 0, kStartVoltageMark);
  WireField(repeat_, kRepeat, 0, kRepeatMark);
}

std::vector<FormField*> RectangleForm::OwnFields() {
  return {&rise_,     &high_,      &fall_,         &low_,   &highLevel_,
          &lowLevel_, &startTime_, &startVoltage_, &repeat_};
}

int64_t RectangleForm::Cycle() const {
  // Saturation keeps a field holding a huge invalid time from wrapping the cycle to a negative
  // value.
  return SaturatingSum({rise_.value, high_.value, fall_.value, low_.value});
}

void RectangleForm::LoadOwnFields(const CreationSettings& settings) {
  const RectangleSettings& rect = settings.rectangle;
  LoadPeriod(rect.period, rect.periodUnit);
  LoadTime(startTime_, rect.t0, rect.t0Unit);
  LoadTime(rise_, rect.t1, rect.t1Unit);
  LoadTime(high_, rect.t2, rect.t2Unit);
  LoadTime(fall_, rect.t3, rect.t3Unit);
  LoadTime(low_, rect.t4, rect.t4Unit);
  ShowReal(startVoltage_, rect.voltage0);
  ShowReal(highLevel_, rect.voltage1);
  ShowReal(lowLevel_, rect.voltage2);
  ShowCount(repeat_, static_cast<uint32_t>(rect.repeatCount));
  // Any remembered mode other than voltage mode opens in time mode; the mode decides which of t0
  // and v0 takes input.
  mode_ = LoadStartMode(rect.startMode, startTime_, startVoltage_);
}

void RectangleForm::SetMode(int mode) {
  SwitchStartMode(mode_, mode, startTime_, startVoltage_);
}

// Gives the unit just chosen to every time field that still has none, so a time typed later into
// an untouched field is read in that unit.
void RectangleForm::OwnUnitChanged(int listId) {
  TimeField* times[] = {&startTime_, &rise_, &high_, &fall_, &low_};
  TimeUnit chosen = TimeUnit::kNone;
  for (TimeField* field : times) {
    if (field->unitId == listId) chosen = field->unit;
  }
  for (TimeField* field : times) {
    if (field->unit == TimeUnit::kNone) field->unit = chosen;
  }
}

bool RectangleForm::ValidateEdgeTime(TimeField& field, uint32_t minimum) {
  // Zero stands for an absent edge or flat part. Otherwise the time must be at least minimum and
  // at most the total time: with s = 1000 ns, t1 = 1500 is refused (below 2000) but t1 = 0 passes.
  const bool valid = ParseField(field) &&
                     (field.value == 0 || (field.value >= minimum && field.value <= TotalTime()));
  MarkValidity(field, valid);
  return valid;
}

bool RectangleForm::ValidateOwnFields() {
  const uint32_t s = SamplingTime();
  // Edges need two samples and flat parts one. Each validation is written before the && so that
  // every field gets its mark even after an earlier field failed.
  bool valid = ValidateEdgeTime(rise_, 2 * s);
  valid = ValidateEdgeTime(high_, s) && valid;
  valid = ValidateEdgeTime(fall_, 2 * s) && valid;
  valid = ValidateEdgeTime(low_, s) && valid;
  MarkValidity(highLevel_, ParseField(highLevel_));
  MarkValidity(lowLevel_, ParseField(lowLevel_));
  // Equal levels give no rectangle, so both fields are marked invalid even when each one parses.
  if (highLevel_.value == lowLevel_.value) {
    MarkValidity(highLevel_, false);
    MarkValidity(lowLevel_, false);
  }
  valid = valid && highLevel_.valid && lowLevel_.valid;
  // Only the start field of the current mode is validated, and that validation also derives and
  // shows the other start field.
  valid = (mode_ == kTimeMode ? ValidateStartTime() : ValidateStartVoltage()) && valid;
  const bool repeatValid = ParseField(repeat_) && repeat_.value != 0;
  MarkValidity(repeat_, repeatValid);
  // A repeat of 0 is refused. If t1…t4 are all 0, each passes its own check, but the cycle is 0 <
  // s, so creation stays disabled.
  return valid && repeatValid && Cycle() >= static_cast<int64_t>(s);
}

bool RectangleForm::ValidateStartTime() {
  const int64_t cycle = Cycle();
  // Times read from a file may be negative; only a positive cycle is negated.
  const bool valid =
      ParseField(startTime_) && cycle > 0 && -cycle < startTime_.value && startTime_.value < cycle;
  MarkValidity(startTime_, valid);
  if (valid) {
    // In time mode v0 is computed from t0 and shown as derived text; it is cleared when t0 is
    // invalid.
    startVoltage_.value = VoltageAt(startTime_.value);
    ShowReal(startVoltage_, startVoltage_.value);
  } else {
    startVoltage_.text.clear();
  }
  MarkDerived(startVoltage_);
  return valid;
}

double RectangleForm::VoltageAt(int64_t startTime) const {
  const int64_t t1 = rise_.value;
  const int64_t t2 = high_.value;
  const int64_t t3 = fall_.value;
  const double v1 = highLevel_.value;
  const double v2 = lowLevel_.value;
  // A negative t0 counts back from the end of the cycle. Take t1 = 2, t2 = 3, t3 = 2, t4 = 1
  // (cycle 8), v1 = 10, v2 = 0. Then t0 = 1 gives 10·1/2 = 5 on the rise, t0 = 6 gives 10 −
  // 10·(6−5)/2 = 5 on the fall, and t0 = −1 becomes 7, which reaches t1+t2+t3, so the result is 0.
  const int64_t c = startTime < 0 ? startTime + Cycle() : startTime;
  // The start of the cycle is always the low level v2, even with t1 = 0.
  if (c == 0) return v2;
  if (c < t1) return v2 + (v1 - v2) * static_cast<double>(c) / static_cast<double>(t1);
  if (c < SaturatingSum({t1, t2})) return v1;
  // t3 = 0 means an instant fall, so everything past the high part is low; this test also keeps
  // the division below from using a zero t3.
  if (c >= SaturatingSum({t1, t2, t3}) || t3 == 0) return v2;
  return v1 + (v2 - v1) * static_cast<double>(c - t1 - t2) / static_cast<double>(t3);
}

// In voltage mode v0 must lie between the two levels, both included, in whichever order they are.
bool RectangleForm::ValidateStartVoltage() {
  const double v1 = highLevel_.value;
  const double v2 = lowLevel_.value;
  const bool parsed = ParseField(startVoltage_);
  const double lower = v1 < v2 ? v1 : v2;
  const double upper = v1 < v2 ? v2 : v1;
  const bool valid = parsed && startVoltage_.value >= lower && startVoltage_.value <= upper;
  MarkValidity(startVoltage_, valid);
  if (valid) {
    // t0 is the point where the rising edge reaches v0, rounded to whole ns. With t1 = 2000, v2 =
    // 0, v1 = 10 and v0 = 2.5, this gives 2000·0.25 + 0.5, which truncates to 500. Levels closer
    // together than 1e-6 give t0 = 0.
    startTime_.value =
        std::fabs(v1 - v2) < 0.000001
            ? 0
            : TruncateToInt64(
                  static_cast<double>(rise_.value) * (startVoltage_.value - v2) / (v1 - v2) + 0.5);
    // Written in the t0 list's unit; without one a unit is chosen as for any shown time,
    // so that voltage mode works before t0 was ever typed.
    if (startTime_.unit == TimeUnit::kNone) {
      const TimeText text = TimeToText(startTime_.value);
      startTime_.unit = text.unit;
      startTime_.text = text.text;
    } else {
      ShowTime(startTime_, startTime_.value);
    }
  } else {
    startTime_.text.clear();
  }
  MarkDerived(startTime_);
  return valid;
}

// Both start fields are parsed whatever the mode. Each parse is written before the && so none is
// skipped after a failure.
bool RectangleForm::ParseOwnFields() {
  bool ok = true;
  for (TimeField* field : {&startTime_, &rise_, &high_, &fall_, &low_}) {
    ok = ParseField(*field) && ok;
  }
  ok = ParseField(startVoltage_) && ok;
  ok = ParseField(highLevel_) && ok;
  ok = ParseField(lowLevel_) && ok;
  ok = ParseField(repeat_) && ok;
  return ok;
}

// Repeats the cycle test on the times that ParseOwnFields has just re-read.
bool RectangleForm::FinalCheck() const {
  return Cycle() >= static_cast<int64_t>(SamplingTime());
}

bool RectangleForm::Generate(double* work) {
  return MakeRectangle(work, TotalTime(), SamplingTime(), Period().value, startTime_.value,
                       rise_.value, high_.value, fall_.value, low_.value, highLevel_.value,
                       lowLevel_.value, repeat_.value);
}

void RectangleForm::StoreOwnSettings(CreationSettings& settings) const {
  RectangleSettings& rect = settings.rectangle;
  rect.period = Period().value;
  rect.periodUnit = Period().unit;
  rect.t0 = startTime_.value;
  rect.t1 = rise_.value;
  rect.t2 = high_.value;
  rect.t3 = fall_.value;
  rect.t4 = low_.value;
  rect.t0Unit = startTime_.unit;
  rect.t1Unit = rise_.unit;
  rect.t2Unit = high_.unit;
  rect.t3Unit = fall_.unit;
  rect.t4Unit = low_.unit;
  rect.voltage0 = startVoltage_.value;
  rect.voltage1 = highLevel_.value;
  rect.voltage2 = lowLevel_.value;
  rect.repeatCount = static_cast<int32_t>(repeat_.value);
  // LoadStartMode reopens the dialog in this mode.
  rect.startMode = mode_;
}

// Example rectangle: t1 2.5 µs, t2 1.5, t3 2 and t4 1.5, at 11 V and −6 V from t0 = 0 with a
// repeat of 2, over 8.5 µs. On the 850-unit width this puts the edges at x 400, 550, 750 and 900,
// where the t1…t4 arrows and labels sit. The short arrow at y 452 marks t0, and the black vertical
// at x 250 with its arrow marks "Start".
bool RectangleForm::BuildFigure(ParameterFigure& figure) const {
  constexpr int64_t kTime = ParameterFigure::kExampleTime;
  constexpr uint32_t kSampling = ParameterFigure::kExampleSampling;
  figure.curve.assign(kTime / kSampling, 0.0);
  figure.curveRect = {150, 300, 1000, 720};
  MakeRectangle(figure.curve.data(), kTime, kSampling, kTime, 0, 2'500'000, 1'500'000, 2'000'000,
                1'500'000, 11.0, -6.0, 2);
  for (const auto& [x1, x2] : {std::pair{150, 400}, {400, 550}, {550, 750}, {750, 900}}) {
    figure.AddLine(x1, 200, x2, 200, ParameterFigure::kArrowsH);
  }
  figure.AddLine(150, 452, 250, 452, ParameterFigure::kArrowsH);
  figure.AddLine(150, 300, 360, 300);
  figure.AddLine(150, 552, 1000, 552);
  figure.AddLine(150, 720, 710, 720);
  figure.AddLine(400, 170, 400, 280);
  figure.AddLine(550, 170, 550, 280);
  figure.AddLine(750, 170, 750, 700);
  figure.AddLine(900, 170, 900, 700);
  figure.AddLine(250, 340, 250, 820, ParameterFigure::kPlain, ParameterFigure::kBlack);
  figure.AddLine(250, 780, 300, 780, ParameterFigure::kArrowSecondH, ParameterFigure::kBlack);
  figure.AddLabel(140, 552, "v0", ParameterFigure::kRightBottom);
  figure.AddLabel(140, 300, "v1", ParameterFigure::kRightBottom);
  figure.AddLabel(140, 720, "v2", ParameterFigure::kRightBottom);
  figure.AddLabel(275, 140, "t1", ParameterFigure::kCentreBottom);
  figure.AddLabel(475, 140, "t2", ParameterFigure::kCentreBottom);
  figure.AddLabel(650, 140, "t3", ParameterFigure::kCentreBottom);
  figure.AddLabel(825, 140, "t4", ParameterFigure::kCentreBottom);
  figure.AddLabel(205, 392, "t0", ParameterFigure::kCentreBottom);
  figure.AddLabel(230, 880, "Start", ParameterFigure::kLeftBottom);
  return true;
}

}  // namespace zel
