/*
 * Changes an existing waveform's total time while its sampling time stays fixed. The typed total
 * time and unit are parsed against that sampling time, and TotalTimeChangeCandidates offers rows
 * that are shown in a two-row CandidateTable. Accept stores the chosen row's total time and sample
 * count. RunTotalTimeChange wraps the dialog for a document. It presets the dialog from the
 * document and treats a cancel or an unchanged timing as no change. Otherwise it runs the caller's
 * hook and asks the document to apply the sampling time and count.
 */
#include "gui/dialogs/totaltime/CWaveTimeChangeDlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/dialogs/time/CandidateTable.h"
#include "gui/kit/DialogControls.h"
#include "gui/kit/DialogUnits.h"
#include "model/CTAMDoc.h"
#include "model/TimeQuantity.h"
#include "model/TotalTimeChange.h"

namespace zel {

CWaveTimeChangeDlg::CWaveTimeChangeDlg(int64_t initialTotalTime, uint32_t initialSamplingTime,
                                       uint32_t initialSampleCount, QWidget* parent)
    : QDialog(parent),
      totalTime_(initialTotalTime),
      samplingTime_(initialSamplingTime),
      sampleCount_(initialSampleCount) {
  setWindowTitle(QStringLiteral("トータル時間の変更"));
  setFont(DialogUnits::DialogFont());
  const DialogUnits du(font());

  auto* label = new QLabel(QStringLiteral("トータル時間"), this);
  label->setGeometry(du.Rect(18, 12, 80, 10));
  totalTimeEdit_ = Numbered(new QLineEdit(this), total_time_change_ids::kTotalTime);
  totalTimeEdit_->setGeometry(du.Rect(100, 10, 80, 13));
  totalTimeUnit_ = TimeUnitList(this, total_time_change_ids::kTotalTimeUnit, 6);
  totalTimeUnit_->setGeometry(du.Rect(184, 10, 34, 13));

  ok_ = Numbered(new QPushButton(QStringLiteral("OK"), this), dialog_ids::kOk);
  // No default button: Enter is swallowed in keyPressEvent, and only a click on OK accepts.
  ok_->setAutoDefault(false);
  ok_->setGeometry(du.Rect(303, 9, 50, 15));
  connect(ok_, &QPushButton::clicked, this, &CWaveTimeChangeDlg::Accept);

  table_ = new CandidateTable(2, du, this);
  table_->setGeometry(du.Rect(7, 32, CandidateTable::kWidth, CandidateTable::Height(2)));
  // The height is the table's top, its height and a bottom margin: with two rows Height gives 26 +
  // 32 = 58, so the dialog is 32 + 58 + 7 = 97 units tall.
  setFixedSize(du.X(360), du.Y(32 + CandidateTable::Height(2) + 7));

  // Preset before the signals are connected, so one Recompute at the end of the constructor fills
  // the table.
  const TimeText total = TimeToText(initialTotalTime);
  totalTimeEdit_->setText(QString::fromStdString(total.text));
  totalTimeUnit_->setCurrentIndex(TimeUnitIndex(total.unit));
  connect(totalTimeEdit_, &QLineEdit::textChanged, this, &CWaveTimeChangeDlg::Recompute);
  connect(totalTimeUnit_, &QComboBox::currentIndexChanged, this, &CWaveTimeChangeDlg::Recompute);
  totalTimeEdit_->setFocus();
  Recompute();
}

void CWaveTimeChangeDlg::keyPressEvent(QKeyEvent* event) {
  // Enter never closes the program's dialogs; only OK does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void CWaveTimeChangeDlg::Recompute() {
  const std::optional<int64_t> wanted = ParseChangedTotalTime(
      totalTimeEdit_->text().toStdString(), totalTimeUnit_->currentIndex(), samplingTime_);
  // A text that fails to parse shows an empty candidate set, which blanks both rows.
  table_->Show(wanted ? TotalTimeChangeCandidates(*wanted, samplingTime_) : TotalTimeCandidates{});
  ok_->setEnabled(wanted.has_value());
}

void CWaveTimeChangeDlg::Accept() {
  const TotalTimeRow* row = table_->SelectedRow();
  if (!row) return;
  totalTime_ = row->totalTime;
  // samplingTime_ is never written, so SamplingTime() still returns the initial value after OK.
  sampleCount_ = static_cast<uint32_t>(row->sampleCount);
  accept();
}

TotalTimeChangeResult RunTotalTimeChange(QWidget* parent, CTAMDoc& doc,
                                         const std::function<void()>& beforeChange) {
  // The document's timing is read before the dialog runs, to compare it with the dialog's result
  // afterwards.
  const uint32_t samplingTime = doc.SamplingTime();
  const uint32_t count = doc.SampleCount();
  CWaveTimeChangeDlg dialog(doc.TotalTime(), samplingTime, count, parent);
  if (dialog.exec() != QDialog::Accepted) return TotalTimeChangeResult::kUnchanged;
  // The total time is not compared: with the sampling time fixed, the same count means the same
  // waveform length, and nothing is done.
  if (dialog.SamplingTime() == samplingTime && dialog.SampleCount() == count)
    return TotalTimeChangeResult::kUnchanged;
  // The hook runs only when a change is about to be attempted, and before the document changes;
  // the main frame uses it to close the output window.
  if (beforeChange) beforeChange();
  // A false return from ChangeTotalTime becomes kRefused, which the caller reports to the user.
  return doc.ChangeTotalTime(dialog.SamplingTime(), dialog.SampleCount())
             ? TotalTimeChangeResult::kChanged
             : TotalTimeChangeResult::kRefused;
}

}  // namespace zel
