/*
 * Ties one document edit to a modal dialog: nullopt without a waveform or on cancel, otherwise the
 * span that Record commits.
 */
#include "forms/DialogRunner.h"

#include "forms/EditStep.h"
#include "model/CTAMDoc.h"
#include "model/DocumentEdit.h"

namespace zel {

std::optional<EditSpan> RunEditDialog(CTAMDoc& doc, uint32_t cursorIndex, const ModalDialog& run) {
  if (!doc.HasWaveform()) return std::nullopt;
  DocumentEdit edit(doc);
  const std::optional<DialogResult> result = run(EditStep::Begin(edit, cursorIndex));
  if (!result) return std::nullopt;
  return EditStep::Record(edit, *result);
}

}  // namespace zel
