#include "wave/DialogRunner.h"

#include "model/CTAMDoc.h"
#include "wave/SegmentWindow.h"

namespace zel {

std::optional<EditSpan> RunEditDialog(CTAMDoc& doc, uint32_t cursorIndex, const ModalDialog& run) {
  if (!doc.HasWaveform()) return std::nullopt;
  doc.TakeEditBackup();
  const uint32_t s = doc.SamplingTime();
  DialogInputs inputs;
  inputs.samples = doc.Samples();
  inputs.totalTime = doc.TotalTime();
  inputs.samplingTime = s;
  inputs.editStart = static_cast<int64_t>(cursorIndex) * s;
  inputs.settings = doc.CreationSettings();

  const std::optional<DialogResult> result = run(inputs);
  if (!result) return std::nullopt;

  doc.SetCreationSettings(result->settings);
  EditSpan span;
  span.start = SamplesIn(result->editStart, s);
  span.end = span.start + SamplesIn(result->appliedLength, s);
  doc.PushUndoSamples(EditRange{span.start, span.end});
  return span;
}

}  // namespace zel
