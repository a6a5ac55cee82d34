/*
 * Builds the sine dialog's period, delay, phase, amplitude, offset and repeat rows, with two radio
 * buttons choosing whether the delay or the start phase is the typed value. A click stores the
 * mode in the form, and Refresh checks the matching radio.
 */
#include "gui/dialogs/creation/CSinDlg.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "forms/SineForm.h"

namespace zel {

using namespace sine_ids;

CSinDlg::CSinDlg(SineForm& form, QWidget* parent)
    : CCreationDlg(form, true, kHeight, parent), sine_(form) {
  AddRow(134, QStringLiteral("周期"), QStringLiteral("(t1)："), kCycle, kCycleUnit, {}, kCycleMark);
  // The radio takes the caption's place, so the next row passes an empty name.
  QRadioButton* delay = AddRadio(kDelayRadio, QStringLiteral("遅延"), kCaptionX, 150, 25);
  AddRow(150, {}, QStringLiteral("(t0)："), kDelay, kDelayUnit, {}, kDelayMark);
  // This caption is wider than the others, and its row has no symbol.
  QRadioButton* phase = AddRadio(kPhaseRadio, QStringLiteral("開始位相："), kCaptionX, 166, 52);
  AddRow(166, {}, {}, kPhase, 0, QStringLiteral("度"), kPhaseMark);
  AddRow(182, QStringLiteral("振幅"), QStringLiteral("(v1)："), kAmplitude, 0, QStringLiteral("V"),
         kAmplitudeMark);
  AddRow(198, QStringLiteral("ｵﾌｾｯﾄ"), QStringLiteral("(v0)："), kOffset, 0, QStringLiteral("V"),
         kOffsetMark);
  AddRow(214, QStringLiteral("繰り返し："), {}, kRepeat, 0, QStringLiteral("回"), kRepeatMark);
  PlaceCreate(234);

  auto* modes = new QButtonGroup(this);
  modes->addButton(delay, SineForm::kDelayMode);
  modes->addButton(phase, SineForm::kPhaseMode);
  // The mode ids given to addButton above arrive here unchanged and go straight to the form.
  connect(modes, &QButtonGroup::idClicked, this, [this](int mode) {
    sine_.SetMode(mode);
    Refresh();
  });
}

void CSinDlg::Refresh() {
  CCreationDlg::Refresh();
  // Checking a radio in code does not emit clicked, so this never loops back into SetMode.
  const int checked = sine_.Mode() == SineForm::kDelayMode ? kDelayRadio : kPhaseRadio;
  findChild<QRadioButton*>(QString::number(checked))->setChecked(true);
}

}  // namespace zel
