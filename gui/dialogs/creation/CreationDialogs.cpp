/*
 * Pairs each waveform form with its dialog and runs the pair through RunEditDialog at the cursor
 * index. For each kind, the callback builds the form from the dialog inputs and the dialog on that
 * form, runs it modally, and returns the form's result only when the dialog was accepted and the
 * form records an apply. The formula runner also loads the remembered settings before the dialog.
 * It saves them only after an apply.
 */
#include "gui/dialogs/creation/CreationDialogs.h"

#include "app/AppInfo.h"
#include "forms/DcForm.h"
#include "forms/ExponentialForm.h"
#include "forms/FormulaForm.h"
#include "forms/NoiseForm.h"
#include "forms/RampForm.h"
#include "forms/RectangleForm.h"
#include "forms/SineForm.h"
#include "gui/dialogs/creation/CDcDlg.h"
#include "gui/dialogs/creation/CExpDlg.h"
#include "gui/dialogs/creation/CFormulaDlg.h"
#include "gui/dialogs/creation/CNoiseDlg.h"
#include "gui/dialogs/creation/CRampDlg.h"
#include "gui/dialogs/creation/CRectangleDlg.h"
#include "gui/dialogs/creation/CSinDlg.h"

namespace zel {
namespace {

// The dialog keeps a reference to the form, so the form is declared first. It is destroyed after
// the dialog when the callback ends.
template <typename Form, typename Dialog>
std::optional<EditSpan> Run(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  return RunEditDialog(doc, cursorIndex,
                       [parent](const DialogInputs& inputs) -> std::optional<DialogResult> {
                         Form form(inputs);
                         Dialog dialog(form, parent);
                         // Only an apply ends the dialog with OK.
                         if (dialog.Run() != QDialog::Accepted || !form.Applied())
                           return std::nullopt;
                         // The dialog has closed here, but the form still exists, so its result
                         // can still be read.
                         return form.Result();
                       });
}

}  // namespace

std::optional<EditSpan> RunSineDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  return Run<SineForm, CSinDlg>(doc, cursorIndex, parent);
}

std::optional<EditSpan> RunRectangleDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  return Run<RectangleForm, CRectangleDlg>(doc, cursorIndex, parent);
}

std::optional<EditSpan> RunDcDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  return Run<DcForm, CDcDlg>(doc, cursorIndex, parent);
}

std::optional<EditSpan> RunRampDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  return Run<RampForm, CRampDlg>(doc, cursorIndex, parent);
}

std::optional<EditSpan> RunExponentialDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  return Run<ExponentialForm, CExpDlg>(doc, cursorIndex, parent);
}

std::optional<EditSpan> RunNoiseDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  return Run<NoiseForm, CNoiseDlg>(doc, cursorIndex, parent);
}

std::optional<EditSpan> RunFormulaDialog(CTAMDoc& doc, uint32_t cursorIndex, QWidget* parent) {
  // The same profile object serves for the load before the dialog and the save after it.
  IniFile profile = Profile();
  const FormulaSettings remembered = LoadFormulaSettings(profile);
  // Set only by an applied dialog; after a cancel it stays empty and nothing is saved.
  std::optional<FormulaSettings> applied;
  const std::optional<EditSpan> span = RunEditDialog(
      doc, cursorIndex, [&](const DialogInputs& inputs) -> std::optional<DialogResult> {
        FormulaForm form(inputs, remembered);
        CFormulaDlg dialog(form, parent);
        if (dialog.Run() != QDialog::Accepted || !form.Applied()) return std::nullopt;
        // Copied out before the callback returns, because the form is destroyed when the callback
        // ends.
        applied = form.Remembered();
        return form.Result();
      });
  // Like every profile write, a settings file that cannot be written only loses the list.
  if (applied) SaveFormulaSettings(profile, *applied);
  // The span is empty after a cancel, whether or not settings were saved.
  return span;
}

}  // namespace zel
