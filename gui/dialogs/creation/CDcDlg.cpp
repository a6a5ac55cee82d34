/*
 * Lays out the constant-level dialog: a single value row in volts under the shared frame, then 作成
 * below it.
 */
#include "gui/dialogs/creation/CDcDlg.h"

#include "forms/DcForm.h"

namespace zel {

CDcDlg::CDcDlg(DcForm& form, QWidget* parent) : CCreationDlg(form, true, kHeight, parent) {
  AddRow(134, QStringLiteral("直流値"), QStringLiteral("(v0)："), dc_ids::kValue, 0,
         QStringLiteral("V"), dc_ids::kValueMark);
  PlaceCreate(154);
}

}  // namespace zel
