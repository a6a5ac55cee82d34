/*
 * Lays out the exponential dialog: initial and final value rows in volts and a time-constant row,
 * each sixteen units apart, with 作成 under them.
 */
#include "gui/dialogs/creation/CExpDlg.h"

#include "forms/ExponentialForm.h"

namespace zel {

using namespace level_ids;
using namespace exponential_ids;

CExpDlg::CExpDlg(ExponentialForm& form, QWidget* parent)
    : CCreationDlg(form, true, kHeight, parent) {
  AddRow(134, QStringLiteral("初期値"), QStringLiteral("(v0)："), kInitial, 0, QStringLiteral("V"),
         kInitialMark);
  AddRow(150, QStringLiteral("最終値"), QStringLiteral("(v1)："), kFinal, 0, QStringLiteral("V"),
         kFinalMark);
  // This row has a unit list, so no fixed unit text is passed.
  AddRow(166, QStringLiteral("時定数"), QStringLiteral("(τ)："), kTimeConstant, kTimeConstantUnit,
         {}, kTimeConstantMark);
  PlaceCreate(186);
}

}  // namespace zel
