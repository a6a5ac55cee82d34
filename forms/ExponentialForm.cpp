/*
 * Builds a segment that runs from v0 towards v1 with time constant τ. The form keeps the two
 * levels in a TwoLevelFields and τ in a TimeField, and only τ is wired here. Validation requires
 * both levels and a strictly positive τ. Generate passes the period, τ, v0 and v1 to
 * MakeExponential. StoreOwnSettings writes all of these, with their units, back into the
 * exponential block. BuildFigure draws a fixed example curve and marks τ, v0 and v1 on it.
 */
#include "forms/ExponentialForm.h"

#include "wave/Generators.h"

namespace zel {

using namespace exponential_ids;

ExponentialForm::ExponentialForm(const DialogInputs& inputs) : SegmentForm(inputs) {
  WireField(timeConstant_, kTimeConstant, kTimeConstantUnit, kTimeConstantMark);
}

std::vector<FormField*> ExponentialForm::OwnFields() {
  return {&levels_.initial, &levels_.final, &timeConstant_};
}

void ExponentialForm::LoadOwnFields(const CreationSettings& settings) {
  const ExponentialSettings& exponential = settings.exponential;
  LoadPeriod(exponential.period, exponential.periodUnit);
  levels_.Load(exponential.initialValue, exponential.finalValue);
  LoadTime(timeConstant_, exponential.timeConstant, exponential.timeConstantUnit);
}

bool ExponentialForm::ValidateOwnFields() {
  // The order of the dialog: both values, then τ, then the equality check of the values;
  // the marks come out the same either way.
  const bool levelsValid = levels_.Validate();
  // τ must be above 0: a τ of 0 is marked invalid even though it parses.
  const bool timeConstantValid = ParseField(timeConstant_) && timeConstant_.value > 0;
  MarkValidity(timeConstant_, timeConstantValid);
  return levelsValid && timeConstantValid;
}

bool ExponentialForm::ParseOwnFields() {
  // Both parses always run: the level result is stored first, and τ is the left operand, so
  // short-circuiting skips neither.
  const bool levelsOk = levels_.Parse();
  return ParseField(timeConstant_) && levelsOk;
}

bool ExponentialForm::Generate(double* work) {
  // The argument order is period, τ, initial v0, final v1.
  return MakeExponential(work, TotalTime(), SamplingTime(), Period().value, timeConstant_.value,
                         levels_.initial.value, levels_.final.value);
}

void ExponentialForm::StoreOwnSettings(CreationSettings& settings) const {
  ExponentialSettings& exponential = settings.exponential;
  exponential.period = Period().value;
  exponential.periodUnit = Period().unit;
  exponential.timeConstant = timeConstant_.value;
  exponential.timeConstantUnit = timeConstant_.unit;
  exponential.initialValue = levels_.initial.value;
  exponential.finalValue = levels_.final.value;
}

bool ExponentialForm::BuildFigure(ParameterFigure& figure) const {
  constexpr int64_t kTime = ParameterFigure::kExampleTime;
  constexpr uint32_t kSampling = ParameterFigure::kExampleSampling;
  figure.curve.assign(kTime / kSampling, 0.0);
  figure.curveRect = {150, 200, 1000, 650};
  // Example curve: the period is the whole example time, τ is 1 700 000, and it rises from -6
  // towards 11.
  MakeExponential(figure.curve.data(), kTime, kSampling, kTime, 1'700'000, -6.0, 11.0);
  // A double-arrowed span from x 150 to 320, labelled τ below at its midpoint x 235.
  figure.AddLine(150, 790, 320, 790, ParameterFigure::kArrowsH);
  // A line along the top edge of curveRect (y 200), labelled v1 at its left.
  figure.AddLine(150, 200, 1000, 200);
  figure.AddLine(270, 366, 370, 366);
  // A vertical line at x 320, the right end of the τ span, from y 406 down to 830.
  figure.AddLine(320, 406, 320, 830);
  figure.AddLabel(140, 650, "v0", ParameterFigure::kRightBottom);
  figure.AddLabel(140, 200, "v1", ParameterFigure::kRightBottom);
  figure.AddLabel(235, 730, "τ", ParameterFigure::kCentreBottom);
  return true;
}

}  // namespace zel
