#include "model/CTAMDoc.h"

#include <algorithm>

namespace zel {

CTAMDoc::CTAMDoc(const Clock& clock) : clock_(clock) {
  // Zeroed once, so that every read before the first New or Open is defined, at no cost to
  // editing.
  samples_.fill(0.0);
  editBackup_.fill(0.0);
  undoSamples_.fill(0.0);
}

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
  modified_ = 0;
  undoAvailable_ = 0;
  creationStamp_ = NewStamp();
  revisionStamp_ = NewStamp();
  return true;
}

bool CTAMDoc::ChangeTotalTime(uint32_t samplingTimeNs, uint32_t count) {
  const uint32_t oldSamplingTime = SamplingTime();
  const uint32_t oldCount = sampleCount_;
  TakeEditBackup();
  if (!SetTiming(samplingTimeNs, count)) return false;
  if (count > oldCount) std::fill(samples_.begin() + oldCount, samples_.begin() + count, 0.0);
  PushUndoTiming(oldSamplingTime, oldCount);
  return true;
}

void CTAMDoc::ClearWaveform() {
  samples_.fill(0.0);
  undoSamples_.fill(0.0);
  editCount_ = 0;
  savedEditCount_ = 0;
}

void CTAMDoc::TakeEditBackup() {
  std::copy_n(samples_.begin(), sampleCount_, editBackup_.begin());
}

void CTAMDoc::PushUndoSamples() {
  std::copy_n(editBackup_.begin(), sampleCount_, undoSamples_.begin());
  RecordEdit(kUndoSamples);
}

void CTAMDoc::PushUndoTiming(uint32_t oldSamplingTimeNs, uint32_t oldCount) {
  undoSamplingTime_ = oldSamplingTimeNs;
  undoSampleCount_ = std::min(oldCount, MaxSamples);
  std::copy_n(editBackup_.begin(), undoSampleCount_, undoSamples_.begin());
  RecordEdit(kUndoTiming);
}

void CTAMDoc::RecordEdit(int32_t kind) {
  ++editCount_;
  undoKind_ = kind;
  undoAvailable_ = 1;
  modified_ = 1;
  revisionStamp_ = NewStamp();
  if (outputDialog_ != nullptr && OutOfAllRanges()) outputDialog_->BringToFront();
}

bool CTAMDoc::Undo(int32_t* kind) {
  if (!undoAvailable_) return false;
  if (undoKind_ == kUndoTiming) {
    SetTiming(undoSamplingTime_, undoSampleCount_);
    std::copy_n(undoSamples_.begin(), undoSampleCount_, samples_.begin());
  } else {
    std::copy_n(undoSamples_.begin(), sampleCount_, samples_.begin());
  }
  --editCount_;
  if (editCount_ == savedEditCount_) modified_ = 0;
  undoAvailable_ = 0;
  if (kind != nullptr) *kind = undoKind_;
  return true;
}

void CTAMDoc::MarkSaved() {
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
  modified_ = 0;
  undoAvailable_ = 0;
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
  modified_ = 0;
  undoAvailable_ = 0;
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
