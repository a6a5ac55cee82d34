/*
 * Holds the field rules, labels and messages shared by every dialog that merges a stretch of
 * samples into the waveform, and the StretchForm methods that pass the edit start and the derived
 * form's stretch to EditStep. Validation and alignment work on a TimeField in place, setting its
 * value, text and mark. Questions and messages come back as optional FormMessages for a window to
 * show. Apply, its non-finite count and the result all start at editStart_.value and take
 * StretchLength() and StretchSamples() from the derived form.
 */
#include "forms/StretchForm.h"

#include "wave/SegmentWindow.h"

namespace zel {

int ApplyButtonId(CombineOp op) {
  switch (op) {
    case CombineOp::Replace:
      return frame_ids::kReplace;
    case CombineOp::Add:
      return frame_ids::kAdd;
    case CombineOp::Subtract:
      return frame_ids::kSubtract;
    case CombineOp::Multiply:
      return frame_ids::kMultiply;
  }
  // Reached only for a value outside the four enumerators.
  return 0;
}

bool ValidateEditStart(TimeField& field, int64_t totalTime, uint32_t samplingTime) {
  // The stretch must start on a sample inside the waveform: T = 1,000,000 ns and s = 1000 ns allow
  // 0 to 999,000 ns.
  const bool valid = ParseField(field) && field.value >= 0 &&
                     field.value <= totalTime - static_cast<int64_t>(samplingTime);
  MarkValidity(field, valid);
  return valid;
}

bool ValidatePeriod(TimeField& field, int64_t totalTime, uint32_t samplingTime) {
  const bool valid = ParseField(field) && PeriodFits(totalTime, samplingTime, field.value);
  MarkValidity(field, valid);
  return valid;
}

std::optional<FormMessage> EditStartQuestion(const TimeField& editStart, uint32_t samplingTime) {
  // A zero sampling time gives no question rather than a division by zero.
  if (samplingTime == 0) return std::nullopt;
  // Truncates to a sample boundary: a start of 2,500 ns with s = 1000 ns aligns to 2,000 ns and
  // asks; 3,000 ns asks nothing.
  const int64_t aligned = editStart.value / samplingTime * samplingTime;
  if (aligned == editStart.value) return std::nullopt;
  std::string alignedText;
  TimeToTextInUnit(aligned, editStart.unit, alignedText);
  return FormMessage{
      AlignmentMessage("編集開始", AdjustmentChange(editStart.text, editStart.unit, alignedText)),
      true};
}

std::string TimeLabel(int64_t time, TimeUnit unit) {
  std::string text;
  std::string unitName;
  TimeToTextInUnit(time, unit, text);
  TimeUnitText(unit, unitName);
  return text + " " + unitName;
}

void SetStretchLabels(bool valid, int64_t start, int64_t length, TimeUnit unit,
                      std::string& startLabel, std::string& endLabel) {
  if (valid) {
    startLabel = TimeLabel(start, unit);
    endLabel = TimeLabel(start + length, unit);
  } else {
    startLabel.clear();
    endLabel.clear();
  }
}

void WireEditStart(TimeField& field, int64_t editStart, TimeUnit unit) {
  WireField(field, frame_ids::kEditStart, frame_ids::kEditStartUnit, frame_ids::kEditStartMark);
  field.unit = unit;
  field.value = editStart;
}

void WirePeriod(TimeField& field) {
  WireField(field, frame_ids::kPeriod, frame_ids::kPeriodUnit, frame_ids::kPeriodMark);
}

std::optional<FormMessage> AlignPeriod(TimeField& period, uint32_t samplingTime) {
  // The same truncation as the edit start, but the field itself moves: 1,234,567 ns at s = 1000 ns
  // becomes 1,234,000 ns; the old text is kept first so the message can show both.
  const int64_t aligned = period.value / samplingTime * samplingTime;
  if (aligned == period.value) return std::nullopt;
  const std::string oldText = period.text;
  period.value = aligned;
  ShowTime(period, aligned);
  return FormMessage{AlignmentMessage("期間", AdjustmentChange(oldText, period.unit, period.text)),
                     false};
}

// step_ is built first because the edit start's unit comes from it.
StretchForm::StretchForm(const DialogInputs& inputs) : step_(inputs) {
  WireEditStart(editStart_, inputs.editStart, step_.totalTimeUnit);
}

std::optional<FormMessage> StretchForm::ApplyQuestion() const {
  return EditStartQuestion(editStart_, step_.samplingTime);
}

uint32_t StretchForm::NonFiniteCount(CombineOp op) const {
  // A disabled operation counts zero without consulting the step.
  if (!ApplyEnabled(op)) return 0;
  return step_.NonFiniteAfter(editStart_.value, StretchLength(), StretchSamples(), op);
}

std::optional<FormMessage> StretchForm::NonFiniteQuestion(CombineOp op) const {
  return zel::NonFiniteQuestion(NonFiniteCount(op));
}

bool StretchForm::ApplyToWaveform(CombineOp op) {
  return ApplyEnabled(op) && step_.Apply(editStart_.value, StretchLength(), StretchSamples(), op);
}

DialogResult StretchForm::Result() const {
  DialogResult result = step_.Result(editStart_.value, StretchLength());
  // The dialog's own settings are written over the settings the step hands back.
  StoreOwnSettings(result.settings);
  return result;
}

}  // namespace zel
