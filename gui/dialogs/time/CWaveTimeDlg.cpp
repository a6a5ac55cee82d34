/*
 * Collects a new waveform's timing in one of two modes: a wanted total time with its unit, or a
 * sampling time with its unit plus a sample count. The two radios switch modes through
 * SetInputMode, which enables only that mode's fields, moves focus to them and recomputes.
 * Recompute parses the active fields, asks TotalTimeCandidates for candidate rows, shows them in a
 * three-row CandidateTable and enables OK only when parsing succeeded. Accept copies the selected
 * row into totalTime_, samplingTime_ and sampleCount_. The caller reads these through the getters
 * once exec() has returned Accepted.
 */
#include "gui/dialogs/time/CWaveTimeDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui/dialogs/time/CandidateTable.h"
#include "gui/kit/DialogControls.h"
#include "gui/kit/DialogUnits.h"
#include "model/NumericText.h"
#include "model/TimeQuantity.h"
#include "model/TotalTimeCandidates.h"

namespace zel {

CWaveTimeDlg::CWaveTimeDlg(int64_t initialTotalTime, uint32_t initialSamplingTime,
                           uint32_t initialSampleCount, QWidget* parent)
    : QDialog(parent),
      totalTime_(initialTotalTime),
      samplingTime_(initialSamplingTime),
      sampleCount_(initialSampleCount) {
  setWindowTitle(QStringLiteral("トータル時間の設定"));
  setFont(DialogUnits::DialogFont());
  const DialogUnits du(font());
  // Every position is given in dialog units and converted through du, so the whole layout scales
  // with the dialog font.
  auto place = [&](QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(du.Rect(x, y, width, height));
  };
  auto label = [&](const char* text, int x, int y, int width) {
    place(new QLabel(QString::fromUtf8(text), this), x, y, width, 10);
  };

  timeInput_ =
      Numbered(new QRadioButton(QStringLiteral("時間入力"), this), wave_time_ids::kTimeInput);
  place(timeInput_, 7, 6, 80, 10);
  label("トータル時間", 18, 22, 80);
  totalTimeEdit_ = Numbered(new QLineEdit(this), wave_time_ids::kTotalTime);
  place(totalTimeEdit_, 100, 20, 80, 13);
  // The total time list offers six units, while the sampling list below offers three, the last
  // being milliseconds.
  totalTimeUnit_ = TimeUnitList(this, wave_time_ids::kTotalTimeUnit, 6);
  place(totalTimeUnit_, 184, 20, 34, 13);

  samplingInput_ = Numbered(new QRadioButton(QStringLiteral("サンプリング入力"), this),
                            wave_time_ids::kSamplingInput);
  place(samplingInput_, 7, 40, 90, 10);
  label("サンプリング時間", 18, 56, 80);
  samplingTimeEdit_ = Numbered(new QLineEdit(this), wave_time_ids::kSamplingTime);
  place(samplingTimeEdit_, 100, 54, 80, 13);
  samplingTimeUnit_ = TimeUnitList(this, wave_time_ids::kSamplingTimeUnit, 3);
  place(samplingTimeUnit_, 184, 54, 34, 13);
  label("サンプリングデータ数", 18, 72, 80);
  countEdit_ = Numbered(new QLineEdit(this), wave_time_ids::kCount);
  place(countEdit_, 100, 70, 80, 13);

  // The group ids 0 and 1 are the values that inputMode_ and SetInputMode use for time input and
  // sampling input.
  auto* modes = new QButtonGroup(this);
  modes->addButton(timeInput_, 0);
  modes->addButton(samplingInput_, 1);
  connect(modes, &QButtonGroup::idClicked, this, &CWaveTimeDlg::SetInputMode);

  table_ = new CandidateTable(3, du, this);
  place(table_, 7, 90, CandidateTable::kWidth, CandidateTable::Height(3));

  ok_ = Numbered(new QPushButton(QStringLiteral("OK"), this), dialog_ids::kOk);
  // With auto-default off, no button becomes the default; together with keyPressEvent this keeps
  // Enter from closing the dialog.
  ok_->setAutoDefault(false);
  place(ok_, 303, 19, 50, 15);
  connect(ok_, &QPushButton::clicked, this, &CWaveTimeDlg::Accept);

  // The fields are preset before textChanged and currentIndexChanged are connected, so these calls
  // do not recompute on half-filled input.
  const TimeText total = TimeToText(initialTotalTime);
  totalTimeEdit_->setText(QString::fromStdString(total.text));
  totalTimeUnit_->setCurrentIndex(TimeUnitIndex(total.unit));
  const TimeText sampling = TimeToText(initialSamplingTime);
  samplingTimeEdit_->setText(QString::fromStdString(sampling.text));
  // The sampling unit list stops at "mS"; a sampling time is never a second or longer.
  samplingTimeUnit_->setCurrentIndex(
      TimeUnitIndex(std::min(sampling.unit, TimeUnit::kMilliSeconds)));
  countEdit_->setText(QString::fromStdString(CountToText(initialSampleCount)));

  for (QLineEdit* edit : {totalTimeEdit_, samplingTimeEdit_, countEdit_})
    connect(edit, &QLineEdit::textChanged, this, &CWaveTimeDlg::Recompute);
  for (QComboBox* unit : {totalTimeUnit_, samplingTimeUnit_})
    connect(unit, &QComboBox::currentIndexChanged, this, &CWaveTimeDlg::Recompute);

  setFixedSize(du.X(360), du.Y(171));
  // setChecked does not emit idClicked, so the mode is applied by the explicit call below, which
  // also runs the first Recompute.
  timeInput_->setChecked(true);
  SetInputMode(0);
}

void CWaveTimeDlg::keyPressEvent(QKeyEvent* event) {
  // Enter never closes the program's dialogs; only OK does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void CWaveTimeDlg::SetInputMode(int mode) {
  inputMode_ = mode;
  // In time mode only the total time and its unit can be edited; in sampling mode only the
  // sampling time, its unit and the count.
  const bool timeMode = mode == 0;
  totalTimeEdit_->setEnabled(timeMode);
  totalTimeUnit_->setEnabled(timeMode);
  samplingTimeEdit_->setEnabled(!timeMode);
  samplingTimeUnit_->setEnabled(!timeMode);
  countEdit_->setEnabled(!timeMode);
  (timeMode ? totalTimeEdit_ : samplingTimeEdit_)->setFocus();
  Recompute();
}

void CWaveTimeDlg::Recompute() {
  // This stays empty when the active mode's fields do not parse, and the table is then blanked.
  std::optional<TotalTimeCandidates> candidates;
  if (inputMode_ == 0) {
    if (auto wanted = ParseWantedTotalTime(totalTimeEdit_->text().toStdString(),
                                           totalTimeUnit_->currentIndex()))
      candidates = TimeInputCandidates(*wanted);
  } else if (auto input = ParseSamplingInput(samplingTimeEdit_->text().toStdString(),
                                             samplingTimeUnit_->currentIndex(),
                                             countEdit_->text().toStdString())) {
    // The parsed count and sampling time feed the candidate arithmetic; the total time field is
    // ignored in this mode.
    candidates = SamplingInputCandidates(input->samplingTime, input->sampleCount);
  }
  table_->Show(candidates.value_or(TotalTimeCandidates{}));
  // OK follows only whether parsing succeeded; Accept still refuses when no present row is
  // selected.
  ok_->setEnabled(candidates.has_value());
}

void CWaveTimeDlg::Accept() {
  // A null result means no row is selected or the selected row holds no candidate, and the dialog
  // stays open.
  const TotalTimeRow* row = table_->SelectedRow();
  if (!row) return;
  totalTime_ = row->totalTime;
  // The row's values are narrowed to the 32-bit types that the getters return.
  samplingTime_ = static_cast<uint32_t>(row->samplingTime);
  sampleCount_ = static_cast<uint32_t>(row->sampleCount);
  accept();
}

}  // namespace zel
