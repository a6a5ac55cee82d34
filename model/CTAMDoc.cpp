#include "model/CTAMDoc.h"

#include <algorithm>
#include <new>

#include "base/Prefault.h"

namespace zel {

// The sample arrays start as zeros without being written, so an unused capacity costs
// neither time nor memory.
CTAMDoc::CTAMDoc(const Clock& clock) : clock_(clock) {}

bool CTAMDoc::SetTiming(uint32_t samplingTimeNs, uint32_t count) {
  if (samplingTimeNs < kSamplingStep || count > MaxSamples) return false;
  // A sampling time between two steps is cut down to the lower step.
  const uint32_t steps = samplingTimeNs / kSamplingStep;
  if (steps == 0 || steps > kMaxSamplingTime100) return false;
  const uint64_t total = uint64_t{steps} * kSamplingStep * count;
  if (total < kSamplingStep) return false;
  samplingTime100_ = steps;
  totalTime_ = static_cast<int64_t>(total);
  sampleCount_ = count;
  return true;
}

bool CTAMDoc::NewWaveform(uint32_t samplingTimeNs, uint32_t count) {
  if (!SetTiming(samplingTimeNs, count)) return false;
  ClearWaveform();
  samplingStep_ = kSamplingStep;
  reserved_ = 0;
  outputSettings_ = zel::OutputSettings{};
  savedOutputSettings_ = outputSettings_;
  creationSettings_ = zel::CreationSettings{};
  documentTag_.clear();
  hasWaveform_ = 1;
  StartHistory();
  creationStamp_ = NewStamp();
  revisionStamp_ = NewStamp();
  return true;
}

bool CTAMDoc::ChangeTotalTime(uint32_t samplingTimeNs, uint32_t count) {
  const uint32_t oldSamplingTime = SamplingTime();
  const uint32_t oldCount = sampleCount_;
  // A longer waveform zero-fills samples beyond the old end, which an earlier, longer
  // state may still need: the backup covers them too.
  TakeBackup(std::max(oldCount, std::min(count, MaxSamples)));
  if (!SetTiming(samplingTimeNs, count)) return false;
  if (count > oldCount) std::fill(samples_.begin() + oldCount, samples_.begin() + count, 0.0);
  PushUndoTiming(oldSamplingTime, oldCount);
  return true;
}

void CTAMDoc::ClearWaveform() {
  samples_.fill(0.0);
  history_.Clear();
  editCount_ = 0;
  savedEditCount_ = 0;
}

void CTAMDoc::TakeEditBackup() {
  TakeBackup(sampleCount_);
}

void CTAMDoc::TakeBackup(uint32_t count) {
  backupCount_ = count;
  PrefaultForWriting(editBackup_.data(), std::size_t{count} * sizeof(double));
  std::copy_n(samples_.begin(), count, editBackup_.begin());
}

void CTAMDoc::PushUndoSamples() {
  PushSamplesStep(std::nullopt);
}

void CTAMDoc::PushUndoSamples(const EditRange& span) {
  PushSamplesStep(span);
}

void CTAMDoc::PushSamplesStep(std::optional<EditRange> span) {
  HistoryStep step;
  step.kind = kUndoSamples;
  step.samplingTimeBefore = step.samplingTimeAfter = SamplingTime();
  step.countBefore = step.countAfter = sampleCount_;
  RecordEdit(std::move(step), span);
}

void CTAMDoc::PushUndoTiming(uint32_t oldSamplingTimeNs, uint32_t oldCount) {
  HistoryStep step;
  step.kind = kUndoTiming;
  step.samplingTimeBefore = oldSamplingTimeNs;
  step.countBefore = std::min(oldCount, MaxSamples);
  step.samplingTimeAfter = SamplingTime();
  step.countAfter = sampleCount_;
  RecordEdit(std::move(step), EditRange{0, sampleCount_});
}

void CTAMDoc::RecordEdit(HistoryStep step, std::optional<EditRange> span) {
  // Either side of the edit is compared as far as the backup reaches: samples beyond it
  // were outside every waveform the edit saw.
  const uint32_t extent = std::min(backupCount_, std::max(step.countBefore, step.countAfter));
  const EditRange changed =
      EditHistory::ChangedRange({editBackup_.data(), extent}, {samples_.data(), extent});
  step.first = changed.start;
  step.span = span.value_or(changed);
  step.stateBefore = state_;
  step.stateAfter = ++lastState_;
  try {
    const std::size_t kept = changed.end - changed.start;
    step.other.reserve(kept);
    PrefaultForWriting(step.other.data(), kept * sizeof(double));
    step.other.assign(editBackup_.begin() + changed.start, editBackup_.begin() + changed.end);
    history_.Push(std::move(step));
  } catch (const std::bad_alloc&) {
    // Without memory for the step the edit still stands; only the history is lost.
    history_.Clear();
  }
  state_ = lastState_;
  CountEdit(+1);
  revisionStamp_ = NewStamp();
  AfterChange();
}

void CTAMDoc::CountEdit(int32_t step) {
  // A count read from a file may stand at either limit: it stays there rather than wrap.
  int32_t counted = 0;
  if (!__builtin_add_overflow(editCount_, step, &counted)) editCount_ = counted;
}

void CTAMDoc::SwapSamples(HistoryStep& step) {
  std::swap_ranges(step.other.begin(), step.other.end(), samples_.begin() + step.first);
}

void CTAMDoc::AfterChange() {
  modified_ = state_ != savedState_ ? 1 : 0;
  if (outputDialog_ != nullptr && OutOfAllRanges()) outputDialog_->BringToFront();
}

bool CTAMDoc::Undo(int32_t* kind) {
  if (!history_.CanUndo()) return false;
  HistoryStep& step = history_.UndoStep();
  if (step.kind == kUndoTiming) SetTiming(step.samplingTimeBefore, step.countBefore);
  SwapSamples(step);
  history_.MarkUndone();
  state_ = step.stateBefore;
  CountEdit(-1);
  modified_ = state_ != savedState_ ? 1 : 0;
  if (kind != nullptr) *kind = step.kind;
  return true;
}

bool CTAMDoc::Redo(int32_t* kind, EditRange* span) {
  if (!history_.CanRedo()) return false;
  HistoryStep& step = history_.RedoStep();
  if (step.kind == kUndoTiming) SetTiming(step.samplingTimeAfter, step.countAfter);
  SwapSamples(step);
  history_.MarkRedone();
  state_ = step.stateAfter;
  CountEdit(+1);
  revisionStamp_ = NewStamp();
  if (kind != nullptr) *kind = step.kind;
  if (span != nullptr) *span = step.span;
  AfterChange();
  return true;
}

void CTAMDoc::StartHistory() {
  history_.Clear();
  state_ = savedState_ = ++lastState_;
  modified_ = 0;
}

void CTAMDoc::MarkSaved() {
  savedState_ = state_;
  modified_ = 0;
  savedOutputSettings_ = outputSettings_;
}

bool CTAMDoc::RangeChanged() const {
  return outputSettings_.outputRange != savedOutputSettings_.outputRange;
}

bool CTAMDoc::OutputSettingsChanged() const {
  const auto now = outputSettings_.ToBytes();
  const auto saved = savedOutputSettings_.ToBytes();
  return !std::equal(now.begin(), now.begin() + 5, saved.begin());
}

void CTAMDoc::SetOutputRange(uint8_t range) {
  outputSettings_.outputRange = range;
  if (outputDialog_ != nullptr) outputDialog_->SetRange(range);
}

int32_t CTAMDoc::NewStamp() const {
  CrtRandom first = CrtRandom::FromClock(clock_);
  const int skip = first.Next() % 100;
  CrtRandom second = CrtRandom::FromClock(clock_);
  for (int i = 0; i < skip; ++i) second.Next();
  return second.Next();
}

DocumentFileData CTAMDoc::GetFileData() const {
  DocumentFileData data;
  data.header.totalTime = totalTime_;
  data.header.samplingTime100 = samplingTime100_;
  data.header.sampleCount = sampleCount_;
  data.header.samplingStep = samplingStep_;
  data.header.reserved = reserved_;
  data.header.revisionStamp = revisionStamp_;
  data.header.creationStamp = creationStamp_;
  data.header.editCount = editCount_;
  data.header.documentTag = documentTag_;
  data.outputSettings = outputSettings_;
  data.creationSettings = creationSettings_;
  return data;
}

void CTAMDoc::LoadFromFile(const DocumentHeader& header, const zel::OutputSettings& output,
                           const zel::CreationSettings& creation) {
  TakeFileTiming(header);
  samplingStep_ = kSamplingStep;
  reserved_ = 0;
  revisionStamp_ = header.revisionStamp;
  creationStamp_ = header.creationStamp;
  documentTag_ = header.documentTag.substr(0, DocumentHeader::kTagBytes);
  editCount_ = header.editCount;
  savedEditCount_ = header.editCount;
  outputSettings_ = output;
  savedOutputSettings_ = output;
  creationSettings_ = creation;
  hasWaveform_ = 1;
  StartHistory();
}

void CTAMDoc::LoadBasicFromFile(const DocumentHeader& header, const zel::OutputSettings& output) {
  TakeFileTiming(header);
  samplingStep_ = kSamplingStep;
  reserved_ = 0;
  revisionStamp_ = NewStamp();
  creationStamp_ = NewStamp();
  editCount_ = 0;
  savedEditCount_ = 0;
  documentTag_.clear();
  outputSettings_ = output;
  savedOutputSettings_ = output;
  creationSettings_ = zel::CreationSettings{};
  hasWaveform_ = 1;
  StartHistory();
}

void CTAMDoc::TakeFileTiming(const DocumentHeader& header) {
  samplingTime100_ = header.samplingTime100;
  sampleCount_ = std::min(header.sampleCount, MaxSamples);
  // The file's total time passed its check with the file's own step, which a damaged or
  // foreign file may set to anything (even 0, giving a total time of 0). The document
  // always counts in 100 ns steps, so its total time follows from its own timing.
  totalTime_ = static_cast<int64_t>(uint64_t{samplingTime100_} * kSamplingStep * sampleCount_);
}

bool CTAMDoc::OutOfAllRanges() const {
  // A NaN cannot be played out either, so it counts as outside (the negated test catches it).
  return std::any_of(samples_.begin(), samples_.begin() + sampleCount_, [](double v) {
    return !(v >= kLowestOutputVoltage && v <= kHighestOutputVoltage);
  });
}

}  // namespace zel
