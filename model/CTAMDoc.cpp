/*
 * Holds the program's one waveform document: samples, timing, output settings, stamps, edit
 * counters and undo history, and it tells subscribers about every change. DocumentEdit, a friend,
 * reaches the private backup, record and roll-back members. RecordEdit compares the backup with
 * the samples and keeps only the changed stretch as a history step. Undo and Redo swap that
 * stretch in and out and move state_ between step identities. The modified flag is simply state_
 * differing from savedState_.
 */
#include "model/CTAMDoc.h"

#include <algorithm>
#include <new>

#include "base/Prefault.h"
#include "model/DocumentEdit.h"

namespace zel {

// The sample arrays start as zeros without being written, so an unused capacity costs
// neither time nor memory.
CTAMDoc::CTAMDoc(const Clock& clock) : clock_(clock) {}

// Example: 250 ns gives 2 steps, so 200 ns; with a count of 1000 the total time is 200000 ns.
// Nothing is assigned until every check has passed.
bool CTAMDoc::SetTiming(uint32_t samplingTimeNs, uint32_t count) {
  if (samplingTimeNs < kSamplingStep || count > MaxSamples) return false;
  // A sampling time between two steps is cut down to the lower step.
  const uint32_t steps = samplingTimeNs / kSamplingStep;
  if (steps == 0 || steps > kMaxSamplingTime100) return false;
  // The product is taken in 64 bits because 4194304 × 100 × 262144 is far beyond 32 bits.
  const uint64_t total = uint64_t{steps} * kSamplingStep * count;
  // Since steps is at least 1 here, the total falls below 100 only when the count is 0.
  if (total < kSamplingStep) return false;
  samplingTime100_ = steps;
  totalTime_ = static_cast<int64_t>(total);
  sampleCount_ = count;
  return true;
}

bool CTAMDoc::NewWaveform(uint32_t samplingTimeNs, uint32_t count) {
  // Timing is checked first, so a refused size leaves the previous document untouched.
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
  // The announcement comes last, when every field already holds its new value.
  AnnounceReplaced();
  return true;
}

bool CTAMDoc::ChangeTotalTime(uint32_t samplingTimeNs, uint32_t count) {
  DocumentEdit edit(*this);
  // A refused timing returns before Commit, so no history step is recorded.
  if (!edit.SetTiming(samplingTimeNs, count)) return false;
  edit.Commit();
  return true;
}

void CTAMDoc::ClearWaveform() {
  // The whole capacity is zeroed, not just sampleCount_, so a later, longer timing finds zeros
  // past the old end.
  samples_.fill(0.0);
  history_.Clear();
  editCount_ = 0;
  savedEditCount_ = 0;
}

void CTAMDoc::TakeBackup(uint32_t count) {
  backupCount_ = 0;
  ExtendBackup(count);
}

void CTAMDoc::ExtendBackup(uint32_t count) {
  // Only samples beyond what is already backed up are copied, so growing counts copy each sample
  // once; a smaller or equal count does nothing.
  if (count <= backupCount_) return;
  PrefaultForWriting(editBackup_.data() + backupCount_,
                     std::size_t{count - backupCount_} * sizeof(double));
  std::copy(samples_.begin() + backupCount_, samples_.begin() + count,
            editBackup_.begin() + backupCount_);
  backupCount_ = count;
}

void CTAMDoc::RollBack(uint32_t samplingTimeNs, uint32_t count) {
  const EditRange changed = EditHistory::ChangedRange({editBackup_.data(), backupCount_},
                                                      {samples_.data(), backupCount_});
  // Only the stretch ChangedRange reports is copied back from the backup.
  std::copy(editBackup_.begin() + changed.start, editBackup_.begin() + changed.end,
            samples_.begin() + changed.start);
  // A count of 0 keeps the current timing.
  if (count > 0) SetTiming(samplingTimeNs, count);
}

void CTAMDoc::RecordEdit(HistoryStep step, std::optional<EditRange> span) {
  // Either side of the edit is compared as far as the backup reaches: samples beyond it
  // were outside every waveform the edit saw.
  const uint32_t extent = std::min(backupCount_, std::max(step.countBefore, step.countAfter));
  const EditRange changed =
      EditHistory::ChangedRange({editBackup_.data(), extent}, {samples_.data(), extent});
  // span defaults to the changed stretch when the edit names none.
  step.first = changed.start;
  step.span = span.value_or(changed);
  step.stateBefore = state_;
  // Each step gets a fresh identity from lastState_, so states are never reused. Undo or redo back
  // to the saved identity makes the document unmodified again.
  step.stateAfter = ++lastState_;
  DocumentChange change;
  change.cause = ChangeCause::Edit;
  change.kind = step.kind;
  change.samples = changed;
  change.timing = step.kind == EditKind::Timing;
  change.history = change.fileState = true;
  change.span = step.span;
  try {
    const std::size_t kept = changed.end - changed.start;
    step.other.reserve(kept);
    PrefaultForWriting(step.other.data(), kept * sizeof(double));
    // The step keeps the samples as they were before the edit, and Undo swaps them back in.
    step.other.assign(editBackup_.begin() + changed.start, editBackup_.begin() + changed.end);
    history_.Push(std::move(step));
  } catch (const std::bad_alloc&) {
    // Without memory for the step the edit still stands; only the history is lost.
    history_.Clear();
  }
  // state_ moves on even when the history was dropped, so the document still counts as modified.
  state_ = lastState_;
  CountEdit(+1);
  revisionStamp_ = NewStamp();
  UpdateModified();
  notifier_.Announce(change);
}

void CTAMDoc::CountEdit(int32_t step) {
  // A count read from a file may stand at either limit: it stays there rather than wrap.
  int32_t counted = 0;
  // Example: an editCount_ of INT32_MAX plus 1 stays at INT32_MAX.
  if (!__builtin_add_overflow(editCount_, step, &counted)) editCount_ = counted;
}

void CTAMDoc::SwapSamples(HistoryStep& step) {
  // Swapping rather than copying lets one step serve both ways: after an undo, other holds the
  // edited samples that Redo needs.
  std::swap_ranges(step.other.begin(), step.other.end(), samples_.begin() + step.first);
}

void CTAMDoc::UpdateModified() {
  modified_ = state_ != savedState_ ? 1 : 0;
}

void CTAMDoc::AnnounceStep(ChangeCause cause, const HistoryStep& step) {
  DocumentChange change;
  change.cause = cause;
  change.kind = step.kind;
  change.samples = {step.first, step.first + static_cast<uint32_t>(step.other.size())};
  change.timing = step.kind == EditKind::Timing;
  change.history = change.fileState = true;
  // Only a redo reports the step's span; an undo leaves the span at its default.
  if (cause == ChangeCause::Redo) change.span = step.span;
  notifier_.Announce(change);
}

bool CTAMDoc::Undo(EditKind* kind) {
  if (!history_.CanUndo()) return false;
  HistoryStep& step = history_.UndoStep();
  // For a timing step, the sampling time and count from before the edit come back together with
  // the samples.
  if (step.kind == EditKind::Timing) SetTiming(step.samplingTimeBefore, step.countBefore);
  SwapSamples(step);
  history_.MarkUndone();
  // Returning to stateBefore can match savedState_ again, and UpdateModified then clears the
  // modified flag.
  state_ = step.stateBefore;
  CountEdit(-1);
  UpdateModified();
  if (kind != nullptr) *kind = step.kind;
  AnnounceStep(ChangeCause::Undo, step);
  return true;
}

bool CTAMDoc::Redo(EditKind* kind, EditRange* span) {
  if (!history_.CanRedo()) return false;
  HistoryStep& step = history_.RedoStep();
  if (step.kind == EditKind::Timing) SetTiming(step.samplingTimeAfter, step.countAfter);
  SwapSamples(step);
  history_.MarkRedone();
  state_ = step.stateAfter;
  CountEdit(+1);
  // A redo counts as a new revision and gets a fresh stamp; an undo keeps the current stamp.
  revisionStamp_ = NewStamp();
  UpdateModified();
  if (kind != nullptr) *kind = step.kind;
  if (span != nullptr) *span = step.span;
  AnnounceStep(ChangeCause::Redo, step);
  return true;
}

void CTAMDoc::StartHistory() {
  history_.Clear();
  // state_ and savedState_ share a fresh identity, so the document starts out unmodified.
  state_ = savedState_ = ++lastState_;
  modified_ = 0;
}

void CTAMDoc::MarkSaved() {
  savedState_ = state_;
  modified_ = 0;
  savedOutputSettings_ = outputSettings_;
  DocumentChange change;
  change.cause = ChangeCause::Saved;
  change.fileState = true;
  notifier_.Announce(change);
}

bool CTAMDoc::RangeChanged() const {
  return outputSettings_.outputRange != savedOutputSettings_.outputRange;
}

bool CTAMDoc::OutputSettingsChanged() const {
  const auto now = outputSettings_.ToBytes();
  const auto saved = savedOutputSettings_.ToBytes();
  // A change that falls only in later bytes does not count here.
  return !std::equal(now.begin(), now.begin() + 5, saved.begin());
}

void CTAMDoc::SetOutputSettings(const zel::OutputSettings& s) {
  // Setting equal values announces nothing; the other setters below follow the same rule.
  if (s == outputSettings_) return;
  outputSettings_ = s;
  AnnounceOutputSettings();
}

void CTAMDoc::SetSavedOutputSettings(const zel::OutputSettings& s) {
  if (s == savedOutputSettings_) return;
  savedOutputSettings_ = s;
  AnnounceOutputSettings();
}

void CTAMDoc::SetOutputRange(uint8_t range) {
  if (range == outputSettings_.outputRange) return;
  outputSettings_.outputRange = range;
  AnnounceOutputSettings();
}

void CTAMDoc::AnnounceOutputSettings() {
  DocumentChange change;
  change.cause = ChangeCause::OutputSettings;
  change.outputSettings = change.fileState = true;
  notifier_.Announce(change);
}

int32_t CTAMDoc::NewStamp() const {
  // Two generators are seeded from the clock. The first one's draw chooses how many of the second
  // one's values to skip (0..99), and the value after those is the stamp.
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
                           const zel::CreationSettings& creation, std::span<const double> samples) {
  TakeFileTiming(header, samples);
  samplingStep_ = kSamplingStep;
  reserved_ = 0;
  revisionStamp_ = header.revisionStamp;
  creationStamp_ = header.creationStamp;
  // The tag is cut to kTagBytes; stamps and edit count are taken from the file as they are.
  documentTag_ = header.documentTag.substr(0, DocumentHeader::kTagBytes);
  editCount_ = header.editCount;
  savedEditCount_ = header.editCount;
  outputSettings_ = output;
  savedOutputSettings_ = output;
  creationSettings_ = creation;
  hasWaveform_ = 1;
  StartHistory();
  AnnounceReplaced();
}

void CTAMDoc::LoadBasicFromFile(const DocumentHeader& header, const zel::OutputSettings& output,
                                std::span<const double> samples) {
  TakeFileTiming(header, samples);
  samplingStep_ = kSamplingStep;
  reserved_ = 0;
  // A file of another layout keeps none of its bookkeeping: the stamps are fresh and the counts
  // are 0.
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
  AnnounceReplaced();
}

void CTAMDoc::AnnounceReplaced() {
  DocumentChange change;
  change.cause = ChangeCause::Replaced;
  // Subscribers hear that everything changed: every sample up to the count, the timing, the
  // settings, the history and the file state.
  change.samples = {0, sampleCount_};
  change.timing = change.outputSettings = change.history = change.fileState = true;
  notifier_.Announce(change);
}

void CTAMDoc::TakeFileTiming(const DocumentHeader& header, std::span<const double> samples) {
  samplingTime100_ = header.samplingTime100;
  // Example: a header count of 300000 is cut to 262144; with samplingTime100 10 the total time
  // becomes 10 × 100 × 262144 = 262144000 ns.
  sampleCount_ = std::min(header.sampleCount, MaxSamples);
  // The file's total time passed its check with the file's own step, which a damaged or
  // foreign file may set to anything (even 0, giving a total time of 0). The document
  // always counts in 100 ns steps, so its total time follows from its own timing.
  totalTime_ = static_cast<int64_t>(uint64_t{samplingTime100_} * kSamplingStep * sampleCount_);
  // Pages of the array that a short file does not reach are never touched.
  const std::size_t taken = std::min<std::size_t>(samples.size(), MaxSamples);
  PrefaultForWriting(samples_.data(), taken * sizeof(double));
  std::copy_n(samples.begin(), taken, samples_.begin());
}

bool CTAMDoc::OutOfAllRanges() const {
  // A NaN cannot be played out either, so it counts as outside (the negated test catches it).
  return std::any_of(samples_.begin(), samples_.begin() + sampleCount_, [](double v) {
    // Both limits are inclusive: exactly -5.0 or 10.0 counts as inside, and samples past
    // sampleCount_ are not checked.
    return !(v >= kLowestOutputVoltage && v <= kHighestOutputVoltage);
  });
}

}  // namespace zel
