/*
 * Drives the external-data conversion without a window. Loaded values go into a value buffer and
 * into a normalised copy for the preview. The data sampling e and the count give the external
 * total E. The start, as a time or as a 1-based value number, and the period are checked against E
 * and the document's timing. Convert resamples the values into the output buffer. Typed texts and
 * unit changes go through FieldChanged. Any change other than the edit start clears
 * conversionCurrent_, and ApplyEnabled requires that flag.
 */
#include "forms/ExternalForm.h"

#include <algorithm>
#include <new>

#include "base/Prefault.h"
#include "model/CTAMDoc.h"
#include "model/NumericText.h"
#include "wave/SegmentWindow.h"

namespace zel {
namespace {

// Values whose spread is below this are drawn as one flat line in the small preview.
constexpr double kFlatSpread = 0.000001;

// Only 0 (no interpolation) and 1 (linear) are usable; -1 means nothing is chosen.
bool IsInterpolation(int32_t index) {
  return index == 0 || index == 1;
}

// Writes a time with the unit TimeToText picks for it; the unit list follows.
void ShowTimeInOwnUnit(TimeField& field, int64_t value) {
  // The value keeps the exact ns; the unit and the text are replaced together, so they agree.
  const TimeText text = TimeToText(value);
  field.value = value;
  field.unit = text.unit;
  field.text = text.text;
}

void ValidateReal(RealField& field) {
  // A real field accepts any value that parses.
  MarkValidity(field, ParseField(field));
}

}  // namespace

ExternalForm::ExternalForm(const DialogInputs& inputs) : StretchForm(inputs) {
  WireField(dataSampling_, external_ids::kDataSampling, external_ids::kDataSamplingUnit,
            external_ids::kDataSamplingMark);
  WireField(startTime_, external_ids::kStartTime, external_ids::kStartTimeUnit,
            external_ids::kStartTimeMark);
  WireField(startNumber_, external_ids::kStartNumber, 0, external_ids::kStartNumberMark);
  WirePeriod(period_);
  WireField(amplitude_, external_ids::kAmplitude, 0, external_ids::kAmplitudeMark);
  WireField(offset_, external_ids::kOffset, 0, external_ids::kOffsetMark);
}

bool ExternalForm::Open() {
  // All three buffers hold MaxSamples. A failed allocation returns false before any field is
  // filled.
  try {
    values_.Reset(MaxSamples);
    normalised_.Reset(MaxSamples);
    output_.Reset(MaxSamples);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const ExternalSettings& s = step_.settings.external;
  ShowTime(editStart_, editStart_.value);
  LoadTime(dataSampling_, s.dataSampling, s.dataSamplingUnit);
  ShowReal(amplitude_, s.amplitudeFactor);
  ShowReal(offset_, s.offset);
  // A stored index other than 0 or 1 opens as -1. ConvertEnabled then stays false until a choice
  // is made.
  interpolation_ = IsInterpolation(s.interpolation) ? s.interpolation : -1;
  // The start and the period open at 0 rather than from the settings, and StoreOwnSettings does
  // not remember them.
  ShowTimeInOwnUnit(startTime_, 0);
  ShowTimeInOwnUnit(period_, 0);
  startByNumber_ = false;
  ClearLoad();
  ApplyRadio();
  // The sampling is checked before the start because ValidateStart reads dataSampling_.value,
  // which ValidateSampling sets to 0 when e is invalid.
  ValidateSampling();
  ValidateStart();
  ValidateOthers();
  SetLabels();
  return true;
}

std::vector<const FormField*> ExternalForm::Fields() const {
  return {&editStart_, &dataSampling_, &startTime_, &startNumber_, &period_, &amplitude_, &offset_};
}

const FormField* ExternalForm::FieldByEdit(int editId) const {
  for (const FormField* field : Fields()) {
    if (field->editId == editId) return field;
  }
  return nullptr;
}

TimeField* ExternalForm::MutableTimeField(int editId) {
  // Only the four time fields; SetText matches the count and real fields itself.
  for (TimeField* field : {&editStart_, &dataSampling_, &startTime_, &period_}) {
    if (field->editId == editId) return field;
  }
  return nullptr;
}

bool ExternalForm::SetText(int editId, const std::string& text) {
  FormField* field = MutableTimeField(editId);
  // The checks that follow override the time lookup for the three non-time fields.
  if (editId == startNumber_.editId) field = &startNumber_;
  if (editId == amplitude_.editId) field = &amplitude_;
  if (editId == offset_.editId) field = &offset_;
  if (field == nullptr || !field->enabled) return false;
  // Unchanged text returns true without revalidating, so a current conversion stays current.
  if (field->text == text) return true;
  field->text = text;
  FieldChanged(*field);
  return true;
}

bool ExternalForm::SetSelection(int listId, int index) {
  if (listId == external_ids::kInterpolation) {
    // The interpolation list bypasses FieldChanged: a change only marks the conversion stale.
    if (index < -1 || index > 1) return false;
    if (interpolation_ != index) {
      interpolation_ = index;
      conversionCurrent_ = false;
    }
    return true;
  }
  TimeField* field = nullptr;
  // A list id that matches no unit list leaves field null, so the call returns false.
  for (TimeField* candidate : {&editStart_, &dataSampling_, &startTime_, &period_}) {
    if (candidate->unitId == listId) field = candidate;
  }
  const std::optional<TimeUnit> unit = TimeUnitAt(index);
  if (field == nullptr || !field->enabled || !unit) return false;
  if (field->unit == *unit) return true;
  field->unit = *unit;
  FieldChanged(*field);
  return true;
}

void ExternalForm::FieldChanged(const FormField& field) {
  // Moving the edit start changes only where the result is combined, so the conversion stays
  // current.
  if (&field == &editStart_) {
    ValidateEditStart(editStart_, step_.totalTime, step_.samplingTime);
    SetLabels();
    return;
  }
  conversionCurrent_ = false;
  if (&field == &dataSampling_) {
    ValidateSampling();
    // A new e changes E; UpdateExternalTotal then rechecks the start and resets the period when E
    // differs.
    UpdateExternalTotal();
  } else if (&field == &startTime_ || &field == &startNumber_) {
    StartChanged();
  }
  ValidateOthers();
  SetLabels();
}

void ExternalForm::SetStartByNumber(bool byNumber) {
  if (startByNumber_ == byNumber) return;
  startByNumber_ = byNumber;
  conversionCurrent_ = false;
  ApplyRadio();
  StartChanged();
  ValidateOthers();
  SetLabels();
}

void ExternalForm::ApplyRadio() {
  // The field that is not the input is greyed and emptied; validation fills it again
  // from the input.
  FormField& input = startByNumber_ ? static_cast<FormField&>(startNumber_) : startTime_;
  FormField& other = startByNumber_ ? static_cast<FormField&>(startTime_) : startNumber_;
  input.enabled = true;
  other.enabled = false;
  other.text.clear();
  // ValidateStart fills the emptied field again from the input when the start is valid and e > 0.
  MarkDerived(other);
}

ExternalForm::ActionResult ExternalForm::LoadFile(const std::string& path,
                                                  int32_t expectedLayoutKind,
                                                  const ReadProgress& progress) {
  ActionResult result;
  ClearLoad();
  fileName_ = path;
  const ExternalReadResult read =
      values_.empty() ? ExternalReadResult{}
                      : ReadExternalDataFile(path, values_, expectedLayoutKind, progress);
  if (!read.message.empty()) result.messages.push_back({read.message, false});
  FinishLoad(read.loaded, read.count, read.samplingTime);
  result.done = loaded_;
  return result;
}

ExternalForm::ActionResult ExternalForm::LoadValues(const std::string& name,
                                                    std::span<const double> values,
                                                    int64_t samplingTime) {
  ActionResult result;
  ClearLoad();
  fileName_ = name;
  // Values beyond the buffer's size are dropped.
  const std::size_t count = std::min(values.size(), values_.size());
  PrefaultForWriting(values_.data(), count * sizeof(double));
  std::copy_n(values.begin(), count, values_.begin());
  // An empty list counts as not loaded.
  FinishLoad(count > 0, static_cast<uint32_t>(count), samplingTime);
  result.done = loaded_;
  return result;
}

void ExternalForm::FinishLoad(bool loaded, uint32_t count, int64_t samplingTime) {
  if (loaded) {
    loaded_ = true;
    externalCount_ = count;
    // A sampling time of 0 or less keeps the e the user typed.
    if (samplingTime > 0) {
      ShowTimeInOwnUnit(dataSampling_, samplingTime);
      ValidateSampling();
    }
    // The extremes start from the first value; with no values both are 0.
    externalMax_ = externalCount_ > 0 ? values_[0] : 0.0;
    externalMin_ = externalMax_;
    for (uint32_t i = 1; i < externalCount_; ++i) {
      if (values_[i] > externalMax_) externalMax_ = values_[i];
      if (values_[i] < externalMin_) externalMin_ = values_[i];
    }
    const double spread = externalMax_ - externalMin_;
    // A spread under 1e-6 in size counts as flat, which avoids dividing by a near-zero spread.
    const bool flat = spread > -kFlatSpread && spread < kFlatSpread;
    PrefaultForWriting(normalised_.data(), externalCount_ * sizeof(double));
    for (uint32_t i = 0; i < externalCount_; ++i) {
      // The minimum maps to -6 and the maximum to -6 + 17 = 11; for example, with values 2..4 the
      // value 3 maps to 2.5.
      normalised_[i] = flat ? 0.0 : -6 + 17 * (values_[i] - externalMin_) / spread;
    }
  } else {
    // A failed load clears the name, so no file name stays shown for it.
    fileName_.clear();
  }
  // E is recomputed even after a failure, so it follows the cleared count.
  UpdateExternalTotal();
  // The count may change without E (in number mode the start's range depends on it).
  StartChanged();
  ValidateOthers();
  SetLabels();
  ShowLoad();
}

void ExternalForm::ClearLoad() {
  converted_ = false;
  conversionCurrent_ = false;
  loaded_ = false;
  externalCount_ = 0;
  convertedCount_ = 0;
  externalMax_ = 0.0;
  externalMin_ = 0.0;
  countText_.clear();
  maxText_.clear();
  minText_.clear();
  zeroText_.clear();
  endTimeText_.clear();
}

void ExternalForm::ShowLoad() {
  if (!loaded_) return;
  countText_ = CountToText(externalCount_);
  maxText_ = RealToText(externalMax_);
  minText_ = RealToText(externalMin_);
  zeroText_.assign(1, '0');  // assigning the literal trips a false -Wrestrict in GCC 12
  const TimeText end = TimeToText(externalTotal_);
  std::string unitName;
  TimeUnitText(end.unit, unitName);
  endTimeText_ = end.text + " " + unitName;
}

void ExternalForm::ValidateSampling() {
  const bool valid = ParseField(dataSampling_) && dataSampling_.value > 0;
  // An invalid e is stored as 0. The e > 0 checks in ValidateStart then see no sampling, and
  // UpdateExternalTotal sets E to 0.
  if (!valid) dataSampling_.value = 0;
  MarkValidity(dataSampling_, valid);
}

void ExternalForm::UpdateExternalTotal() {
  const int64_t total =
      dataSampling_.valid ? ExternalTotalTime(externalCount_, dataSampling_.value) : 0;
  // An unchanged E leaves the start and the typed period as they are.
  if (total == externalTotal_) return;
  externalTotal_ = total;
  ValidateStart();
  // The period resets to E − c when the start is valid, otherwise to E; for example E 10000 and c
  // 2000 give 8000.
  ShowTimeInOwnUnit(period_, startValid_ ? total - conversionStart_ : total);
  ShowLoad();
}

bool ExternalForm::ValidateStart() {
  const int64_t e = dataSampling_.value;
  bool valid = false;
  if (startByNumber_) {
    valid =
        ParseField(startNumber_) && startNumber_.value >= 1 && startNumber_.value <= externalCount_;
    conversionStart_ = 0;
    if (valid && e > 0) {
      // c = (n − 1)·e, widened to 64 bits; for example n 3 and e 500 give c 1000.
      conversionStart_ = static_cast<int64_t>(startNumber_.value - 1) * e;
      ShowTimeInOwnUnit(startTime_, conversionStart_);
    }
    MarkValidity(startNumber_, valid);
  } else {
    valid = ParseField(startTime_) && startTime_.value >= 0 &&
            startTime_.value <= externalTotal_ - static_cast<int64_t>(step_.samplingTime);
    conversionStart_ = valid ? startTime_.value : 0;
    if (valid && e > 0) {
      // The number is c / e + 1, truncated; for example c 1250 and e 500 give 3.
      startNumber_.value = static_cast<uint32_t>(conversionStart_ / e + 1);
      startNumber_.text = CountToText(startNumber_.value);
    }
    MarkValidity(startTime_, valid);
  }
  startValid_ = valid;
  return valid;
}

void ExternalForm::StartChanged() {
  ValidateStart();
  const bool periodValid = ValidatePeriod(period_, step_.totalTime, step_.samplingTime);
  if (dataSampling_.valid && startValid_ && periodValid &&
      period_.value > externalTotal_ - conversionStart_) {
    ShowTimeInOwnUnit(period_, externalTotal_ - conversionStart_);
  }
  conversionCurrent_ = false;
}

void ExternalForm::ValidateOthers() {
  ValidateEditStart(editStart_, step_.totalTime, step_.samplingTime);
  ValidatePeriod(period_, step_.totalTime, step_.samplingTime);
  ValidateReal(amplitude_);
  ValidateReal(offset_);
}

void ExternalForm::SetLabels() {
  SetStretchLabels(editStart_.valid && period_.valid, editStart_.value, period_.value,
                   step_.totalTimeUnit, startLabel_, endLabel_);
}

bool ExternalForm::ConvertEnabled() const {
  return loaded_ && dataSampling_.valid &&
         externalTotal_ >= static_cast<int64_t>(step_.samplingTime) && startValid_ &&
         period_.valid && amplitude_.valid && offset_.valid && IsInterpolation(interpolation_);
}

ExternalForm::ActionResult ExternalForm::Convert() {
  ActionResult result;
  // Also needs the output buffer that Open allocated.
  bool ok = ConvertEnabled() && !output_.empty();
  if (ok) {
    // AlignPeriod may change the period before resampling; its message, when it gives one, is
    // passed on.
    if (auto message = AlignPeriod(period_, step_.samplingTime)) {
      result.messages.push_back(*message);
    }
    const ExternalData data{std::span<const double>(values_.data(), externalCount_),
                            dataSampling_.value};
    const ConversionRequest request{conversionStart_, period_.value, step_.samplingTime,
                                    amplitude_.value, offset_.value, interpolation_};
    // Only the samples the conversion writes are prefaulted, at most the buffer's size.
    const std::size_t written =
        std::min<std::size_t>(SamplesIn(period_.value, step_.samplingTime), output_.size());
    PrefaultForWriting(output_.data(), written * sizeof(double));
    ok = ConvertExternalData(data, request, output_);
  }
  if (ok) {
    // The count follows the aligned period; for example period 5000 at s 1000 gives 5.
    convertedCount_ = SamplesIn(period_.value, step_.samplingTime);
  } else {
    // A disabled convert, a missing buffer and a failed conversion all give the error text and a
    // count of 0.
    result.messages.push_back({kConversionErrorText, false});
    convertedCount_ = 0;
  }
  converted_ = ok;
  conversionCurrent_ = ok;
  SetLabels();
  result.done = ok;
  return result;
}

uint32_t ExternalForm::ConvertedCount() const {
  // 0 until a conversion succeeds.
  return converted_ ? convertedCount_ : 0;
}

bool ExternalForm::ApplyEnabled(CombineOp op) const {
  // The op must map to a nonzero button id, and the conversion must be current.
  return ApplyButtonId(op) != 0 && conversionCurrent_ && editStart_.valid;
}

void ExternalForm::StoreOwnSettings(CreationSettings& settings) const {
  // Only e, the amplitude, the offset and the interpolation are remembered; the start and the
  // period are not.
  ExternalSettings& s = settings.external;
  s.dataSampling = dataSampling_.value;
  s.dataSamplingUnit = dataSampling_.unit;
  s.amplitudeFactor = amplitude_.value;
  s.offset = offset_.value;
  s.interpolation = interpolation_;
}

}  // namespace zel
