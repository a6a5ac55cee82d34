/*
 * Connects the ramp dialog's two level fields to the segment frame. Loading, validating and
 * parsing are delegated to TwoLevelFields, Generate passes the parsed levels to MakeRamp over the
 * frame's period, and StoreOwnSettings writes the period and both levels back. BuildFigure draws
 * one example ramp.
 */
#include "forms/RampForm.h"

#include "wave/Generators.h"

namespace zel {

RampForm::RampForm(const DialogInputs& inputs) : SegmentForm(inputs) {}

std::vector<FormField*> RampForm::OwnFields() {
  return {&levels_.initial, &levels_.final};
}

void RampForm::LoadOwnFields(const CreationSettings& settings) {
  LoadPeriod(settings.ramp.period, settings.ramp.periodUnit);
  levels_.Load(settings.ramp.initialValue, settings.ramp.finalValue);
}

bool RampForm::ValidateOwnFields() {
  return levels_.Validate();
}

bool RampForm::ParseOwnFields() {
  return levels_.Parse();
}

bool RampForm::Generate(double* work) {
  return MakeRamp(work, TotalTime(), SamplingTime(), Period().value, levels_.initial.value,
                  levels_.final.value);
}

void RampForm::StoreOwnSettings(CreationSettings& settings) const {
  settings.ramp.period = Period().value;
  settings.ramp.periodUnit = Period().unit;
  settings.ramp.initialValue = levels_.initial.value;
  settings.ramp.finalValue = levels_.final.value;
}

bool RampForm::BuildFigure(ParameterFigure& figure) const {
  constexpr int64_t kTime = ParameterFigure::kExampleTime;
  constexpr uint32_t kSampling = ParameterFigure::kExampleSampling;
  // 8'500'000 ns over 1000 ns gives 8500 samples. The period equals the total time, so one rise
  // from −6 to 11 fills the curve rectangle, with v0 labelled at its bottom (750) and v1 at its
  // top (250), where the grey line marks the final level.
  figure.curve.assign(kTime / kSampling, 0.0);
  figure.curveRect = {150, 250, 1000, 750};
  MakeRamp(figure.curve.data(), kTime, kSampling, kTime, -6.0, 11.0);
  figure.AddLine(150, 250, 980, 250);
  figure.AddLabel(140, 750, "v0", ParameterFigure::kRightBottom);
  figure.AddLabel(140, 250, "v1", ParameterFigure::kRightBottom);
  return true;
}

}  // namespace zel
