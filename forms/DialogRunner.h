#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "model/CreationSettings.h"

namespace zel {

class CTAMDoc;

// What a creation or modification dialog receives when it opens.
struct DialogInputs {
  double* samples = nullptr;  // the document's waveform; written only by an apply
  int64_t totalTime = 0;      // ns
  uint32_t samplingTime = 0;  // ns
  int64_t editStart = 0;      // the cursor index times the sampling time, ns
  CreationSettings settings;  // a copy; each dialog reads its own block
};

// What a dialog hands back after an apply ended it with OK.
struct DialogResult {
  int64_t editStart = 0;      // as last validated, ns
  int64_t appliedLength = 0;  // the period (the copy period for the modification), ns
  CreationSettings settings;  // the inputs' copy with the dialog's own block written back
};

// The first and end position of an applied edit, for the view's edit history. The end is
// start + length / s and may lie beyond the sample count; the view limits it.
struct EditSpan {
  uint32_t start = 0;
  uint32_t end = 0;
};

// Runs the dialog modally; nullopt when it was cancelled.
using ModalDialog = std::function<std::optional<DialogResult>(const DialogInputs&)>;

// The bookkeeping around every creation and modification dialog: opens a document edit and
// the dialog at the cursor, and after an apply stores the settings, commits the edit (one
// undo step: counter, modified flag, revision stamp, the subscribers told) and gives the
// edited span. A cancelled dialog leaves the document as it was. Needs a waveform.
std::optional<EditSpan> RunEditDialog(CTAMDoc& doc, uint32_t cursorIndex, const ModalDialog& run);

}  // namespace zel
