/*
 * Lays out the ramp dialog: initial and final value rows in volts, sixteen dialog units apart,
 * then 作成 twenty units below the last row.
 */
#include "gui/dialogs/creation/CRampDlg.h"

#include "forms/RampForm.h"

namespace zel {

using namespace level_ids;

CRampDlg::CRampDlg(RampForm& form, QWidget* parent) : CCreationDlg(form, true, kHeight, parent) {
  AddRow(134, QStringLiteral("初期値"), QStringLiteral("(v0)："), kInitial, 0, QStringLiteral("V"),
         kInitialMark);
  AddRow(150, QStringLiteral("最終値"), QStringLiteral("(v1)："), kFinal, 0, QStringLiteral("V"),
         kFinalMark);
  PlaceCreate(170);
}

}  // namespace zel
