/*
 * Adds the exponential segment's own fields to the shared SegmentForm: two levels and a time
 * constant τ. They are loaded from and stored back to the exponential creation settings, and
 * checked with τ required above zero. MakeExponential then turns them into samples.
 */
#include "wave/ExponentialForm.h"

#include "wave/Generators.h"

namespace zel {

using namespace exponential_ids;

ExponentialForm::ExponentialForm(const DialogInputs& inputs) : SegmentForm(inputs) {
  // These ids tie τ to its edit box, its unit selector and its validity mark.
  timeConstant_.editId = kTimeConstant;
  timeConstant_.unitId = kTimeConstantUnit;
  timeConstant_.markId = kTimeConstantMark;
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
  // A zero or negative τ is refused, just as unreadable text is.
  const bool timeConstantValid = ParseField(timeConstant_) && timeConstant_.value > 0;
  MarkValidity(timeConstant_, timeConstantValid);
  return levelsValid && timeConstantValid;
}

bool ExponentialForm::ParseOwnFields() {
  const bool levelsOk = levels_.Parse();
  // Both parses always run, whichever one fails, because the levels' result is taken before the
  // &&.
  return ParseField(timeConstant_) && levelsOk;
}

bool ExponentialForm::Generate(double* work) {
  // This uses the values that the last parse left in the fields.
  return MakeExponential(work, TotalTime(), SamplingTime(), EditStart().value, Period().value,
                         timeConstant_.value, levels_.initial.value, levels_.final.value);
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

}  // namespace zel
