/*
 * Runs a modal dialog in which the user picks one of four references (start, cursor, time mark,
 * end), types a time and its unit, and sees the resulting position written against all four
 * references in read-only fields. Each radio click, text edit or unit change calls Recompute.
 * Recompute passes the checked reference, the text and the unit to EvaluateTimePosition and keeps
 * the outcome in entry_. The four fields and the OK button's enabled state are taken from entry_.
 * Accept turns entry_.resultTime into a sample position with the request's sampling time and
 * writes it into the caller's request, which is held by reference and must outlive the dialog.
 */
#include "gui/dialogs/time/CGetTimeDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui/kit/DialogControls.h"
#include "gui/kit/DialogUnits.h"

namespace zel {
namespace {

// The four references in reference order: radio, its label and the read-only field beside it.
struct ReferenceControl {
  int radioId;
  const char* text;
  int fieldId;
};
// The row index r is also the radio's id in the button group and the index into results_ and
// entry_.texts, so the order of these entries fixes which text lands in which field.
constexpr ReferenceControl kReferences[4] = {
    {time_position_ids::kFromStart, "開始点基準の絶対時間", time_position_ids::kFromStartTime},
    {time_position_ids::kFromCursor, "ｶｰｿﾙ基準の相対時間", time_position_ids::kFromCursorTime},
    {time_position_ids::kFromTimeMark, "ﾀｲﾑﾏｰｸ基準の相対時間",
     time_position_ids::kFromTimeMarkTime},
    {time_position_ids::kFromEnd, "終了点基準の相対時間", time_position_ids::kFromEndTime},
};

}  // namespace

CGetTimeDlg::CGetTimeDlg(TimePositionRequest& request, const QString& caption, bool timeMarkOffered,
                         QWidget* parent)
    : QDialog(parent), request_(request), timeMarkOffered_(timeMarkOffered) {
  setWindowTitle(caption.isEmpty() ? QStringLiteral("時間指定") : caption);
  setFont(DialogUnits::DialogFont());
  const DialogUnits du(font());

  auto* group = new QGroupBox(QStringLiteral("指定方法"), this);
  group->setGeometry(du.Rect(7, 4, 168, 78));
  references_ = new QButtonGroup(this);
  for (int r = 0; r < 4; ++r) {
    // Rows are 15 dialog units apart, so row 2 sits at y = 14 + 30 = 44, and its radio is placed
    // at 45.
    const int y = 14 + 15 * r;
    auto* radio = Numbered(new QRadioButton(QString::fromUtf8(kReferences[r].text), group),
                           kReferences[r].radioId);
    radio->setGeometry(du.Rect(7, y + 1, 90, 10));
    // The group id is the row index, not the control number, so checkedId() gives 0 to 3, or -1
    // when nothing is checked, and that is what Recompute passes on.
    references_->addButton(radio, r);
    auto* field = Numbered(new QLineEdit(group), kReferences[r].fieldId);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignRight);
    field->setGeometry(du.Rect(98, y, 64, 13));
    results_[r] = field;
  }
  // button() finds a radio by the id given at addButton, so kFromTimeMark here has to match the
  // time mark's row index in kReferences.
  references_->button(kFromTimeMark)->setEnabled(timeMarkOffered_);
  // A reference with no matching button leaves every radio unchecked, and checkedId() is then -1.
  if (QAbstractButton* chosen = references_->button(request_.reference)) chosen->setChecked(true);

  auto* label = new QLabel(QStringLiteral("指定時間："), this);
  label->setGeometry(du.Rect(14, 93, 40, 10));
  timeEdit_ = Numbered(new QLineEdit(this), time_position_ids::kTime);
  timeEdit_->setGeometry(du.Rect(56, 91, 72, 13));
  unitList_ = TimeUnitList(this, time_position_ids::kTimeUnit, kTimeUnitCount);
  unitList_->setGeometry(du.Rect(132, 91, 36, 13));
  // Index -1 shows no unit, and Recompute then sends TimeUnit::kNone whenever TimeUnitAt finds no
  // unit for the index.
  unitList_->setCurrentIndex(-1);

  ok_ = Numbered(new QPushButton(QStringLiteral("OK"), this), dialog_ids::kOk);
  // OK is drawn as the default button, but keyPressEvent swallows Return and Enter before QDialog
  // could press it.
  ok_->setDefault(true);
  ok_->setGeometry(du.Rect(66, 116, 50, 15));
  connect(ok_, &QPushButton::clicked, this, &CGetTimeDlg::Accept);
  setFixedSize(du.X(182), du.Y(140));

  // The signals are connected only after the radio and the unit list have been preset, so setup
  // does not recompute halfway; the explicit Recompute below fills the fields once.
  connect(references_, &QButtonGroup::idClicked, this, &CGetTimeDlg::Recompute);
  connect(timeEdit_, &QLineEdit::textChanged, this, &CGetTimeDlg::Recompute);
  connect(unitList_, &QComboBox::currentIndexChanged, this, &CGetTimeDlg::Recompute);
  timeEdit_->setFocus();
  Recompute();
}

void CGetTimeDlg::keyPressEvent(QKeyEvent* event) {
  // Enter never closes the program's dialogs; only OK does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void CGetTimeDlg::Recompute() {
  entry_ = EvaluateTimePosition(request_, timeMarkOffered_, references_->checkedId(),
                                timeEdit_->text().toStdString(),
                                TimeUnitAt(unitList_->currentIndex()).value_or(TimeUnit::kNone));
  // Every field is rewritten on each pass, including those of references other than the checked
  // one.
  for (int r = 0; r < 4; ++r) results_[r]->setText(QString::fromStdString(entry_.texts[r]));
  ok_->setEnabled(entry_.acceptable);
}

void CGetTimeDlg::Accept() {
  // OK is already disabled in this case; the check also covers a clicked signal that arrives
  // before the button's state is refreshed.
  if (!entry_.acceptable) return;
  request_.resultPos = PositionAtTime(entry_.resultTime, request_.samplingTime);
  accept();
}

}  // namespace zel
