#include "forms/SegmentForm.h"

#include <algorithm>
#include <new>

#include "base/Prefault.h"
#include "model/CTAMDoc.h"
#include "wave/SegmentWindow.h"

namespace zel {

namespace {

void EnableStartFields(bool timeTyped, FormField& startTime, FormField& other) {
  startTime.enabled = timeTyped;
  other.enabled = !timeTyped;
}

}  // namespace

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
  return 0;
}

bool ValidateEditStart(TimeField& field, int64_t totalTime, uint32_t samplingTime) {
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
  if (samplingTime == 0) return std::nullopt;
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
  const int64_t aligned = period.value / samplingTime * samplingTime;
  if (aligned == period.value) return std::nullopt;
  const std::string oldText = period.text;
  period.value = aligned;
  ShowTime(period, aligned);
  return FormMessage{AlignmentMessage("期間", AdjustmentChange(oldText, period.unit, period.text)),
                     false};
}

SegmentForm::SegmentForm(const DialogInputs& inputs) : step_(inputs) {
  WireEditStart(editStart_, inputs.editStart, step_.totalTimeUnit);
  WirePeriod(period_);
}

bool SegmentForm::Open() {
  try {
    work_.Reset(MaxSamples);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ShowTime(editStart_, editStart_.value);
  LoadOwnFields(step_.settings);
  segmentReady_ = false;
  segmentCurrent_ = false;
  ValidateAll();
  return true;
}

int SegmentForm::LoadStartMode(int32_t remembered, FormField& startTime, FormField& other) {
  const int mode = remembered == kDerivedStartMode ? kDerivedStartMode : kTypedStartMode;
  EnableStartFields(mode == kTypedStartMode, startTime, other);
  return mode;
}

void SegmentForm::SwitchStartMode(int& mode, int newMode, TimeField& startTime, FormField& other) {
  if (newMode != kTypedStartMode && newMode != kDerivedStartMode) return;
  const int64_t time = startTime.value;
  mode = newMode;
  EnableStartFields(mode == kTypedStartMode, startTime, other);
  ValidateAll();
  if (startTime.value != time) MarkStale();
}

void SegmentForm::LoadPeriod(int64_t period, TimeUnit unit) {
  LoadTime(period_, period, unit);
}

bool SegmentForm::SetText(int editId, const std::string& text) {
  FormField* field = MutableField(editId);
  if (field == nullptr) return false;
  if (field->text == text) return true;
  field->text = text;
  const int64_t editStart = editStart_.value;
  if (editId != frame_ids::kEditStart) MarkStale();
  ValidateAll();
  if (editStart_.value != editStart && ShapeFollowsEditStart()) MarkStale();
  return true;
}

bool SegmentForm::SetSelection(int listId, int index) {
  if (listId == frame_ids::kEditStartUnit || listId == frame_ids::kPeriodUnit) {
    const std::optional<TimeUnit> unit = TimeUnitAt(index);
    if (!unit) return false;
    TimeField& field = listId == frame_ids::kEditStartUnit ? editStart_ : period_;
    if (field.unit == *unit) return true;
    field.unit = *unit;
    const int64_t editStart = editStart_.value;
    if (listId == frame_ids::kPeriodUnit) MarkStale();
    ValidateAll();
    if (editStart_.value != editStart && ShapeFollowsEditStart()) MarkStale();
    return true;
  }
  return SelectOwnList(listId, index);
}

bool SegmentForm::SelectOwnList(int listId, int index) {
  for (FormField* field : OwnFields()) {
    if (field->unitId != listId || listId == 0) continue;
    const std::optional<TimeUnit> unit = TimeUnitAt(index);
    if (!unit) return false;
    if (field->unit == *unit) return true;
    field->unit = *unit;
    OwnUnitChanged(listId);
    MarkStale();
    ValidateAll();
    return true;
  }
  return false;
}

std::vector<const FormField*> SegmentForm::Fields() const {
  std::vector<const FormField*> fields = {&editStart_, &period_};
  for (FormField* field : const_cast<SegmentForm*>(this)->OwnFields()) fields.push_back(field);
  return fields;
}

const FormField* SegmentForm::FieldByEdit(int editId) const {
  return const_cast<SegmentForm*>(this)->MutableField(editId);
}

FormField* SegmentForm::MutableField(int editId) {
  if (editId == frame_ids::kEditStart) return &editStart_;
  if (editId == frame_ids::kPeriod) return &period_;
  for (FormField* field : OwnFields()) {
    if (field->editId == editId) return field;
  }
  return nullptr;
}

void SegmentForm::ValidateAll() {
  ValidateEditStart(editStart_, step_.totalTime, step_.samplingTime);
  const bool periodValid = ValidatePeriod(period_, step_.totalTime, step_.samplingTime);
  const bool ownValid = ValidateOwnFields();
  createEnabled_ = periodValid && ownValid;
  SetLabels();
}

bool SegmentForm::ApplyEnabled(CombineOp op) const {
  if (ApplyButtonId(op) == 0) return false;
  if (op == CombineOp::Subtract && !AllowsSubtract()) return false;
  return segmentCurrent_ && editStart_.valid;
}

void SegmentForm::SetLabels() {
  SetStretchLabels(editStart_.valid && period_.valid, editStart_.value, period_.value,
                   step_.totalTimeUnit, startLabel_, endLabel_);
}

SegmentForm::CreateResult SegmentForm::CreateSegment() {
  CreateResult result;
  // The button is disabled then; a caller without a window gets the same refusal as for a
  // refused text instead of a segment from half-checked values.
  bool ok = createEnabled_ && !work_.empty();
  ok = ok && ParseField(period_) && ParseOwnFields();
  if (ok) {
    if (auto message = AlignPeriod(period_, step_.samplingTime)) {
      result.messages.push_back(*message);
    }
    ok = FinalCheck();
    if (ok) {
      // A fresh buffer's pages come in one call rather than one fault each.
      PrefaultForWriting(
          work_.data(),
          std::min<std::size_t>(SamplesIn(period_.value, step_.samplingTime), work_.size()) *
              sizeof(double));
      ok = Generate(work_.data());
    }
  }
  if (ok) {
    segmentSamples_ = SamplesIn(period_.value, step_.samplingTime);
    segmentReady_ = true;
    segmentCurrent_ = true;
  } else {
    result.messages.push_back({FailureText(), false});
    segmentReady_ = false;
    segmentCurrent_ = false;
  }
  SetLabels();
  result.created = ok;
  return result;
}

std::optional<FormMessage> SegmentForm::ApplyQuestion() const {
  return EditStartQuestion(editStart_, step_.samplingTime);
}

bool SegmentForm::ApplyToWaveform(CombineOp op) {
  return ApplyEnabled(op) && step_.Apply(editStart_.value, period_.value, work_.data(), op);
}

DialogResult SegmentForm::Result() const {
  DialogResult result = step_.Result(editStart_.value, period_.value);
  StoreOwnSettings(result.settings);
  return result;
}

uint32_t SegmentForm::SegmentSamples() const {
  return segmentReady_ ? segmentSamples_ : 0;
}

}  // namespace zel
