/*
 * Implements the frame shared by the segment-creating dialogs: the edit start and the period live
 * here, and each subclass supplies its own fields plus hooks to load, validate, parse, generate
 * and store them. Every text or list change goes through SetText or SetSelection, which mark the
 * last segment stale when its shape may differ and rerun ValidateAll. ValidateAll decides whether
 * creation is enabled and refreshes the labels. Open must run first to allocate the work buffer.
 * CreateSegment then re-parses, aligns the period, fills the buffer through Generate and records
 * the sample count that ApplyEnabled and SegmentSamples depend on.
 */
#include "forms/SegmentForm.h"

#include <algorithm>
#include <new>

#include "base/Prefault.h"
#include "model/CTAMDoc.h"
#include "wave/SegmentWindow.h"

namespace zel {

namespace {

// The start is either typed as a time or derived from another field, and exactly one of the two
// takes input.
void EnableStartFields(bool timeTyped, FormField& startTime, FormField& other) {
  startTime.enabled = timeTyped;
  other.enabled = !timeTyped;
}

}  // namespace

SegmentForm::SegmentForm(const DialogInputs& inputs) : StretchForm(inputs) {
  WirePeriod(period_);
}

bool SegmentForm::Open() {
  try {
    // A failed allocation makes Open return false; CreateSegment separately refuses while work_ is
    // empty.
    work_.Reset(MaxSamples);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ShowTime(editStart_, editStart_.value);
  // The own fields must be loaded before the first ValidateAll, which reads them.
  LoadOwnFields(step_.settings);
  segmentReady_ = false;
  segmentCurrent_ = false;
  ValidateAll();
  return true;
}

int SegmentForm::LoadStartMode(int32_t remembered, FormField& startTime, FormField& other) {
  // Any value other than the derived mode, including stray values read from a file, opens in typed
  // mode.
  const int mode = remembered == kDerivedStartMode ? kDerivedStartMode : kTypedStartMode;
  EnableStartFields(mode == kTypedStartMode, startTime, other);
  return mode;
}

void SegmentForm::SwitchStartMode(int& mode, int newMode, TimeField& startTime, FormField& other) {
  if (newMode != kTypedStartMode && newMode != kDerivedStartMode) return;
  // Switching modes revalidates, which may derive a new start time. Only a change of that value
  // makes the segment stale, so switching over an unchanged time keeps it.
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
  // An identical text returns before revalidation, so setting the same text again keeps the
  // segment current.
  if (field->text == text) return true;
  field->text = text;
  const int64_t editStart = editStart_.value;
  // The edit start places the segment rather than shaping it. It counts only when its parsed value
  // changed and ShapeFollowsEditStart says the shape depends on it.
  if (editId != frame_ids::kEditStart) MarkStale();
  ValidateAll();
  if (editStart_.value != editStart && ShapeFollowsEditStart()) MarkStale();
  return true;
}

bool SegmentForm::SetSelection(int listId, int index) {
  // Both frame unit lists are handled here. A new period unit changes the length, so it always
  // marks the segment stale.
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
    // Fields wired with unit id 0, such as plain real fields, have no unit list, so id 0 never
    // matches.
    if (field->unitId != listId || listId == 0) continue;
    const std::optional<TimeUnit> unit = TimeUnitAt(index);
    if (!unit) return false;
    if (field->unit == *unit) return true;
    field->unit = *unit;
    // The subclass hook runs before ValidateAll so that any units it fills in are used by the
    // validation.
    OwnUnitChanged(listId);
    MarkStale();
    ValidateAll();
    return true;
  }
  return false;
}

std::vector<const FormField*> SegmentForm::Fields() const {
  std::vector<const FormField*> fields = {&editStart_, &period_};
  // OwnFields is non-const, and the cast is used only to collect pointers that are returned as
  // const.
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
  // The edit start does not affect whether creation is enabled; it only gates the apply buttons.
  ValidateEditStart(editStart_, step_.totalTime, step_.samplingTime);
  const bool periodValid = ValidatePeriod(period_, step_.totalTime, step_.samplingTime);
  const bool ownValid = ValidateOwnFields();
  createEnabled_ = periodValid && ownValid;
  SetLabels();
}

bool SegmentForm::ApplyEnabled(CombineOp op) const {
  if (ApplyButtonId(op) == 0) return false;
  if (op == CombineOp::Subtract && !AllowsSubtract()) return false;
  // Applying needs a segment that matches the fields as they are shown, plus a valid edit start.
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
  // Parsing again reads the texts as they stand now, rather than the values left by the last
  // validation.
  ok = ok && ParseField(period_) && ParseOwnFields();
  if (ok) {
    // The period is aligned to the sampling time. The notice travels with the result but does not
    // stop creation.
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
      // Generate writes into the same buffer on every creation; the prefault above covers only the
      // period's samples, capped at the buffer size.
      ok = Generate(work_.data());
    }
  }
  if (ok) {
    // The count comes from the period after AlignPeriod, so it matches the stretch that Generate
    // filled.
    segmentSamples_ = SamplesIn(period_.value, step_.samplingTime);
    segmentReady_ = true;
    segmentCurrent_ = true;
  } else {
    // Any failure also discards the previous segment, so the apply buttons stay off until a
    // creation succeeds.
    result.messages.push_back({FailureText(), false});
    segmentReady_ = false;
    segmentCurrent_ = false;
  }
  SetLabels();
  result.created = ok;
  return result;
}

uint32_t SegmentForm::SegmentSamples() const {
  // Zero before the first successful creation and after any failed one.
  return segmentReady_ ? segmentSamples_ : 0;
}

}  // namespace zel
