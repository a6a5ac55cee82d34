#pragma once

#include <optional>

#include "forms/DialogRunner.h"
#include "forms/StretchForm.h"
#include "wave/SampleOps.h"

class QDialog;

namespace zel {

// The modal run of a dialog over a stretch form: the form's memory message (over the
// dialog's parent) when the form could not open its buffers; otherwise the result after an
// apply, nothing on Cancel.
std::optional<DialogResult> RunStretchDialog(QDialog& dialog, const StretchForm& form, bool opened);

// An apply button press: the edit start question, the question about samples left
// non-finite, then the apply; the dialog ends with OK once the stretch is applied.
void ApplyStretch(QDialog& dialog, StretchForm& form, CombineOp op);

}  // namespace zel
