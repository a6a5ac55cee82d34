/*
 * Moves the data of one dialog edit. Begin copies the document's waveform pointer, timing and
 * settings into the inputs. The constructor keeps them for the form. Apply and NonFiniteAfter
 * forward to the segment operations. Result and Record carry the edit start, length and settings
 * back and commit the edit.
 */
#include "forms/EditStep.h"

#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"
#include "wave/SegmentWindow.h"

namespace zel {

DialogInputs EditStep::Begin(DocumentEdit& edit, uint32_t cursorIndex) {
  const CTAMDoc& doc = edit.Document();
  DialogInputs inputs;
  inputs.samples = edit.Samples();
  inputs.totalTime = doc.TotalTime();
  inputs.samplingTime = doc.SamplingTime();
  // Widened before the multiply so that a large product does not wrap at 32 bits; for example
  // cursor 100000 times s 100000 gives 1e10.
  inputs.editStart = static_cast<int64_t>(cursorIndex) * doc.SamplingTime();
  inputs.settings = doc.CreationSettings();
  return inputs;
}

EditSpan EditStep::Record(DocumentEdit& edit, const DialogResult& result) {
  CTAMDoc& doc = edit.Document();
  const uint32_t s = doc.SamplingTime();
  // The settings are stored before Commit, so they are in place when the edit is committed.
  doc.SetCreationSettings(result.settings);
  EditSpan span;
  span.start = SamplesIn(result.editStart, s);
  // The end adds the length in samples; for example length 5000 ns at s 1000 ns gives start + 5.
  span.end = span.start + SamplesIn(result.appliedLength, s);
  edit.Commit(EditRange{span.start, span.end});
  return span;
}

EditStep::EditStep(const DialogInputs& inputs)
    : samples(inputs.samples),
      totalTime(inputs.totalTime),
      samplingTime(inputs.samplingTime),
      totalTimeUnit(TimeToText(inputs.totalTime).unit),
      settings(inputs.settings) {}

bool EditStep::Apply(int64_t editStart, int64_t length, const double* segment, CombineOp op) {
  if (samples == nullptr) return false;
  ApplySegment(samples, totalTime, samplingTime, editStart, length, segment, op);
  // Set only after an actual apply; a call without a waveform leaves it false.
  applied_ = true;
  return true;
}

uint32_t EditStep::NonFiniteAfter(int64_t editStart, int64_t length, const double* segment,
                                  CombineOp op) const {
  if (samples == nullptr) return 0;
  return CountNonFiniteAfterSegment(samples, totalTime, samplingTime, editStart, length, segment,
                                    op);
}

DialogResult EditStep::Result(int64_t editStart, int64_t length) const {
  DialogResult result;
  result.editStart = editStart;
  result.appliedLength = length;
  result.settings = settings;
  return result;
}

}  // namespace zel
