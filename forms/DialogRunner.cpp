#include "forms/DialogRunner.h"

#include "forms/EditStep.h"
#include "model/CTAMDoc.h"

namespace zel {

std::optional<EditSpan> RunEditDialog(CTAMDoc& doc, uint32_t cursorIndex, const ModalDialog& run) {
  if (!doc.HasWaveform()) return std::nullopt;
  const std::optional<DialogResult> result = run(EditStep::Begin(doc, cursorIndex));
  if (!result) return std::nullopt;
  return EditStep::Record(doc, *result);
}

}  // namespace zel
