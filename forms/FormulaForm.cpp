/*
 * Drives the formula dialog on top of SegmentForm. LoadOwnFields fills the period and the newest
 * remembered formula. ValidateOwnFields parses the expression only when its text changed and
 * caches the verdict. Generate evaluates it over the period into the work buffer, with x reading
 * the waveform's samples. FailureText reports the parse fault, else the first non-finite sample,
 * else the general message.
 */
#include "forms/FormulaForm.h"

#include "wave/SegmentWindow.h"

namespace zel {

FormulaForm::FormulaForm(const DialogInputs& inputs, FormulaSettings remembered)
    : SegmentForm(inputs),
      remembered_(std::move(remembered)),
      samples_(inputs.samples),
      sampleCount_(inputs.samplingTime == 0 ? 0
                                            : SamplesIn(inputs.totalTime, inputs.samplingTime)) {
  WireField(expression_, formula_ids::kExpression, 0, formula_ids::kExpressionMark);
}

std::vector<FormField*> FormulaForm::OwnFields() {
  return {&expression_};
}

void FormulaForm::LoadOwnFields(const CreationSettings&) {
  LoadPeriod(remembered_.period, remembered_.periodUnit);
  expression_.text = remembered_.history.empty() ? std::string() : remembered_.history.front();
}

bool FormulaForm::ValidateOwnFields() {
  // Parsing takes time that grows with the square of the text's length: a text is read
  // once, however often the other fields change or Create is pressed.
  if (!readText_ || *readText_ != expression_.text) {
    FormulaError error;
    const bool valid = formula_.Parse(expression_.text, error);
    usesX_ = formula_.UsesPresentValue();
    error_ = valid ? std::string() : error.text;
    readText_ = expression_.text;
  }
  const bool valid = error_.empty();
  MarkValidity(expression_, valid);
  return valid;
}

bool FormulaForm::ParseOwnFields() {
  // Clearing the Create failure first keeps an earlier non-finite report from outliving a new
  // attempt.
  failure_.clear();
  return ValidateOwnFields();
}

bool FormulaForm::Generate(double* work) {
  const uint32_t s = SamplingTime();
  const uint32_t count = SamplesIn(Period().value, s);
  // x reads the waveform from the sample the segment will be applied at.
  const uint32_t first = SamplesIn(EditStart().value, s);
  // When the edit start lies at or past the last sample, x gets no samples: a null pointer and a
  // count of 0.
  const double* present = first < sampleCount_ ? samples_ + first : nullptr;
  const uint32_t presentCount = first < sampleCount_ ? sampleCount_ - first : 0;
  const uint32_t bad = formula_.Evaluate(work, count, s, Period().value, present, presentCount);
  // Evaluate returns count when every value is finite; otherwise the index of the first bad sample
  // is named as n and as a time. Example: bad 3 with s = 100 ns names t = 300 ns. The index is
  // widened to 64 bits before the multiply.
  if (bad == count) return true;
  failure_ = "数式の値が有限ではありません（t = " + TimeLabel(int64_t{bad} * s, TotalTimeUnit()) +
             "、n = " + std::to_string(bad) + "）";
  return false;
}

std::string FormulaForm::FailureText() const {
  if (!error_.empty()) return error_;
  if (!failure_.empty()) return failure_;
  return kParameterInvalidText;
}

void FormulaForm::StoreOwnSettings(CreationSettings&) const {}

FormulaSettings FormulaForm::Remembered() const {
  FormulaSettings settings = remembered_;
  settings.period = Period().value;
  settings.periodUnit = Period().unit;
  settings.Remember(expression_.text);
  return settings;
}

}  // namespace zel
