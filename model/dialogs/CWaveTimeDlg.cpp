/*
 * Builds a fixed-size dialog where the user either types a wanted total time with its unit, or a
 * sampling time, its unit and a sample count, and then picks one of three candidate rows. Every
 * edit or unit change calls Recompute. Recompute parses the active inputs, gets rows from
 * TimeInputCandidates or SamplingInputCandidates, and passes them to ShowCandidates, which fills
 * the read-only table and the row radios. The chosen row is kept in selectedRow_. It is set from
 * the candidates and from clicks on the row radios. Accept copies that row into the result members
 * and closes the dialog.
 */
#include "model/dialogs/CWaveTimeDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/NumericText.h"
#include "model/TimeQuantity.h"
#include "ui/DialogUnits.h"

namespace zel {
namespace {

// Radios of the rows "設定 1" … "設定 3" and their four read-only fields each.
constexpr int kRowRadioIds[3] = {1173, 1170, 1174};
// Field c of row r shows column c of candidate row r: total time, sampling time, sample count,
// then time error. The same [r][c] indexing is used for rowFields_.
constexpr int kRowFieldIds[3][4] = {
    {1175, 1176, 1177, 1178}, {1179, 1180, 1181, 1182}, {1183, 1184, 1185, 1186}};

// Column positions of the candidate table, in dialog units.
constexpr int kColumnX[4] = {48, 124, 200, 276};
// Each field is placed two units narrower than this, which leaves a gap between columns. For
// example, column 0 spans 41…111 and column 1 starts at 117.
constexpr int kColumnWidth = 72;

QString Id(int id) {
  return QString::number(id);
}

// Sets the number as object name and hands the widget back, so creating, naming and storing a
// widget fit in one expression.
template <typename W>
W* Numbered(W* widget, int id) {
  widget->setObjectName(Id(id));
  return widget;
}

// Takes units in a fixed order, so an item's index is the unit index that TimeToText gives and the
// parsers take. A count of 3 stops after "mS". A count above six simply gives all six.
QComboBox* UnitList(QWidget* parent, int id, int count) {
  auto* combo = Numbered(new QComboBox(parent), id);
  for (const char* unit : {"nS", "uS", "mS", "S", "M", "H"}) {
    if (combo->count() == count) break;
    combo->addItem(QString::fromLatin1(unit));
  }
  return combo;
}

}  // namespace

CWaveTimeDlg::CWaveTimeDlg(int64_t initialTotalTime, uint32_t initialSamplingTime,
                           uint32_t initialSampleCount, QWidget* parent)
    : QDialog(parent),
      totalTime_(initialTotalTime),
      samplingTime_(initialSamplingTime),
      sampleCount_(initialSampleCount) {
  setWindowTitle(QStringLiteral("トータル時間の設定"));
  setFont(DialogUnits::DialogFont());
  // Every geometry below is in dialog units, which are converted through the dialog font. That
  // font must therefore be set before `du` is built.
  const DialogUnits du(font());
  auto place = [&](QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(du.Rect(x, y, width, height));
  };
  // Every label is 10 units high; only its position and width vary.
  auto label = [&](const char* text, int x, int y, int width, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    place(l, x, y, width, 10);
    return l;
  };

  timeInput_ = Numbered(new QRadioButton(QStringLiteral("時間入力"), this), 1222);
  place(timeInput_, 7, 6, 80, 10);
  label("トータル時間", 18, 22, 80, this);
  totalTimeEdit_ = Numbered(new QLineEdit(this), 1001);
  place(totalTimeEdit_, 100, 20, 80, 13);
  totalTimeUnit_ = UnitList(this, 1005, 6);
  place(totalTimeUnit_, 184, 20, 34, 13);

  samplingInput_ = Numbered(new QRadioButton(QStringLiteral("サンプリング入力"), this), 1223);
  place(samplingInput_, 7, 40, 90, 10);
  label("サンプリング時間", 18, 56, 80, this);
  samplingTimeEdit_ = Numbered(new QLineEdit(this), 1002);
  place(samplingTimeEdit_, 100, 54, 80, 13);
  samplingTimeUnit_ = UnitList(this, 1006, 3);
  place(samplingTimeUnit_, 184, 54, 34, 13);
  label("サンプリングデータ数", 18, 72, 80, this);
  countEdit_ = Numbered(new QLineEdit(this), 1003);
  place(countEdit_, 100, 70, 80, 13);

  // Button ids 0 and 1 are the mode values that SetInputMode stores in inputMode_.
  auto* modes = new QButtonGroup(this);
  modes->addButton(timeInput_, 0);
  modes->addButton(samplingInput_, 1);
  connect(modes, &QButtonGroup::idClicked, this, &CWaveTimeDlg::SetInputMode);

  auto* group = new QGroupBox(QStringLiteral("設定選択"), this);
  place(group, 7, 90, 346, 74);
  const char* headings[4] = {"トータル時間", "サンプリング時間", "サンプリングデータ数",
                             "時間誤差"};
  for (int c = 0; c < 4; ++c) {
    QLabel* heading = label(headings[c], kColumnX[c] - 7, 10, kColumnWidth, group);
    heading->setAlignment(Qt::AlignCenter);
  }
  // Button ids 0…2 index candidates_.rows, which lets Accept use selectedRow_ directly.
  rowGroup_ = new QButtonGroup(this);
  for (int r = 0; r < 3; ++r) {
    const int y = 22 + 16 * r;
    rowRadios_[r] =
        Numbered(new QRadioButton(QStringLiteral("設定 %1").arg(r + 1), group), kRowRadioIds[r]);
    place(rowRadios_[r], 6, y + 1, 34, 10);
    rowGroup_->addButton(rowRadios_[r], r);
    for (int c = 0; c < 4; ++c) {
      auto* field = Numbered(new QLineEdit(group), kRowFieldIds[r][c]);
      field->setReadOnly(true);
      field->setFocusPolicy(Qt::NoFocus);
      field->setAlignment(Qt::AlignRight);
      place(field, kColumnX[c] - 7, y, kColumnWidth - 2, 13);
      rowFields_[r][c] = field;
    }
  }
  // A click only records the row. Nothing is recomputed, so the table stays as shown.
  connect(rowGroup_, &QButtonGroup::idClicked, this, [this](int row) { selectedRow_ = row; });

  ok_ = Numbered(new QPushButton(QStringLiteral("OK"), this), 1);
  // With autoDefault off, no button becomes the default, so Enter cannot trigger OK this way
  // either.
  ok_->setAutoDefault(false);
  place(ok_, 303, 19, 50, 15);
  connect(ok_, &QPushButton::clicked, this, &CWaveTimeDlg::Accept);

  // TimeToText gives both the number text and the unit index shown for the starting values.
  const TimeText total = TimeToText(initialTotalTime);
  totalTimeEdit_->setText(QString::fromStdString(total.text));
  totalTimeUnit_->setCurrentIndex(total.unit);
  const TimeText sampling = TimeToText(initialSamplingTime);
  samplingTimeEdit_->setText(QString::fromStdString(sampling.text));
  // The sampling unit list stops at "mS"; a sampling time is never a second or longer.
  samplingTimeUnit_->setCurrentIndex(std::min(sampling.unit, kMilliSeconds));
  countEdit_->setText(QString::fromStdString(CountToText(initialSampleCount)));

  // These connections are made after the initial texts are set, so filling the fields does not
  // start a Recompute before construction ends.
  for (QLineEdit* edit : {totalTimeEdit_, samplingTimeEdit_, countEdit_})
    connect(edit, &QLineEdit::textChanged, this, &CWaveTimeDlg::Recompute);
  for (QComboBox* unit : {totalTimeUnit_, samplingTimeUnit_})
    connect(unit, &QComboBox::currentIndexChanged, this, &CWaveTimeDlg::Recompute);

  setFixedSize(du.X(360), du.Y(171));
  timeInput_->setChecked(true);
  // setChecked does not emit idClicked, so the mode is applied here explicitly. This enables the
  // time fields and fills the table before the dialog is first shown.
  SetInputMode(0);
}

void CWaveTimeDlg::keyPressEvent(QKeyEvent* event) {
  // Enter never closes the program's dialogs; only OK does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

// Only the active mode's inputs stay editable. The other mode's fields keep their text but are not
// read by Recompute.
void CWaveTimeDlg::SetInputMode(int mode) {
  inputMode_ = mode;
  const bool timeMode = mode == 0;
  totalTimeEdit_->setEnabled(timeMode);
  totalTimeUnit_->setEnabled(timeMode);
  samplingTimeEdit_->setEnabled(!timeMode);
  samplingTimeUnit_->setEnabled(!timeMode);
  countEdit_->setEnabled(!timeMode);
  (timeMode ? totalTimeEdit_ : samplingTimeEdit_)->setFocus();
  Recompute();
}

// All twelve fields are cleared first. When parsing fails, candidates stays empty, a default
// TotalTimeCandidates is shown and OK is disabled.
void CWaveTimeDlg::Recompute() {
  for (auto& row : rowFields_)
    for (QLineEdit* field : row) field->clear();
  std::optional<TotalTimeCandidates> candidates;
  if (inputMode_ == 0) {
    if (auto wanted = ParseWantedTotalTime(totalTimeEdit_->text().toStdString(),
                                           totalTimeUnit_->currentIndex()))
      candidates = TimeInputCandidates(*wanted);
  } else if (auto input = ParseSamplingInput(samplingTimeEdit_->text().toStdString(),
                                             samplingTimeUnit_->currentIndex(),
                                             countEdit_->text().toStdString())) {
    candidates = SamplingInputCandidates(input->samplingTime, input->sampleCount);
  }
  ShowCandidates(candidates.value_or(TotalTimeCandidates{}));
  ok_->setEnabled(candidates.has_value());
}

// Keeps a copy so Accept reads exactly the rows on screen. Resetting selectedRow_ here drops any
// earlier click in favour of the candidates' own choice.
void CWaveTimeDlg::ShowCandidates(const TotalTimeCandidates& candidates) {
  candidates_ = candidates;
  selectedRow_ = candidates.selectedRow;
  // Unchecking needs the group's exclusivity lifted for a moment.
  rowGroup_->setExclusive(false);
  for (int r = 0; r < 3; ++r) {
    const TotalTimeRow& row = candidates.rows[r];
    const TotalTimeRowTexts texts = RowTexts(row);
    const std::string* values[4] = {&texts.totalTime, &texts.samplingTime, &texts.sampleCount,
                                    &texts.error};
    for (int c = 0; c < 4; ++c) rowFields_[r][c]->setText(QString::fromStdString(*values[c]));
    rowRadios_[r]->setEnabled(row.present);
    // A selectedRow_ of -1 matches no row, so every row radio ends up unchecked.
    rowRadios_[r]->setChecked(r == selectedRow_);
  }
  rowGroup_->setExclusive(true);
}

// OK does nothing while no row is chosen or the chosen row is absent. The dialog stays open and
// the results keep their previous values.
void CWaveTimeDlg::Accept() {
  if (selectedRow_ < 0 || !candidates_.rows[selectedRow_].present) return;
  const TotalTimeRow& row = candidates_.rows[selectedRow_];
  totalTime_ = row.totalTime;
  // The row's sampling time and count are narrowed to the 32-bit result types.
  samplingTime_ = static_cast<uint32_t>(row.samplingTime);
  sampleCount_ = static_cast<uint32_t>(row.sampleCount);
  accept();
}

}  // namespace zel
