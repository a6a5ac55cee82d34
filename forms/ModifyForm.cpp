/*
 * Runs the waveform modify dialog. A range of the waveform's samples is copied into two buffers,
 * and the work copy is then changed by one operation at a time or redrawn with the mouse. Applying
 * is allowed once a copy exists and the edit start is valid. Changing the copy range drops the
 * copy; while recopyMode_ is set, the range fields refuse edits until the copy button is pressed
 * again. Open must run first, since it sizes the buffers.
 */
#include "forms/ModifyForm.h"

#include <algorithm>
#include <new>

#include "base/Prefault.h"
#include "model/CTAMDoc.h"
#include "wave/SegmentWindow.h"

namespace zel {
namespace {

// These are the values a parameter takes while its text is refused; StoreOwnSettings writes them
// in place of the parser's 0.
constexpr double kGainFallback = 1.0;
constexpr double kShiftFallback = 0.0;
constexpr double kUpperFallback = 10.0;
constexpr double kLowerFallback = -5.0;

// A stroke point counts up to 16 pixels outside the plot (17 on the right, where the
// last column ends).
bool PointTaken(const PixelRect& plot, int x, int y) {
  // Example: with plot.left 10 and plot.right 200, x from -6 to 217 counts.
  return x >= plot.left - 16 && x <= plot.right + 17 && y >= plot.top - 16 && y <= plot.bottom + 16;
}

void ParseParameter(RealField& field, double fallback) {
  const bool ok = ParseField(field);
  if (!ok) field.value = fallback;
  MarkValidity(field, ok);
}

}  // namespace

// Maps an operation to its radio button id; None has no button and gives 0.
int OperationRadioId(ModifyOperation operation) {
  switch (operation) {
    case ModifyOperation::Amplify:
      return modify_ids::kAmplify;
    case ModifyOperation::LevelShift:
      return modify_ids::kLevelShift;
    case ModifyOperation::DcRemoval:
      return modify_ids::kDcRemoval;
    case ModifyOperation::UpperLimit:
      return modify_ids::kUpperLimiter;
    case ModifyOperation::LowerLimit:
      return modify_ids::kLowerLimiter;
    case ModifyOperation::None:
      break;
  }
  return 0;
}

ModifyForm::ModifyForm(const DialogInputs& inputs) : StretchForm(inputs) {
  WireField(copyStart_, modify_ids::kCopyStart, modify_ids::kCopyStartUnit,
            modify_ids::kCopyStartMark);
  // The copy start defaults to the edit start, shown in the waveform's total-time unit.
  copyStart_.unit = step_.totalTimeUnit;
  copyStart_.value = inputs.editStart;
  WirePeriod(copyPeriod_);
  WireField(gain_, modify_ids::kGain, 0, modify_ids::kGainMark);
  WireField(shift_, modify_ids::kShift, 0, modify_ids::kShiftMark);
  WireField(upperLimit_, modify_ids::kUpperLimit, 0, modify_ids::kUpperLimitMark);
  WireField(lowerLimit_, modify_ids::kLowerLimit, 0, modify_ids::kLowerLimitMark);
}

bool ModifyForm::Open() {
  // Both buffers are sized to MaxSamples before any field is filled; a failed allocation makes
  // Open return false.
  try {
    reference_.Reset(MaxSamples);
    work_.Reset(MaxSamples);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const ModifySettings& s = step_.settings.modify;
  ShowTime(editStart_, editStart_.value);
  ShowTime(copyStart_, copyStart_.value);
  LoadTime(copyPeriod_, s.copyPeriod, s.copyPeriodUnit);
  ShowReal(gain_, s.gain);
  ShowReal(shift_, s.levelShift);
  ShowReal(upperLimit_, s.upperLimit);
  ShowReal(lowerLimit_, s.lowerLimit);
  copied_ = false;
  recopyMode_ = false;
  drawing_ = false;
  // Times are validated before SelectOperation, which validates the parameters and, with copied_
  // cleared, disables all four parameter edits.
  ValidateTimes();
  SelectOperation(ModifyOperation::None);
  return true;
}

std::vector<const FormField*> ModifyForm::Fields() const {
  return {&editStart_, &copyStart_, &copyPeriod_, &gain_, &shift_, &upperLimit_, &lowerLimit_};
}

const FormField* ModifyForm::FieldByEdit(int editId) const {
  for (const FormField* field : Fields()) {
    if (field->editId == editId) return field;
  }
  return nullptr;
}

TimeField* ModifyForm::MutableTimeField(int editId) {
  if (editId == editStart_.editId) return &editStart_;
  if (editId == copyStart_.editId) return &copyStart_;
  if (editId == copyPeriod_.editId) return &copyPeriod_;
  return nullptr;
}

RealField* ModifyForm::MutableRealField(int editId) {
  for (RealField* field : {&gain_, &shift_, &upperLimit_, &lowerLimit_}) {
    if (field->editId == editId) return field;
  }
  return nullptr;
}

bool ModifyForm::SetText(int editId, const std::string& text) {
  if (RealField* field = MutableRealField(editId)) {
    if (field->text != text) {
      field->text = text;
      ValidateParameters();
    }
    return true;
  }
  TimeField* field = MutableTimeField(editId);
  if (field == nullptr) return false;
  // Every time field except the edit start defines the copy range: editing one drops the copy, and
  // in recopy mode the edit is refused.
  const bool rangeField = field != &editStart_;
  if (rangeField && recopyMode_) return false;
  // An unchanged text returns before DropCopy, so setting the same text keeps the copy.
  if (field->text == text) return true;
  field->text = text;
  if (rangeField) DropCopy();
  ValidateTimes();
  return true;
}

bool ModifyForm::SetSelection(int listId, int index) {
  TimeField* field = nullptr;
  for (TimeField* candidate : {&editStart_, &copyStart_, &copyPeriod_}) {
    if (candidate->unitId == listId) field = candidate;
  }
  const std::optional<TimeUnit> unit = TimeUnitAt(index);
  // A list id that no field owns, or an index outside the unit table, gives false.
  if (field == nullptr || !unit) return false;
  const bool rangeField = field != &editStart_;
  if (rangeField && recopyMode_) return false;
  if (field->unit == *unit) return true;
  field->unit = *unit;
  if (rangeField) DropCopy();
  ValidateTimes();
  return true;
}

void ModifyForm::SelectOperation(ModifyOperation operation) {
  operation_ = operation;
  ValidateParameters();
}

void ModifyForm::DropCopy() {
  copied_ = false;
  drawing_ = false;
  ValidateParameters();
}

void ModifyForm::ValidateTimes() {
  const bool startValid = ValidateEditStart(editStart_, step_.totalTime, step_.samplingTime);
  const bool copyStartValid = ValidateEditStart(copyStart_, step_.totalTime, step_.samplingTime);
  const bool periodValid = ValidatePeriod(copyPeriod_, step_.totalTime, step_.samplingTime);
  copyEnabled_ = copyStartValid && periodValid;
  SetStretchLabels(copyStartValid && periodValid, copyStart_.value, copyPeriod_.value,
                   step_.totalTimeUnit, copyStartLabel_, copyEndLabel_);
  SetStretchLabels(startValid && periodValid, editStart_.value, copyPeriod_.value,
                   step_.totalTimeUnit, startLabel_, endLabel_);
}

void ModifyForm::ValidateParameters() {
  ParseParameter(gain_, kGainFallback);
  ParseParameter(shift_, kShiftFallback);
  ParseParameter(upperLimit_, kUpperFallback);
  ParseParameter(lowerLimit_, kLowerFallback);
  for (RealField* field : {&gain_, &shift_, &upperLimit_, &lowerLimit_}) {
    // Only the selected operation's parameter is enabled, and only after a copy; DC removal and
    // None have no parameter, so all four edits are disabled for them.
    field->enabled = copied_ && ParameterOf(operation_) == field;
  }
}

const RealField* ModifyForm::ParameterOf(ModifyOperation operation) const {
  switch (operation) {
    case ModifyOperation::Amplify:
      return &gain_;
    case ModifyOperation::LevelShift:
      return &shift_;
    case ModifyOperation::UpperLimit:
      return &upperLimit_;
    case ModifyOperation::LowerLimit:
      return &lowerLimit_;
    case ModifyOperation::DcRemoval:
    case ModifyOperation::None:
      break;
  }
  return nullptr;
}

bool ModifyForm::ParameterEnabled(int editId) const {
  const FormField* field = FieldByEdit(editId);
  return field != nullptr && field != &editStart_ && field != &copyStart_ &&
         field != &copyPeriod_ && field->enabled;
}

const char* ModifyForm::CopyButtonText() const {
  return recopyMode_ ? "再コピー" : "コピー";
}

ModifyForm::CopyResult ModifyForm::PressCopy() {
  CopyResult result;
  // In recopy mode the button only leaves that mode and unlocks the range fields; the copy stays,
  // and the next press copies again.
  if (recopyMode_) {
    recopyMode_ = false;
    result.copied = copied_;
    return result;
  }
  // A copy needs enabled range fields and a non-empty work buffer. Any failure adds the general
  // invalid message and clears copied_.
  const bool ok = copyEnabled_ && !work_.empty() && CopyRange(result);
  if (!ok) {
    result.messages.push_back({kParameterInvalidText, false});
    copied_ = false;
  }
  // Revalidating refreshes the labels from any adjusted range and enables the selected operation's
  // parameter once copied_ is set.
  ValidateTimes();
  ValidateParameters();
  result.copied = copied_;
  return result;
}

bool ModifyForm::CopyRange(CopyResult& result) {
  if (!ParseField(copyStart_) || !ParseField(copyPeriod_)) return false;
  // A negative start would copy from before the waveform; the enabling rule keeps it out,
  // and the check below repeats that for callers without a window.
  if (copyStart_.value < 0) return false;
  int64_t start = copyStart_.value;
  int64_t period = copyPeriod_.value;
  // A period running past the end is cut to fit: with a total of 1000 ns, start 800 and period
  // 500, the period becomes 200, shown in the field.
  if (period > step_.totalTime - start) {
    period = step_.totalTime - start;
    copyPeriod_.value = period;
    ShowTime(copyPeriod_, period);
  }
  const int64_t s = step_.samplingTime;
  // Both values are rounded down to whole sampling times: with s = 100, start 250 becomes 200 and
  // period 180 becomes 100. The message lists each changed field with its old and new text.
  const int64_t alignedStart = start / s * s;
  const int64_t alignedPeriod = period / s * s;
  if (alignedStart != start || alignedPeriod != period) {
    const std::string oldStart = copyStart_.text;
    const std::string oldPeriod = copyPeriod_.text;
    copyStart_.value = alignedStart;
    copyPeriod_.value = alignedPeriod;
    ShowTime(copyStart_, alignedStart);
    ShowTime(copyPeriod_, alignedPeriod);
    std::string text = kAlignmentLead;
    if (alignedStart != start) text += "[コピー開始] ";
    if (alignedPeriod != period) text += "[コピー期間] ";
    text += "を調節します。\n";
    if (alignedStart != start) {
      text += "\n" + AdjustmentChange(oldStart, copyStart_.unit, copyStart_.text);
    }
    if (alignedPeriod != period) {
      text += "\n" + AdjustmentChange(oldPeriod, copyPeriod_.unit, copyPeriod_.text);
    }
    result.messages.push_back({text, false});
    start = alignedStart;
    period = alignedPeriod;
  }
  // After rounding, the start must leave at least one sample before the end and the period must
  // hold at least one sample: with s = 100, period 80 rounds to 0 and is refused.
  if (start > step_.totalTime - s || period < s || period > step_.totalTime) return false;

  const uint32_t k0 = SamplesIn(start, step_.samplingTime);
  uint32_t n = SamplesIn(period, step_.samplingTime);
  const uint32_t sampleCount = SamplesIn(step_.totalTime, step_.samplingTime);
  // The sum is taken in 64 bits so k0 + n cannot wrap; the count is cut to the samples left after
  // k0.
  if (k0 + static_cast<uint64_t>(n) > sampleCount) n = sampleCount - k0;
  PrefaultForWriting(reference_.data(), std::size_t{n} * sizeof(double));
  PrefaultForWriting(work_.data(), std::size_t{n} * sizeof(double));
  std::copy(step_.samples + k0, step_.samples + k0 + n, reference_.begin());
  std::copy(step_.samples + k0, step_.samples + k0 + n, work_.begin());
  copyCount_ = n;
  copied_ = true;
  recopyMode_ = true;
  drawing_ = false;
  return true;
}

bool ModifyForm::ExecuteEnabled() const {
  // An operation with a parameter needs that parameter valid; DC removal needs only a copy.
  if (!copied_ || operation_ == ModifyOperation::None) return false;
  const RealField* parameter = ParameterOf(operation_);
  return parameter == nullptr || parameter->valid;
}

bool ModifyForm::Execute() {
  if (!ExecuteEnabled()) return false;
  double* x = work_.data();
  const uint32_t n = copyCount_;
  switch (operation_) {
    case ModifyOperation::Amplify:
      for (uint32_t i = 0; i < n; ++i) x[i] = x[i] * gain_.value;
      break;
    case ModifyOperation::LevelShift:
      for (uint32_t i = 0; i < n; ++i) x[i] = x[i] + shift_.value;
      break;
    case ModifyOperation::DcRemoval: {
      double sum = 0.0;
      for (uint32_t i = 0; i < n; ++i) sum += x[i];
      // DC removal subtracts the mean of the copied samples: 1, 2, 6 have mean 3 and become -2,
      // -1, 3.
      const double mean = sum / n;
      for (uint32_t i = 0; i < n; ++i) x[i] = x[i] - mean;
      break;
    }
    case ModifyOperation::UpperLimit:
      for (uint32_t i = 0; i < n; ++i) {
        if (x[i] > upperLimit_.value) x[i] = upperLimit_.value;
      }
      break;
    case ModifyOperation::LowerLimit:
      for (uint32_t i = 0; i < n; ++i) {
        if (x[i] < lowerLimit_.value) x[i] = lowerLimit_.value;
      }
      break;
    case ModifyOperation::None:
      break;
  }
  // Each operation runs once: the selection returns to None, which also disables the parameter
  // edits until another operation is chosen.
  SelectOperation(ModifyOperation::None);
  return true;
}

std::optional<ColumnSpan> ModifyForm::MouseDown(const PixelRect& plot, int x, int y) {
  // Drawing starts only on a copy and inside the widened plot; a click with no move writes one
  // sample, since x1 equals x2.
  if (!copied_ || !PointTaken(plot, x, y)) return std::nullopt;
  drawing_ = true;
  lastX_ = x;
  lastY_ = y;
  Stroke(plot, x, y, x, y);
  return RepaintSpan(plot, x, x);
}

std::optional<ColumnSpan> ModifyForm::MouseMove(const PixelRect& plot, int x, int y,
                                                bool leftButtonDown) {
  if (!drawing_) return std::nullopt;
  if (!leftButtonDown) {
    drawing_ = false;
    return std::nullopt;
  }
  if (!PointTaken(plot, x, y)) return std::nullopt;
  int x1 = lastX_, y1 = lastY_, x2 = x, y2 = y;
  // Stroke expects x1 ≤ x2, so the ends are swapped, each y staying with its x.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  Stroke(plot, x1, y1, x2, y2);
  lastX_ = x;
  lastY_ = y;
  return RepaintSpan(plot, x1, x2);
}

void ModifyForm::Stroke(const PixelRect& plot, int x1, int y1, int x2, int y2) {
  const int width = plot.Width();
  const int64_t n = copyCount_;
  if (width <= 0 || n == 0 || plot.bottom <= plot.top) return;
  // g is samples per pixel column: 500 samples over a 250-pixel plot give g = 2, so x 10 columns
  // past left lands on sample 20 (2·10 + 0.5, truncated).
  const double g = static_cast<double>(n) / width;
  const int64_t i1 = TruncateToInt64(g * (x1 - plot.left) + 0.5);
  const int64_t i2 = TruncateToInt64(g * (x2 - plot.left) + 0.5);
  const int64_t h = i2 - i1 + 1;
  // The plot height is split into 17 steps with the top edge standing for 11: on a 170-pixel plot
  // p is 10, row 0 gives 11 and row 170 gives -6.
  const double p = static_cast<double>(plot.bottom - plot.top) / 17;
  const double va = 11 - (y1 - plot.top) / p;
  const double vb = 11 - (y2 - plot.top) / p;
  // Only the part of the stroke over copied samples is written.
  const int64_t first = std::max<int64_t>(0, -i1);
  const int64_t end = std::min<int64_t>(h, n - i1);
  // Values run linearly from va toward vb over h samples; the bounds above keep i1 + k within
  // 0..n-1 when the stroke reaches past the plot edges.
  for (int64_t k = first; k < end; ++k) work_[i1 + k] = va + (vb - va) / h * k;
}

ColumnSpan ModifyForm::RepaintSpan(const PixelRect& plot, int x1, int x2) const {
  const int width = plot.Width();
  // The repaint margin widens with pixels per sample: 250 px over 500 samples gives 2·250/500 + 2
  // = 3, plus 1, so 4 pixels on each side, clamped to the plot.
  const int w = static_cast<int>(TruncateToInt64(width * 2.0 / copyCount_ + 2)) + 1;
  const auto clamp = [&](int x) {
    return std::clamp(x, plot.left, std::max(plot.left, plot.right));
  };
  return {clamp(x1 - w), clamp(x2 + w)};
}

bool ModifyForm::ApplyEnabled(CombineOp op) const {
  // An op whose ApplyButtonId is 0 is never enabled; otherwise applying needs a copy and a valid
  // edit start.
  return ApplyButtonId(op) != 0 && copied_ && editStart_.valid;
}

void ModifyForm::StoreOwnSettings(CreationSettings& settings) const {
  ModifySettings& s = settings.modify;
  s.copyPeriod = copyPeriod_.value;
  s.copyPeriodUnit = copyPeriod_.unit;
  s.operation = static_cast<int32_t>(operation_);
  s.gain = gain_.value;
  s.levelShift = shift_.value;
  s.upperLimit = upperLimit_.value;
  s.lowerLimit = lowerLimit_.value;
}

}  // namespace zel
