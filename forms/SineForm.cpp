/*
 * Holds the sine dialog's six own fields, validates them on every change, keeps the delay and the
 * start phase in step with each other, and passes the parsed values to MakeSine on Create. The
 * base form calls LoadOwnFields when it opens, ValidateOwnFields after each change, and
 * ParseOwnFields, Generate and StoreOwnSettings around Create and the result. Validation reads
 * cycle_.value, so the cycle is checked before the start it bounds. mode_ decides which of delay_
 * and phase_ is typed and which is rewritten from the other.
 */
#include "forms/SineForm.h"

#include "wave/Generators.h"

namespace zel {

using namespace sine_ids;

SineForm::SineForm(const DialogInputs& inputs) : SegmentForm(inputs) {
  // Only the cycle and the delay have a unit list; the other four fields pass 0 for it.
  WireField(cycle_, kCycle, kCycleUnit, kCycleMark);
  WireField(delay_, kDelay, kDelayUnit, kDelayMark);
  WireField(phase_, kPhase, 0, kPhaseMark);
  WireField(amplitude_, kAmplitude, 0, kAmplitudeMark);
  WireField(offset_, kOffset, 0, kOffsetMark);
  WireField(repeat_, kRepeat, 0, kRepeatMark);
}

std::vector<FormField*> SineForm::OwnFields() {
  return {&cycle_, &delay_, &phase_, &amplitude_, &offset_, &repeat_};
}

void SineForm::LoadOwnFields(const CreationSettings& settings) {
  const SineSettings& sine = settings.sine;
  LoadPeriod(sine.period, sine.periodUnit);
  LoadTime(cycle_, sine.cycle, sine.cycleUnit);
  LoadTime(delay_, sine.delay, sine.delayUnit);
  ShowReal(phase_, sine.startPhase);
  ShowReal(amplitude_, sine.amplitude);
  ShowReal(offset_, sine.offset);
  ShowCount(repeat_, static_cast<uint32_t>(sine.repeatCount));
  mode_ = LoadStartMode(sine.phaseMode, delay_, phase_);
}

void SineForm::SetMode(int mode) {
  SwitchStartMode(mode_, mode, delay_, phase_);
}

void SineForm::OwnUnitChanged(int listId) {
  // A unit picked for either time is lent to the other while that one has none, so a delay derived
  // from a phase is written in the cycle's unit rather than in one TimeToText chooses.
  if (listId == kCycleUnit && delay_.unit == TimeUnit::kNone) delay_.unit = cycle_.unit;
  if (listId == kDelayUnit && cycle_.unit == TimeUnit::kNone) cycle_.unit = delay_.unit;
}

bool SineForm::ValidateOwnFields() {
  const int64_t s = SamplingTime();
  // The cycle needs at least four samples: with s = 1000 ns, 3999 ns is refused and 4000 ns
  // accepted.
  const bool cycleValid = ParseField(cycle_) && cycle_.value >= 4 * s;
  MarkValidity(cycle_, cycleValid);

  // Amplitudes closer to zero than 0.000001 are refused, so 0.0000005 fails and -0.000001 passes.
  const bool amplitudeValid =
      ParseField(amplitude_) && (amplitude_.value <= -0.000001 || amplitude_.value >= 0.000001);
  MarkValidity(amplitude_, amplitudeValid);

  bool startValid;
  // The typed quantity is validated and the other is rewritten from it; when the typed one is
  // invalid the derived text is cleared, and MarkDerived is applied to the field not typed.
  if (mode_ == kDelayMode) {
    startValid = ValidateDelay();
    ShowPhaseFromDelay(startValid);
    MarkDerived(phase_);
  } else {
    startValid = ValidatePhase();
    ShowDelayFromPhase(startValid);
    MarkDerived(delay_);
  }

  const bool offsetValid = ParseField(offset_);
  MarkValidity(offset_, offsetValid);
  // A repeat count of zero is refused.
  const bool repeatValid = ParseField(repeat_) && repeat_.value != 0;
  MarkValidity(repeat_, repeatValid);
  return cycleValid && amplitudeValid && startValid && offsetValid && repeatValid;
}

bool SineForm::ValidateDelay() {
  // The delay must lie strictly inside one cycle, either way: with t1 = 10,000,000 ns, 9,999,999
  // and -9,999,999 pass and 10,000,000 fails; a zero cycle admits only a zero delay.
  const int64_t t1 = cycle_.value;
  // A period read from a file may be negative; only a positive one is negated.
  const bool valid = ParseField(delay_) && ((t1 > 0 && -t1 < delay_.value && delay_.value < t1) ||
                                            (delay_.value == 0 && t1 == 0));
  MarkValidity(delay_, valid);
  return valid;
}

bool SineForm::ValidatePhase() {
  // Both full turns are excluded: 359.9 passes, 360 and -360 fail.
  const bool valid = ParseField(phase_) && phase_.value > -360.0 && phase_.value < 360.0;
  MarkValidity(phase_, valid);
  return valid;
}

void SineForm::ShowPhaseFromDelay(bool delayValid) {
  if (!delayValid) {
    phase_.text.clear();
    return;
  }
  const int64_t t1 = cycle_.value;
  const int64_t t0 = delay_.value;
  // A positive delay gives a negative phase: t1 = 8,000,000 ns and t0 = 2,000,000 ns give -90
  // degrees; a zero cycle or delay gives 0 without dividing.
  phase_.value = t1 == 0 || t0 == 0 ? 0.0 : -360.0 * static_cast<double>(t0) / t1;
  ShowReal(phase_, phase_.value);
}

void SineForm::ShowDelayFromPhase(bool phaseValid) {
  if (!phaseValid) {
    delay_.text.clear();
    return;
  }
  // The inverse of ShowPhaseFromDelay with the sign flipped: 90 degrees of an 8,000,000 ns cycle
  // gives a product of 2,000,000 and a delay of -2,000,000 ns; with t1 = 10 ns, 90 degrees gives
  // 2.5 and a delay of -3, and -90 degrees gives 3.
  const double product = phase_.value * static_cast<double>(cycle_.value) / 360.0;
  // Rounded half away from zero.
  delay_.value =
      phase_.value >= 0 ? TruncateToInt64(-product - 0.5) : TruncateToInt64(0.5 - product);
  // A delay with no unit yet takes the unit TimeToText picks for its value; otherwise the text is
  // written in the unit already chosen.
  if (delay_.unit == TimeUnit::kNone) {
    const TimeText text = TimeToText(delay_.value);
    delay_.unit = text.unit;
    delay_.text = text.text;
  } else {
    ShowTime(delay_, delay_.value);
  }
}

bool SineForm::ParseOwnFields() {
  // Each field is parsed even after an earlier one failed, because ParseField comes before && ok;
  // every value is then fresh for Generate and StoreOwnSettings.
  bool ok = ParseField(cycle_);
  ok = ParseField(delay_) && ok;
  ok = ParseField(amplitude_) && ok;
  ok = ParseField(phase_) && ok;
  ok = ParseField(offset_) && ok;
  ok = ParseField(repeat_) && ok;
  return ok;
}

bool SineForm::Generate(double* work) {
  // The frame's period sets the segment's length; the cycle, delay, amplitude, offset and repeat
  // count shape the sine inside it.
  return MakeSine(work, TotalTime(), SamplingTime(), Period().value, cycle_.value, delay_.value,
                  amplitude_.value, offset_.value, repeat_.value);
}

void SineForm::StoreOwnSettings(CreationSettings& settings) const {
  SineSettings& sine = settings.sine;
  sine.period = Period().value;
  sine.periodUnit = Period().unit;
  sine.cycle = cycle_.value;
  sine.delay = delay_.value;
  sine.cycleUnit = cycle_.unit;
  sine.delayUnit = delay_.unit;
  sine.startPhase = phase_.value;
  sine.amplitude = amplitude_.value;
  sine.offset = offset_.value;
  sine.repeatCount = static_cast<int32_t>(repeat_.value);
  sine.phaseMode = mode_;
}

bool SineForm::BuildFigure(ParameterFigure& figure) const {
  constexpr int64_t kTime = ParameterFigure::kExampleTime;
  constexpr uint32_t kSampling = ParameterFigure::kExampleSampling;
  figure.curve.assign(kTime / kSampling, 0.0);
  figure.curveRect = {150, 300, 1000, 850};
  // An example sine over the whole example time, in the same argument order as Generate: a
  // 7,500,000 ns cycle, a 1,000,000 ns delay, amplitude 8.5, offset 2.5 and two repeats.
  MakeSine(figure.curve.data(), kTime, kSampling, kTime, 7'500'000, 1'000'000, 8.5, 2.5, 2);
  // The two horizontal arrowed lines lie under the t0 and t1 labels and the vertical one beside
  // v1; v0 labels the long line at height 575.
  figure.AddLine(150, 200, 250, 200, ParameterFigure::kArrowsH);
  figure.AddLine(250, 200, 1000, 200, ParameterFigure::kArrowsH);
  figure.AddLine(120, 300, 120, 575, ParameterFigure::kArrowsV);
  figure.AddLine(100, 300, 417, 300);
  figure.AddLine(90, 575, 1000, 575);
  figure.AddLine(250, 170, 250, 555);
  figure.AddLabel(85, 575, "v0", ParameterFigure::kRightBottom);
  figure.AddLabel(115, 437, "v1", ParameterFigure::kRightBottom);
  figure.AddLabel(205, 140, "t0", ParameterFigure::kCentreBottom);
  figure.AddLabel(625, 140, "t1", ParameterFigure::kCentreBottom);
  return true;
}

}  // namespace zel
