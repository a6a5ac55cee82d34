/*
 * Wraps one undoable edit as a scoped object. The constructor marks the document as being edited
 * and takes a backup. Writes go straight into the document's sample buffer. Commit turns the
 * before and after timing into a HistoryStep for RecordEdit, and without Commit the destructor
 * restores the timing and samples saved at the start.
 */
#include "model/DocumentEdit.h"

#include <algorithm>
#include <cassert>

#include "model/CTAMDoc.h"

namespace zel {

DocumentEdit::DocumentEdit(CTAMDoc& doc)
    : doc_(doc), samplingTimeBefore_(doc.SamplingTime()), countBefore_(doc.SampleCount()) {
  assert(!doc_.editOpen_ && "one edit at a time");
  doc_.editOpen_ = true;
  doc_.TakeBackup(countBefore_);
}

DocumentEdit::~DocumentEdit() {
  // The rollback runs while editOpen_ is still set, and the flag is cleared only afterwards.
  if (!committed_) doc_.RollBack(samplingTimeBefore_, countBefore_);
  doc_.editOpen_ = false;
}

double* DocumentEdit::Samples() {
  return doc_.samples_.data();
}

bool DocumentEdit::SetTiming(uint32_t samplingTimeNs, uint32_t count) {
  const uint32_t oldCount = doc_.SampleCount();
  // A longer waveform zero-fills samples beyond the old end, which an earlier, longer state
  // may still need: the backup reaches them too.
  doc_.ExtendBackup(std::min(count, MaxSamples));
  if (!doc_.SetTiming(samplingTimeNs, count)) return false;
  // For example, going from 1000 to 1500 samples zeroes indices 1000 to 1499.
  if (count > oldCount)
    std::fill(doc_.samples_.begin() + oldCount, doc_.samples_.begin() + count, 0.0);
  timingSet_ = true;
  return true;
}

void DocumentEdit::Commit(std::optional<EditRange> span) {
  if (committed_) return;
  committed_ = true;
  HistoryStep step;
  step.kind = timingSet_ ? EditKind::Timing : EditKind::Samples;
  step.samplingTimeBefore = samplingTimeBefore_;
  step.countBefore = countBefore_;
  step.samplingTimeAfter = doc_.SamplingTime();
  step.countAfter = doc_.SampleCount();
  // A timing change with no span given names the whole new waveform.
  if (timingSet_ && !span) span = EditRange{0, doc_.SampleCount()};
  doc_.RecordEdit(std::move(step), span);
}

}  // namespace zel
