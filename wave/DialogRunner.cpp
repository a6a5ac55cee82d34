/*
 * Runs an edit dialog over the document: EditStep::Begin prepares its inputs, and an edit is
 * recorded only when the dialog returns a result.
 */
#include "wave/DialogRunner.h"

#include "model/CTAMDoc.h"
#include "wave/EditStep.h"

namespace zel {

std::optional<EditSpan> RunEditDialog(CTAMDoc& doc, uint32_t cursorIndex, const ModalDialog& run) {
  if (!doc.HasWaveform()) return std::nullopt;
  const std::optional<DialogResult> result = run(EditStep::Begin(doc, cursorIndex));
  if (!result) return std::nullopt;
  return EditStep::Record(doc, *result);
}

}  // namespace zel
