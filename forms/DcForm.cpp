/*
 * Builds a segment in which every sample equals v0. The constructor wires the one v0 field. The
 * SegmentForm hooks load it and the period from the remembered DC settings, check and parse it,
 * fill the work buffer through MakeDc and write the period and v0 back.
 */
#include "forms/DcForm.h"

#include "wave/Generators.h"

namespace zel {

DcForm::DcForm(const DialogInputs& inputs) : SegmentForm(inputs) {
  // Unit id 0: v0 is given no unit list, only its edit control and validity mark.
  WireField(value_, dc_ids::kValue, 0, dc_ids::kValueMark);
}

std::vector<FormField*> DcForm::OwnFields() {
  return {&value_};
}

void DcForm::LoadOwnFields(const CreationSettings& settings) {
  LoadPeriod(settings.dc.period, settings.dc.periodUnit);
  ShowReal(value_, settings.dc.value);
}

bool DcForm::ValidateOwnFields() {
  // Any value that parses is accepted; there is no range check on v0.
  MarkValidity(value_, ParseField(value_));
  return value_.valid;
}

bool DcForm::ParseOwnFields() {
  return ParseField(value_);
}

bool DcForm::Generate(double* work) {
  return MakeDc(work, TotalTime(), SamplingTime(), Period().value, value_.value);
}

void DcForm::StoreOwnSettings(CreationSettings& settings) const {
  settings.dc.period = Period().value;
  settings.dc.periodUnit = Period().unit;
  settings.dc.value = value_.value;
}

bool DcForm::BuildFigure(ParameterFigure& figure) const {
  constexpr int64_t kTime = ParameterFigure::kExampleTime;
  constexpr uint32_t kSampling = ParameterFigure::kExampleSampling;
  // kTime / kSampling samples, by integer division, zeroed before MakeDc fills them.
  figure.curve.assign(kTime / kSampling, 0.0);
  figure.curveRect = {150, 300, 1000, 500};
  MakeDc(figure.curve.data(), kTime, kSampling, kTime, 11.0);
  // A horizontal line at y 500, over the same x range 150..1000 as curveRect.
  figure.AddLine(150, 500, 1000, 500);
  figure.AddLabel(140, 300, "v0", ParameterFigure::kRightBottom);
  return true;
}

}  // namespace zel
