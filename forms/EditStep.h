#pragma once

#include <cstdint>

#include "forms/DialogRunner.h"
#include "model/CreationSettings.h"
#include "model/TimeQuantity.h"
#include "wave/SampleOps.h"

namespace zel {

class DocumentEdit;

// A creation, modification or conversion dialog's part of a document edit, from the inputs
// through the apply to the record. Begin gives what the dialog opens with; the dialog's form
// holds the step, applies its stretch through it and hands back the result; Record writes the
// dialog's settings back and commits the edit (counter, modified flag, revision stamp, undo).
// The form sees the waveform only as it was when the dialog opened.
class EditStep {
 public:
  // The inputs of a dialog opened at the cursor index, writing through the edit.
  static DialogInputs Begin(DocumentEdit& edit, uint32_t cursorIndex);
  // After an apply ended the dialog with OK: stores the settings, commits the edit and gives
  // the edited span.
  static EditSpan Record(DocumentEdit& edit, const DialogResult& result);

  explicit EditStep(const DialogInputs& inputs);

  // Merges `length` ns of `segment` into the waveform at the truncated edit start, cut at the
  // waveform's end. False (nothing changed) without a waveform.
  bool Apply(int64_t editStart, int64_t length, const double* segment, CombineOp op);
  // How many samples of the waveform that Apply would leave NaN or infinite.
  uint32_t NonFiniteAfter(int64_t editStart, int64_t length, const double* segment,
                          CombineOp op) const;
  bool Applied() const { return applied_; }
  // What the runner takes after an apply, before the dialog writes back its own block.
  DialogResult Result(int64_t editStart, int64_t length) const;

  double* const samples;  // written only by Apply
  const int64_t totalTime;
  const uint32_t samplingTime;
  const TimeUnit totalTimeUnit;  // the unit chosen for T: the edit start and labels use it
  CreationSettings settings;     // the dialog's copy of the remembered settings

 private:
  bool applied_ = false;
};

}  // namespace zel
