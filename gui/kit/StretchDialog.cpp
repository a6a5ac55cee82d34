/*
 * Runs a stretch form in a modal dialog and handles its apply button, returning a result only
 * after an accepted, applied dialog.
 */
#include "gui/kit/StretchDialog.h"

#include <QDialog>

#include "gui/kit/FormControls.h"

namespace zel {

std::optional<DialogResult> RunStretchDialog(QDialog& dialog, const StretchForm& form,
                                             bool opened) {
  if (!opened) {
    ShowFormMessage(dialog.parentWidget(), form.MemoryMessage());
    return std::nullopt;
  }
  if (dialog.exec() != QDialog::Accepted || !form.Applied()) return std::nullopt;
  return form.Result();
}

void ApplyStretch(QDialog& dialog, StretchForm& form, CombineOp op) {
  // The && chain stops at the first declined question, so a refusal skips the later question and
  // the apply.
  if (ConfirmApply(&dialog, form.ApplyQuestion()) &&
      ConfirmApply(&dialog, form.NonFiniteQuestion(op)) && form.ApplyToWaveform(op)) {
    dialog.accept();
  }
}

}  // namespace zel
