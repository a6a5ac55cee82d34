/*
 * Builds the taller rectangle dialog with edge-time, level, start and repeat rows, and ties the
 * two start radio buttons to the form's mode. A click sets the mode in the form and redraws every
 * control. Refresh then checks the radio that matches the form, so the form decides which start
 * stays selected.
 */
#include "gui/dialogs/creation/CRectangleDlg.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "forms/RectangleForm.h"

namespace zel {

using namespace rectangle_ids;

namespace {
constexpr int kRectangleHeight = 313;
}

CRectangleDlg::CRectangleDlg(RectangleForm& form, QWidget* parent)
    : CCreationDlg(form, true, kRectangleHeight, parent), rectangle_(form) {
  const QString time = QStringLiteral("時間");
  const QString volt = QStringLiteral("電圧");
  AddRow(134, time, QStringLiteral("(t1)："), kRise, kRiseUnit, {}, kRiseMark);
  AddRow(150, time, QStringLiteral("(t2)："), kHigh, kHighUnit, {}, kHighMark);
  AddRow(166, time, QStringLiteral("(t3)："), kFall, kFallUnit, {}, kFallMark);
  AddRow(182, time, QStringLiteral("(t4)："), kLow, kLowUnit, {}, kLowMark);
  AddRow(198, volt, QStringLiteral("(v1)："), kHighLevel, 0, QStringLiteral("V"), kHighLevelMark);
  AddRow(214, volt, QStringLiteral("(v2)："), kLowLevel, 0, QStringLiteral("V"), kLowLevelMark);
  QRadioButton* byTime = AddRadio(kStartTimeRadio, time, kCaptionX, 230, 25);
  // The radio button stands where this row's caption would be, so AddRow gets an empty name.
  AddRow(230, {}, QStringLiteral("(t0)："), kStartTime, kStartTimeUnit, {}, kStartTimeMark);
  QRadioButton* byVoltage = AddRadio(kStartVoltageRadio, volt, kCaptionX, 246, 25);
  AddRow(246, {}, QStringLiteral("(v0)："), kStartVoltage, 0, QStringLiteral("V"),
         kStartVoltageMark);
  AddRow(262, QStringLiteral("繰り返し："), {}, kRepeat, 0, QStringLiteral("回"), kRepeatMark);
  PlaceCreate(282);

  // The group keeps the two radios exclusive and reports a click by the mode id given here, which
  // goes straight to SetMode.
  auto* modes = new QButtonGroup(this);
  modes->addButton(byTime, RectangleForm::kTimeMode);
  modes->addButton(byVoltage, RectangleForm::kVoltageMode);
  connect(modes, &QButtonGroup::idClicked, this, [this](int mode) {
    rectangle_.SetMode(mode);
    Refresh();
  });
}

void CRectangleDlg::Refresh() {
  CCreationDlg::Refresh();
  // The base Refresh runs first. setChecked does not emit clicked, so checking the radio here does
  // not call SetMode again.
  const bool byTime = rectangle_.Mode() == RectangleForm::kTimeMode;
  findChild<QRadioButton*>(QString::number(byTime ? kStartTimeRadio : kStartVoltageRadio))
      ->setChecked(true);
}

}  // namespace zel
